/*
 * Edits one user-defined item: a category list that refills the product list, a row of line edits
 * mirroring an ItemBoxes value, and OK and Cancel. The constructor builds the widgets and reads
 * the categories; Setup must come before exec to load the boxes and, for an existing item, choose
 * its category and product. Each edit the user types goes to boxes_.typed, and the boxes it names
 * are redrawn from boxes_. OK validates with checkItem, then adds or updates through the store and
 * records savedItemId_ and cancelPressed for the caller.
 */
#include "userproducts/ui/frmEditItem.h"

#include "data/Database.h"
#include "gui/Dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kor {

using namespace userproducts;

namespace {

const char *kEditItemCaption = "Edit Product Item:";

}  // namespace

frmEditItem::frmEditItem(UserProductStore &store, QWidget *parent) : QDialog(parent), store_(store)
{
    setObjectName(QStringLiteral("frmEditItem"));
    setWindowTitle(QString::fromLatin1(kEditItemCaption));
    setModal(true);
    // No close box: the window ends through OK or Cancel (Esc).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *grid = new QGridLayout;
    // Puts the label in column col and the input next to it across span columns; the buddy links
    // the label to its input.
    auto addLabelled = [this, grid](const QString &text, QWidget *input, int row, int col, int span = 1) {
        auto *label = new QLabel(text, this);
        label->setBuddy(input);
        grid->addWidget(label, row, col);
        grid->addWidget(input, row, col + 1, 1, span);
    };

    cboCategory = new QComboBox(this);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    cboProduct = new QComboBox(this);
    cboProduct->setObjectName(QStringLiteral("cboProduct"));
    addLabelled(QStringLiteral("Category"), cboCategory, 0, 0, 3);
    addLabelled(QStringLiteral("Product Name"), cboProduct, 1, 0, 3);

    for (int b = 0; b < kBoxCount; ++b) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txtBox%1").arg(b));
        // Only a positive limit is applied, so boxes without one accept any length; the boxes that
        // are not text boxes are centred.
        if (const int limit = boxMaxLength(b); limit > 0)
            edit->setMaxLength(limit);
        if (!isTextBox(b))
            edit->setAlignment(Qt::AlignCenter);
        edit->installEventFilter(this);
        txtBox[size_t(b)] = edit;
        // Only what the user types starts a recomputation; the window's own writes do not.
        connect(edit, &QLineEdit::textEdited, this, [this, b](const QString &text) { boxEdited(b, text); });
    }
    // Each text box takes grid row 2 plus its number, below the two lists, and spans the three
    // columns after its label.
    for (int b = ArticleBox; b <= IdNumberBox; ++b)
        addLabelled(boxLabel(b), txtBox[size_t(b)], 2 + b, 0, 3);
    // The prices start on the row after the last text box: the list price alone, then cost and
    // discount side by side, then each retail level with its price in columns 0–1 and its markup
    // in columns 2–3, level 1 at prices + 2.
    const int prices = 2 + IdNumberBox + 1;
    addLabelled(boxLabel(ListPriceBox), txtBox[ListPriceBox], prices, 0);
    addLabelled(boxLabel(CostPriceBox), txtBox[CostPriceBox], prices + 1, 0);
    addLabelled(boxLabel(DiscountBox), txtBox[DiscountBox], prices + 1, 2);
    for (int level = 1; level <= kRetailLevels; ++level) {
        QLineEdit *price = txtBox[size_t(retailPriceBox(level))];
        QLineEdit *markup = txtBox[size_t(retailMarkupBox(level))];
        addLabelled(boxLabel(retailPriceBox(level)), price, prices + 1 + level, 0);
        addLabelled(boxLabel(retailMarkupBox(level)), markup, prices + 1 + level, 2);
        // Five boxes share the label "Markup %": each says which level it belongs to.
        markup->setAccessibleName(QStringLiteral("Retail %1 Markup %").arg(level));
    }
    // Only the input columns grow with the window; the label columns keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is pressed by Enter in any box.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmEditItem::OkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditItem::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addSpacing(8);
    main->addLayout(buttons);

    // fillList blocks the lists' signals, so refilling a list never calls categoryChosen; only a
    // user choice or Setup's setCurrentIndex does.
    connect(cboCategory, qOverload<int>(&QComboBox::currentIndexChanged), this, &frmEditItem::categoryChosen);
    fillCategories();
}

void frmEditItem::readFailed(const QString &what, const db::DbError &e)
{
    qCWarning(korUserProducts) << what << "not read:" << e.message();
    MessageBox::critical(this, QString::fromLatin1(kEditItemCaption),
                         QStringLiteral("The %1 could not be read.\n").arg(what) + openErrorText(e));
}

void frmEditItem::fillList(QComboBox *list, const QString &what, const std::function<QVector<Choice>()> &read)
{
    // setCurrentIndex(-1) also runs after a failed read, so no entry is left chosen.
    QSignalBlocker block(list);
    list->clear();
    try {
        for (const Choice &c : read())
            list->addItem(c.name, c.id);
    } catch (const db::DbError &e) {
        readFailed(what, e);
    }
    list->setCurrentIndex(-1);
}

void frmEditItem::fillCategories()
{
    fillList(cboCategory, QStringLiteral("categories"), [this] { return store_.categories(); });
}

void frmEditItem::categoryChosen(int index)
{
    // With no category chosen, the product list is emptied rather than refilled.
    if (index < 0) {
        cboProduct->clear();
        return;
    }
    const qint64 categoryId = cboCategory->itemData(index).toLongLong();
    fillList(cboProduct, QStringLiteral("product names"), [this, categoryId] { return store_.products(categoryId); });
}

void frmEditItem::Setup(bool adding, const UserItem &row)
{
    adding_ = adding;
    // A new item has key 0 until store_.add returns its key.
    itemId_ = adding ? 0 : row.itemId;
    boxes_ = adding ? ItemBoxes::forNewItem() : ItemBoxes::forItem(row);
    if (!adding) {
        try {
            if (const auto category = store_.categoryOfProduct(row.productId)) {
                // Choosing the category fires categoryChosen, which fills the product list, so the
                // product can be found on the next line. If the category is not listed, findData
                // gives -1, both lists stay unchosen and the focus goes to the category list.
                cboCategory->setCurrentIndex(cboCategory->findData(*category));
                cboProduct->setCurrentIndex(cboProduct->findData(row.productId));
            }
        } catch (const db::DbError &e) {
            readFailed(QStringLiteral("item's category"), e);
        }
    }
    showBoxes();
    // The focus starts in the first required box still empty: the category and product lists of
    // a new item, the article and size of one being edited.
    QWidget *first = cboCategory->currentIndex() < 0  ? static_cast<QWidget *>(cboCategory)
                     : cboProduct->currentIndex() < 0 ? static_cast<QWidget *>(cboProduct)
                                                      : txtBox[ArticleBox];
    first->setFocus();
}

void frmEditItem::showBoxes()
{
    for (int b = 0; b < kBoxCount; ++b)
        txtBox[size_t(b)]->setText(boxes_.text(b));
}

void frmEditItem::boxEdited(int number, const QString &text)
{
    // typed returns the numbers of the boxes whose text changed, which may include boxes other
    // than the one typed in; only those are rewritten.
    for (int b : boxes_.typed(number, text))
        txtBox[size_t(b)]->setText(boxes_.text(b));
}

bool frmEditItem::eventFilter(QObject *watched, QEvent *event)
{
    // A box that gets the focus has its whole text selected (after the click that placed the
    // cursor, so the selection stays).
    if (event->type() == QEvent::FocusIn)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmEditItem::OkClicked()
{
    // A refusal names the widget to focus: one of the two list constants, or else a box number.
    if (const auto refusal = checkItem(cboCategory->currentIndex() >= 0, cboProduct->currentIndex() >= 0, boxes_)) {
        MessageBox::show(this, QMessageBox::Warning, QString::fromLatin1(kRefusalCaption), refusal->message);
        QWidget *focus = refusal->focus == kCategoryList  ? static_cast<QWidget *>(cboCategory)
                         : refusal->focus == kProductList ? static_cast<QWidget *>(cboProduct)
                                                          : txtBox[size_t(refusal->focus)];
        focus->setFocus();
        return;
    }
    // The item is built from the boxes plus the chosen product's id, which checkItem has required
    // to be chosen.
    const UserItem item = boxes_.item(itemId_, cboProduct->currentData().toLongLong());
    try {
        if (adding_) {
            savedItemId_ = store_.add(item);
        } else {
            store_.update(item);
            savedItemId_ = itemId_;
        }
    } catch (const db::DbError &e) {
        // Nothing was written: the window keeps what was typed, so OK can be tried again.
        qCWarning(korUserProducts) << "item not stored:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kEditItemCaption), writeFailureText(e));
        return;
    }
    // Set just before accept, so runItemWindow sees OK only when the item was stored.
    cancelPressed = false;
    accept();
}

void frmEditItem::reject()
{
    // Esc and Cancel both land here and mark the window as cancelled.
    cancelPressed = true;
    QDialog::reject();
}

}  // namespace kor

#include "moc_frmEditItem.cpp"
