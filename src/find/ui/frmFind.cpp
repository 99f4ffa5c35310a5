#include "find/ui/frmFind.h"

#include "data/Database.h"
#include "find/ui/frmAlternativeNames.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kor {

namespace {

// The found row's column: its quantity, so that digits typed next order it. A table without a
// quantity column takes the one in the ninth place, or the next shown one when that is hidden
// (the current column when there is none).
const QString kQuantityKey = QStringLiteral("NoReqd");
constexpr int kHitColumnPlace = 8;

}  // namespace

frmFind::frmFind(KorTableView &grid, FindType iFindType, QWidget *parent, RevealRow reveal)
    : QDialog(parent), grid_(grid), finder_(*grid.tableModel(), iFindType), reveal_(std::move(reveal))
{
    const FindTexts &texts = findTexts(iFindType);
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QString::fromLatin1(texts.caption));
    setModal(true);

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    // Alt and the heading's first letter reach the box; the code's C is Close's, so its o.
    const int accessKey = iFindType == FindType::ProductCode ? 1 : 0;
    auto *heading = new QLabel(QString::fromLatin1(texts.heading).insert(accessKey, QLatin1Char('&')), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setBuddy(txtFind);
    txtFind->setAccessibleName(QString::fromLatin1(texts.heading));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setMinimumHeight(QFontMetrics(font()).height() * 2);

    cmdFind = new QPushButton(QStringLiteral("&Find Now"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    cmdAlternativeNames = new QPushButton(QStringLiteral("&Alternative Names"), this);
    cmdAlternativeNames->setObjectName(QStringLiteral("cmdAlternativeNames"));
    cmdAlternativeNames->setAutoDefault(false);
    cmdAlternativeNames->setVisible(iFindType == FindType::ProductName);
    connect(cmdFind, &QPushButton::clicked, this, &frmFind::FindNow);
    connect(cmdClose, &QPushButton::clicked, this, &frmFind::reject);
    connect(cmdAlternativeNames, &QPushButton::clicked, this, &frmFind::OpenAlternativeNames);
    // A new text is a new search, from the first row.
    connect(txtFind, &QLineEdit::textChanged, this, [this] {
        if (settingText_)
            return;
        finder_.restart();
        cmdFind->setText(QStringLiteral("&Find Now"));
    });

    auto *layout = new QGridLayout(this);
    layout->addWidget(heading, 0, 0);
    layout->addWidget(txtFind, 1, 0);
    layout->addWidget(lblMessage, 2, 0, Qt::AlignTop);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdFind);
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdAlternativeNames);
    buttons->addStretch(1);
    layout->addLayout(buttons, 0, 1, 3, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);
    setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QString::fromLatin1(kFoundText)) + cmdFind->sizeHint().width() + 60);
    txtFind->setFocus();
}

void frmFind::FindNow()
{
    const ProductFinder::Result result = finder_.findNext(txtFind->text(), alternativeLookUpOn(sharedConnection()));
    if (result.substitute) {
        // The product name takes the text's place in the box; the search it belongs to goes on.
        settingText_ = true;
        txtFind->setText(*result.substitute);
        settingText_ = false;
        cmdFind->setText(QStringLiteral("&Find Now"));
    }
    if (result.row < 0) {
        MessageBox::show(this, QMessageBox::Critical, QString::fromLatin1(kFindErrorCaption),
                         findNotFoundText(finder_.type()));
        txtFind->setFocus();
        return;
    }
    cmdFind->setText(QStringLiteral("&Find Again"));
    // A row the table hides is shown when its owner can lift what hides it, and said otherwise:
    // a product that exists is never reported as not found.
    QString lifted;
    if (grid_.tableModel()->isRowHidden(result.row) && reveal_)
        lifted = reveal_(result.row);
    if (grid_.tableModel()->isRowHidden(result.row)) {
        showMessage(QString());
        MessageBox::show(this, QMessageBox::Information, QString::fromLatin1(findTexts(finder_.type()).caption),
                         findHiddenText(finder_.type()));
        txtFind->setFocus();
        return;
    }
    grid_.setCurrentCell(result.row, currentColumnForHit());
    grid_.scrollRowToTop(result.row);
    found_ = true;
    showMessage(lifted.isEmpty() ? QString::fromLatin1(kFoundText)
                                 : lifted + QLatin1Char(' ') + QString::fromLatin1(kFoundText));
}

void frmFind::showMessage(const QString &text)
{
    lblMessage->setText(text);
    // A word-wrapped label does not make its window taller by itself: it is given the height its
    // lines need at its width, and the window grows when that is more than it has.
    const int lines = std::max(lblMessage->heightForWidth(lblMessage->width()), QFontMetrics(font()).height() * 2);
    lblMessage->setMinimumHeight(lines);
    layout()->activate();
    if (height() < minimumSizeHint().height())
        resize(width(), minimumSizeHint().height());
}

int frmFind::currentColumnForHit() const
{
    const KorTableModel &m = *grid_.tableModel();
    if (const int quantity = m.findColumn(kQuantityKey); quantity >= 0 && !m.isColumnHidden(quantity))
        return quantity;
    const QVector<int> &order = m.columnOrder();
    for (int place = kHitColumnPlace; place < order.size(); ++place)
        if (!m.isColumnHidden(order[place]))
            return order[place];
    const int current = grid_.currentSourceColumn();
    return current >= 0 ? current : m.sourceColumnOf(0);
}

void frmFind::OpenAlternativeNames() { ShowAlternativeNames(this); }

void ShowFind(KorTableView &grid, FindType type, QWidget *parent, RevealRow reveal)
{
    if (!grid.tableModel())
        return;
    frmFind dlg(grid, type, parent, std::move(reveal));
    placeClearOfTopRows(&dlg, grid, grid.rowHeightPixels());
    dlg.exec();
    if (dlg.foundARow())
        grid.setFocus(Qt::OtherFocusReason);
}

}  // namespace kor

#include "moc_frmFind.cpp"
