/*
 * Builds the modal column-choice window from the thirteen entries of kBoxes and a one-character
 * separator box, and turns their state into an ExportChoices. The constructor creates the check
 * boxes in kBoxes order, so chk_[i] holds the box for Box value i, and every later lookup indexes
 * chk_ by that enum. OK gathers choices() and hands it, with the rows given to the constructor, to
 * runDiscountExport. Only a true result sets written_ and accepts the dialog. Cancel rejects
 * without touching written_.
 */
#include "pricelist/ui/frmColumns.h"

#include "pricelist/ui/PriceListCommands.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kor {

namespace {

// Name, caption and starting tick of one check box. kBoxes must follow the Box enum's order,
// because each entry's index is used as its enum value.
struct BoxSpec {
    const char *name;
    const char *caption;
    bool ticked;
};

// In the window's order, with the state each starts in.
constexpr std::array<BoxSpec, frmColumns::BoxCount> kBoxes = {{
    {"chkProductID", "Product ID", false},
    {"chkProductCode", "Product code", true},
    {"chkProductName", "Product name", false},
    {"chkPackedForm", "Packed form", false},
    {"chkPackedNumber", "Packed number", false},
    {"chkCostPercent", "Cost % (discount)", true},
    {"chkRetail1Percent", "Retail 1 % (mark-up)", true},
    {"chkRetail2Percent", "Retail 2 % (mark-up)", true},
    {"chkRetail3Percent", "Retail 3 % (mark-up)", true},
    {"chkRetail4Percent", "Retail 4 % (mark-up)", true},
    {"chkRetail5Percent", "Retail 5 % (mark-up)", true},
    {"chkShowListPrice", "Show list price", false},
    {"chkShowAllPrices", "Show all selected prices", false},
}};

}  // namespace

// The rows are moved into rows_ and kept until OK is pressed, since OkClicked exports them. Each
// widget below is created with this window as its parent, so the window owns it.
frmColumns::frmColumns(std::vector<PriceListRow> rows, QWidget *parent) : QDialog(parent), rows_(std::move(rows))
{
    setObjectName(QStringLiteral("frmColumns"));
    setWindowTitle(QStringLiteral("Columns to display"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    for (size_t i = 0; i < kBoxes.size(); ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(kBoxes[i].caption), this);
        box->setObjectName(QLatin1String(kBoxes[i].name));
        box->setChecked(kBoxes[i].ticked);
        chk_[i] = box;
    }
    lblSeparator = new QLabel(QStringLiteral("Column separating character"), this);
    lblSeparator->setObjectName(QStringLiteral("lblSeparator"));
    txtSeparator = new QLineEdit(this);
    txtSeparator->setObjectName(QStringLiteral("txtSeparator"));
    // At most one character, so choices() yields an empty or single-character separator.
    txtSeparator->setMaxLength(1);
    // Wide enough for three 'W' glyphs of the current font plus 12 pixels.
    txtSeparator->setFixedWidth(txtSeparator->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 3 + 12);
    // Without this, eventFilter never sees the box's focus events.
    txtSeparator->installEventFilter(this);
    lblSeparator->setBuddy(txtSeparator);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);

    // The product columns on the left, the prices on the right.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    // The five product boxes fill rows 0 to 4 of column 0. The price boxes fill rows 0 to 5 of
    // column 1, e.g. CostPercent (5) goes to row 0 and Retail5Percent (10) to row 5.
    for (int i = ProductId; i <= PackedNumber; ++i)
        grid->addWidget(chk_[size_t(i)], i, 0);
    for (int i = CostPercent; i <= Retail5Percent; ++i)
        grid->addWidget(chk_[size_t(i)], i - CostPercent, 1);
    grid->setRowMinimumHeight(6, 12);  // a gap before the price choices
    grid->addWidget(chk_[ShowListPrice], 7, 0);
    grid->addWidget(chk_[ShowAllPrices], 7, 1);
    auto *separatorRow = new QHBoxLayout;
    separatorRow->setSpacing(8);
    separatorRow->addWidget(lblSeparator);
    separatorRow->addWidget(txtSeparator);
    separatorRow->addStretch(1);
    // The separator label and box span both columns of row 8, below the two price options in row
    // 7.
    grid->addLayout(separatorRow, 8, 0, 1, 2);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(16);
    layout->addLayout(grid);
    layout->addWidget(buttons, 0, Qt::AlignTop);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmColumns::OkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the widgets as they stand when called. Retail1Percent to Retail5Percent fill retail[0] to
// retail[4], e.g. level 2 reads Box 8, Retail3Percent.
ExportChoices frmColumns::choices() const
{
    ExportChoices c;
    auto ticked = [this](Box b) { return chk_[size_t(b)]->isChecked(); };
    c.productId = ticked(ProductId);
    c.productCode = ticked(ProductCode);
    c.productName = ticked(ProductName);
    c.packedForm = ticked(PackedForm);
    c.packedNumber = ticked(PackedNumber);
    c.cost = ticked(CostPercent);
    for (int level = 0; level < 5; ++level)
        c.retail[size_t(level)] = ticked(Box(Retail1Percent + level));
    c.showListPrice = ticked(ShowListPrice);
    c.showAllPrices = ticked(ShowAllPrices);
    c.separator = txtSeparator->text();
    return c;
}

void frmColumns::OkClicked()
{
    const bool done = runDiscountExport(rows_, choices(), this);
    if (!done)
        return;  // nothing written: the choices stay for another try
    // written_ is set before accept(), so a caller reading written() once the dialog returns sees
    // the export as done.
    written_ = true;
    accept();
}

bool frmColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSeparator && event->type() == QEvent::FocusIn) {
        // After the focus change has run its course, which would otherwise clear the selection.
        QTimer::singleShot(0, txtSeparator, [box = txtSeparator] { box->selectAll(); });
    }
    // The filter only observes. Every event goes on to QDialog's own filter, so the box still
    // receives its focus.
    return QDialog::eventFilter(watched, event);
}

}  // namespace kor

#include "moc_frmColumns.cpp"
