/*
 * Runs the start-up preferences window. Radio groups and check boxes are filled from the settings
 * record through preferencesOf, read back by choices, and written with storePreferences when Close
 * is pressed. Close also copies the product table's current colours into the record and saves it
 * over the shared database connection. Only when that save succeeds does it apply the row height
 * to both tables and mark the window as saved. Table Format opens the colours window on the
 * product table, then gives the order table the product table's style.
 */
#include "appearance/ui/frmOrderPrefs.h"

#include "appearance/ui/frmGridColor.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "table/ui/KorTableView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(korAppearance, "kor.appearance")

namespace kor {

namespace {

const char *kCaption = "Start-up Preferences";

// Converts a fixed array of Latin-1 captions to QStrings, so optionGroup takes literal captions
// and the user's basis headings in the same form.
template <size_t N>
std::array<QString, N> texts(const std::array<const char *, N> &captions)
{
    std::array<QString, N> t;
    for (size_t i = 0; i < N; ++i)
        t[i] = QString::fromLatin1(captions[i]);
    return t;
}

}  // namespace

// Each radio button gets id i in its button group, so checkedId returns the same option index that
// StartupPreferences stores. Object names are the prefix plus the index, for example optSortBy2.
template <size_t N>
QGroupBox *frmOrderPrefs::optionGroup(const QString &title, const char *name, const char *prefix,
                                      const std::array<QString, N> &captions, std::array<QRadioButton *, N> &options,
                                      QButtonGroup *&group)
{
    auto *frame = new QGroupBox(title, this);
    frame->setObjectName(QLatin1String(name));
    group = new QButtonGroup(frame);
    auto *box = new QVBoxLayout(frame);
    box->setSpacing(4);
    for (size_t i = 0; i < N; ++i) {
        auto *o = new QRadioButton(captions[i], frame);
        o->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i));
        group->addButton(o, int(i));
        box->addWidget(o);
        options[i] = o;
    }
    box->addStretch(1);
    return frame;
}

// Like optionGroup but for independent check boxes with no button group; boxes receives them in
// caption order, which matches the element order of the StartupPreferences arrays.
template <size_t N>
QGroupBox *frmOrderPrefs::checkGroup(const QString &title, const char *name, const char *prefix,
                                     const std::array<const char *, N> &captions, std::array<QCheckBox *, N> &boxes)
{
    auto *frame = new QGroupBox(title, this);
    frame->setObjectName(QLatin1String(name));
    auto *box = new QVBoxLayout(frame);
    box->setSpacing(4);
    for (size_t i = 0; i < N; ++i) {
        auto *c = new QCheckBox(QString::fromLatin1(captions[i]), frame);
        c->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i));
        box->addWidget(c);
        boxes[i] = c;
    }
    box->addStretch(1);
    return frame;
}

frmOrderPrefs::frmOrderPrefs(KorTableView *productTable, KorTableView *orderTable, QWidget *parent)
    : QDialog(parent), productTable_(productTable), orderTable_(orderTable)
{
    setObjectName(QStringLiteral("frmOrderPrefs"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    const SettingsRecord &s = settings();

    lblExplain = new QLabel(QStringLiteral("Use this dialog box to select the defaults for display whenever the sales "
                                           "order form creator is opened.\n"),
                            this);
    lblExplain->setObjectName(QStringLiteral("lblExplain"));
    lblExplain->setWordWrap(true);

    QGroupBox *fraID = optionGroup(QStringLiteral("ID Number show + Print"), "fraIDVisible", "optIDVisible",
                                   texts<2>({"Show + print", "Don't show or print"}), optIDVisible, grpIDVisible);
    QGroupBox *fraView = optionGroup(QStringLiteral("Table Start-up Default"), "fraListBoxVisible", "optListBoxVisible",
                                     texts<2>({"All products show", "Favourites show"}), optListBoxVisible,
                                     grpListBoxVisible);
    // The basis options carry the names the user gave the bases.
    std::array<QString, 7> basisNames;
    for (size_t b = 0; b < basisNames.size(); ++b)
        basisNames[b] = QString(s.Heading[b]).replace(QLatin1Char('&'), QStringLiteral("&&"));
    QGroupBox *fraBasis = optionGroup(QStringLiteral("Price Basis Default"), "fraPricesBasis", "optPricesBasis",
                                      basisNames, optPricesBasis, grpPricesBasis);
    // A blank heading leaves the radio caption empty, so the button gets a numbered accessible
    // name instead, for example "Price basis 3" for index 2.
    for (size_t b = 0; b < optPricesBasis.size(); ++b)
        if (s.Heading[b].trimmed().isEmpty())
            optPricesBasis[b]->setAccessibleName(QStringLiteral("Price basis %1").arg(b + 1));
    QGroupBox *fraRowHeight = optionGroup(QStringLiteral("Table Row Height"), "fraRowHeight", "optRowHeight",
                                          texts<2>({"Small", "Large"}), optRowHeight, grpRowHeight);
    QGroupBox *fraSort = optionGroup(QStringLiteral("Sort table by"), "fraSortBy", "optSortBy",
                                     texts<3>({"Product category", "Product name", "Product code"}), optSortBy, grpSortBy);
    QGroupBox *fraStock = checkGroup<4>(
        QStringLiteral("Stock Control"), "fraStock", "chkStock",
        {"Show stock on hand", "Show minimum stock", "Show stock diff.", "Stock warnings"}, chkStock);
    QGroupBox *fraProduct = checkGroup<6>(QStringLiteral("Product Details"), "fraProduct", "chkProduct",
                                          {"Product category", "Product name", "Article and size", "Product code",
                                           "Packed number", "Packed form"},
                                          chkProduct);

    cmdTableFormat = new QPushButton(QStringLiteral("&Table Format"), this);
    cmdTableFormat->setObjectName(QStringLiteral("cmdTableFormat"));
    cmdTableFormat->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdTableFormat, &QPushButton::clicked, this, &frmOrderPrefs::TableFormatClicked);
    connect(cmdClose, &QPushButton::clicked, this, &frmOrderPrefs::CloseClicked);

    auto *columns = new QGridLayout;
    columns->setHorizontalSpacing(12);
    columns->setVerticalSpacing(8);
    columns->addWidget(fraID, 0, 0);
    columns->addWidget(fraView, 1, 0);
    columns->addWidget(fraRowHeight, 2, 0);
    columns->addWidget(fraBasis, 0, 1, 2, 1);
    columns->addWidget(fraSort, 2, 1);
    columns->addWidget(fraStock, 0, 2);
    columns->addWidget(fraProduct, 1, 2, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdTableFormat);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(lblExplain);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // preferencesOf clamps every stored value into its group's range, which keeps the indexing in
    // showChoices and the checkedId lookup below within bounds.
    showChoices(preferencesOf(s));
    optIDVisible[size_t(grpIDVisible->checkedId())]->setFocus();
}

void frmOrderPrefs::showChoices(const StartupPreferences &p)
{
    // Checking one button of an exclusive group unchecks the others, so each group ends with
    // exactly the stored option selected.
    optIDVisible[size_t(p.idNumbers)]->setChecked(true);
    optListBoxVisible[size_t(p.startupView)]->setChecked(true);
    optPricesBasis[size_t(p.priceBasis)]->setChecked(true);
    optRowHeight[size_t(p.rowHeight)]->setChecked(true);
    optSortBy[size_t(p.sortBy)]->setChecked(true);
    for (size_t i = 0; i < chkStock.size(); ++i)
        chkStock[i]->setChecked(p.stock[i]);
    for (size_t i = 0; i < chkProduct.size(); ++i)
        chkProduct[i]->setChecked(p.productDetails[i]);
}

StartupPreferences frmOrderPrefs::choices() const
{
    StartupPreferences p;
    // Each result is the id assigned in optionGroup; after showChoices every exclusive group has a
    // checked button that the user cannot clear.
    p.idNumbers = grpIDVisible->checkedId();
    p.startupView = grpListBoxVisible->checkedId();
    p.priceBasis = grpPricesBasis->checkedId();
    p.rowHeight = grpRowHeight->checkedId();
    p.sortBy = grpSortBy->checkedId();
    for (size_t i = 0; i < chkStock.size(); ++i)
        p.stock[i] = chkStock[i]->isChecked();
    for (size_t i = 0; i < chkProduct.size(); ++i)
        p.productDetails[i] = chkProduct[i]->isChecked();
    return p;
}

void frmOrderPrefs::TableFormatClicked()
{
    // Runs modally; by the time it returns, the product table shows either the previewed or
    // accepted style, or the style it had before.
    ShowTableColours(productTable_, this);
    // Whatever closed the colours window, the order table looks like the product table.
    if (productTable_ && orderTable_ && orderTable_->tableStyle() != productTable_->tableStyle())
        orderTable_->applyTableStyle(productTable_->tableStyle());
}

void frmOrderPrefs::CloseClicked()
{
    SettingsRecord &s = settings();
    // The whole record is copied, so a failed save restores every field this method changed,
    // including GridColor.
    const SettingsRecord kept = s;
    storePreferences(choices(), s);
    // The colours the product table shows now (the colours window previewed them there).
    if (productTable_)
        s.GridColor = productTable_->tableStyle().colours;
    QString failure;
    // On failure, failure receives the error text, which is appended to the message shown to the
    // user.
    if (!SaveSettings(sharedConnection(), s, &failure)) {
        // The record goes back to what it held before and the window stays open for another try.
        qCWarning(korAppearance) << "start-up preferences not saved";
        s = kept;
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The start-up preferences could not be saved in the price list database.\n\n") +
                                 failure);
        return;
    }
    // The row height is applied only after a successful save: small rows give 0 twips and large
    // rows give 400.
    const int rowHeight = minimumRowHeightTwips(s);
    for (KorTableView *table : {productTable_, orderTable_})
        if (table)
            table->setMinimumRowHeight(rowHeight);
    // saved_ is what ShowStartupPreferences returns; it stays false whenever the window is left
    // any other way.
    saved_ = true;
    accept();
}

void frmOrderPrefs::keyPressEvent(QKeyEvent *event)
{
    // Esc presses "&Close"; only the close box leaves without saving.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns true only when Close saved the record. Table Format may already have restyled both
// tables even when the result is false.
bool ShowStartupPreferences(KorTableView *productTable, KorTableView *orderTable, QWidget *parent)
{
    frmOrderPrefs window(productTable, orderTable, parent);
    window.exec();
    return window.saved();
}

}  // namespace kor

#include "moc_frmOrderPrefs.cpp"
