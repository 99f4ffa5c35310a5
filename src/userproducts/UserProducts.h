#pragma once
// User-defined items: the customer's own Item rows (UserDefined set), filed under an existing
// category and product name, with the same fields and seven prices as catalogue items.
//
// Here is everything about them that is not a window: the list's query and columns, the item
// window's boxes with the arithmetic that keeps prices and percentages consistent while the user
// types, the checks made on OK, and the statements that add, change and delete an item. Every
// value reaches SQL as a bound parameter, so texts are stored exactly as typed (3" nail stays
// 3" nail). No windows.
#include "data/Sqlite.h"
#include "pricing/PriceBasis.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(korUserProducts)

namespace kor {

class KorTableModel;
struct SettingsRecord;

namespace userproducts {

// ---- The item window's text boxes, numbered as in the window ------------------------------------

enum Box : int {
    ArticleBox = 0,       // "Article and Size"
    CodeBox = 1,          // "Product Code"
    PackedNumberBox = 2,  // "Packed Number"
    PackedFormBox = 3,    // "Packed Form"
    IdNumberBox = 4,      // "ID Number"
    ListPriceBox = 5,     // "List Price ($)"
    CostPriceBox = 6,     // "Cost Price ($)"
    DiscountBox = 7,      // "Discount %"
    // 8, 10, 12, 14, 16: "Retail 1 Price ($)" .. "Retail 5 Price ($)"; 9, 11, .. 17: their "Markup %".
};
constexpr int kBoxCount = 18;
constexpr int kRetailLevels = 5;
constexpr int retailPriceBox(int level) { return 6 + 2 * level; }   // level 1..5
constexpr int retailMarkupBox(int level) { return 7 + 2 * level; }  // level 1..5
constexpr bool isTextBox(int box) { return box >= ArticleBox && box <= IdNumberBox; }
constexpr bool isPriceBox(int box)
{
    return box == ListPriceBox || box == CostPriceBox || (box >= 8 && box <= 16 && box % 2 == 0);
}
// The label beside a box ("Retail 2 Price ($)", "Markup %").
QString boxLabel(int box);
// The longest text a box takes; 0 for the number boxes (no limit).
int boxMaxLength(int box);

// The product code a new item starts with, refused on OK.
QString newItemCode();  // "<new>"

// One user-defined item as stored.
struct UserItem {
    qint64 itemId = 0;  // 0 until it is stored
    qint64 productId = 0;
    QString articleAndSize;
    QString productCode;
    QString packedNumber;  // as typed; stored as a whole number
    QString packedForm;
    QString idNumber;
    double price = 0;
    double costPrice = 0;
    std::array<double, kRetailLevels> retailPrice{};
    double costPercent = 0;
    std::array<double, kRetailLevels> retailPercent{};
};

// The boxes of the item window: what each shows and the number behind it. A number the window
// computes keeps its full precision (a mark-up derived from a typed retail price is stored
// unrounded, though it is shown to two decimals); a number the user types is its text's numeric
// value.
class ItemBoxes {
public:
    // A new item: every text and price box empty, the code "<new>", the percentages 0.
    static ItemBoxes forNewItem();
    // A stored item: its texts, the prices in the format "0.00" and the percentages as plain numbers.
    static ItemBoxes forItem(const UserItem &item);

    QString text(int box) const { return text_[size_t(box)]; }
    double value(int box) const { return value_[size_t(box)]; }

    // The user changed the text of a box. Returns the other boxes whose texts the window changed
    // in consequence, in the order they were written:
    //   list price   -> cost = RoundTo5Cents((100 - d) * L / 100), then as for the cost;
    //   cost price   -> every retail price = RoundTo1Cent((m + 100) * C / 100); the discount stays;
    //   discount     -> cost = RoundTo1Cent((100 - d) * L / 100), then as for the cost;
    //   retail price -> its mark-up = R * 100 / C - 100 while C is above 0, otherwise nothing;
    //   mark-up      -> its retail price = RoundTo1Cent((m + 100) * C / 100);
    //   text boxes   -> nothing.
    // A number the program would misread (typedNumberRefusal: "12,50") is not read: the boxes
    // that would follow from it are emptied, so none shows a value worked from part of the text,
    // and the box keeps its refusal until it is typed again or written by the window.
    QVector<int> typed(int box, const QString &text);
    // Why the text of a number box cannot be read; empty when it can.
    QString refusal(int box) const { return refusal_[size_t(box)]; }

    // The item the boxes describe (texts as typed, numbers as held).
    UserItem item(qint64 itemId, qint64 productId) const;

private:
    void put(int box, double value, QVector<int> &written);
    void clear(int box, QVector<int> &written);
    void costChanged(QVector<int> &written);

    std::array<QString, kBoxCount> text_;
    std::array<double, kBoxCount> value_{};
    std::array<QString, kBoxCount> refusal_;
};

// A price as the boxes show it: "0.00".
QString priceText(double value);
// A percentage as the boxes show a stored one: a plain number ("30", "46.6666666666667").
QString percentText(double value);
// The packed number of a text: a whole number, blanks around it allowed; none otherwise.
std::optional<qint32> packedNumberOf(const QString &text);

// ---- Checks on OK --------------------------------------------------------------------------------

// Where a refusal puts the focus: a box number, or one of the two lists.
constexpr int kCategoryList = -1;
constexpr int kProductList = -2;

struct Refusal {
    QString message;
    int focus = 0;  // a box, kCategoryList or kProductList
};
// The first thing missing or invalid, in the window's order; none when the item may be saved.
// A number box whose text was not read comes first among the numbers. Percentages are not checked, and the ID number may be empty; every price must be within
// priceWithinLimits (a negative one keeps its own message).
std::optional<Refusal> checkItem(bool categoryChosen, bool productChosen, const ItemBoxes &boxes);
constexpr const char *kRefusalCaption = "Missing/Invalid data";

// ---- The list ----------------------------------------------------------------------------------

// Every user-defined item with its category and product name, in the creator's sort.
QString userItemsQuery(const QString &sOrderBYStr);
// The query's fields kept as numbers by the list.
const QStringList &userItemNumberFields();
// Arranges a list bound to userItemsQuery: headings, alignments, formats and the display order
// (ID number, category, product name, article and size, code, packed number and form, the list
// price, then each price followed by its percentage); the ID number is hidden when IDVisible is
// not 0, and NoReqd, ItemID, ProductID and Repeated are hidden.
void arrangeUserItemsList(KorTableModel &list, const SettingsRecord &s);
// The columns of a list bound to userItemsQuery, resolved once after each read; a list without
// one of them stops the program.
struct UserItemColumns {
    int itemId = -1, productId = -1, articleAndSize = -1, productCode = -1, packedNumber = -1, packedForm = -1;
    int idNumber = -1, noReqd = -1;
    std::array<int, kPriceBasisCount> price{};
    std::array<int, kPriceBasisCount> percent{};  // [ListBasis] is -1
};
UserItemColumns userItemColumns(const KorTableModel &list);
// The item on a row of the arranged list.
UserItem userItemOfRow(const KorTableModel &list, const UserItemColumns &columns, int row);
UserItem userItemOfRow(const KorTableModel &list, int row);

// The delete question: one row names its code, several give their count.
QString deleteQuestion(int rows, const QString &productCode);
constexpr const char *kDeleteCaption = "Delete?";
// The codes of the listed rows whose items are on the current order (a quantity in NoReqd), in
// row order. Such items are not deleted: the order would keep a line for an item that is gone.
QStringList orderedCodesOfRows(const KorTableModel &list, const UserItemColumns &columns, const QVector<int> &rows);
// Why the delete was refused, naming the ordered codes.
QString orderedItemsNotDeletedText(const QStringList &codes);

// ---- Statements ------------------------------------------------------------------------------

struct Choice {
    qint64 id = 0;
    QString name;
};

// Reads and writes user-defined items on one connection (the creator's, so that its change scope
// records every change). Every failure passes to the caller as db::DbError; nothing is written
// then.
class UserProductStore {
public:
    explicit UserProductStore(db::Connection &conn) : conn_(conn) {}

    // Every category by name, and the product names of one category by name.
    QVector<Choice> categories();
    QVector<Choice> products(qint64 categoryId);
    // The category of a product name; none when the product is not in the file.
    std::optional<qint64> categoryOfProduct(qint64 productId);

    // Adds the item as user-defined, with no quantity ordered and not repeated; returns its key.
    qint64 add(const UserItem &item);
    // Writes every field the window shows to the item with item.itemId.
    void update(const UserItem &item);
    // Deletes the items, all or none.
    void remove(const QVector<qint64> &itemIds);

    db::Connection &connection() { return conn_; }

private:
    db::Connection &conn_;
};

}  // namespace userproducts
}  // namespace kor
