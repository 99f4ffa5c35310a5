/*
 * Holds the non-window logic for user-defined items: the item window's boxes, the checks on OK,
 * the list's query and layout, and the SQL that stores items. ItemBoxes keeps a text, a value and
 * a refusal for each of the 18 boxes. typed() is the only path from a keystroke to derived boxes;
 * put() and clear() record every box the window must repaint. checkItem reads the boxes in window
 * order, and item() turns them into a UserItem that UserProductStore writes through itemValues,
 * whose order must match kItemColumns. userItemColumns resolves the list's columns once, so
 * userItemOfRow and orderedCodesOfRows can read rows by index.
 */
#include "userproducts/UserProducts.h"

#include "data/ItemLimits.h"
#include "data/NumericValue.h"
#include "data/Settings.h"
#include "pricing/PriceBasis.h"
#include "pricing/PriceRules.h"
#include "table/KorTableModel.h"

// Defines the category the header declares, so messages can be filtered under "kor.userproducts".
Q_LOGGING_CATEGORY(korUserProducts, "kor.userproducts")

namespace kor::userproducts {

namespace {

// Indexed by box number 0..4, which is the order of the text boxes; boxMaxLength only reads it
// after isTextBox has kept the index within those five.
constexpr int kTextLimits[5] = {itemlimits::kArticleLength, itemlimits::kProductCodeLength,
                                 itemlimits::kPackedNumberLength, itemlimits::kPackedFormLength,
                                 itemlimits::kIdNumberLength};

// The columns of the list in display order, after the ID number and the texts.
QStringList priceColumnsInOrder()
{
    // The list price comes first and has no percentage beside it. Each later basis adds its price
    // column and then its percent column, so Cost gives price and percent, then Retail 1 gives
    // price and percent, and so on.
    QStringList keys{priceColumn(ListBasis)};
    for (int b = CostBasis; b <= Retail5Basis; ++b)
        keys << priceColumn(b) << percentColumn(b);
    return keys;
}

// Gives a price heading the same trailing newline as the text columns' headings in
// arrangeUserItemsList. "Cost\nPrice" becomes "Cost\nPrice\n", and a text that already ends in a
// newline is returned unchanged.
QString heading(const QString &twoLines)
{
    return twoLines.endsWith(QLatin1Char('\n')) ? twoLines : twoLines + QLatin1Char('\n');
}

}  // namespace

// ---------------------------------------------------------------- boxes

QString boxLabel(int box)
{
    static const char *const texts[8] = {"Article and Size", "Product Code", "Packed Number", "Packed Form",
                                         "ID Number",        "List Price ($)", "Cost Price ($)", "Discount %"};
    if (box >= 0 && box < 8)
        return QString::fromLatin1(texts[box]);
    // Boxes 8..17 alternate between price and mark-up. An even box is level (box - 6) / 2, so box
    // 8 is "Retail 1 Price ($)" and box 16 is "Retail 5 Price ($)". Every odd box is labelled
    // "Markup %". Any box outside 0..17 gets an empty label.
    if (box >= 8 && box < kBoxCount)
        return box % 2 == 0 ? QStringLiteral("Retail %1 Price ($)").arg((box - 6) / 2) : QStringLiteral("Markup %");
    return QString();
}

int boxMaxLength(int box) { return isTextBox(box) ? kTextLimits[box] : 0; }

QString newItemCode() { return QStringLiteral("<new>"); }

QString priceText(double value) { return QString::number(value, 'f', 2); }

// Fifteen significant digits, with no trailing zeros, so 30 shows as "30" and 46.666666666666664
// shows as "46.6666666666667".
QString percentText(double value) { return QString::number(value, 'g', 15); }

std::optional<qint32> packedNumberOf(const QString &text)
{
    bool ok = false;
    // Blanks around the number are trimmed before reading. " 12 " gives 12, while "12.5", "12a"
    // and an empty text give no number.
    const qint32 n = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

ItemBoxes ItemBoxes::forNewItem()
{
    // Only the texts are set. Every value stays 0, so the empty price boxes still count as 0 in
    // the arithmetic and in item().
    ItemBoxes b;
    b.text_[CodeBox] = newItemCode();
    b.text_[DiscountBox] = percentText(0);
    for (int level = 1; level <= kRetailLevels; ++level)
        b.text_[size_t(retailMarkupBox(level))] = percentText(0);
    return b;
}

ItemBoxes ItemBoxes::forItem(const UserItem &item)
{
    ItemBoxes b;
    b.text_[ArticleBox] = item.articleAndSize;
    b.text_[CodeBox] = item.productCode;
    b.text_[PackedNumberBox] = item.packedNumber;
    b.text_[PackedFormBox] = item.packedForm;
    b.text_[IdNumberBox] = item.idNumber;
    // Each stored number sets both the value and its shown text, so the two agree when the window
    // opens.
    auto price = [&b](int box, double v) {
        b.value_[size_t(box)] = v;
        b.text_[size_t(box)] = priceText(v);
    };
    auto percent = [&b](int box, double v) {
        b.value_[size_t(box)] = v;
        b.text_[size_t(box)] = percentText(v);
    };
    price(ListPriceBox, item.price);
    price(CostPriceBox, item.costPrice);
    percent(DiscountBox, item.costPercent);
    for (int level = 1; level <= kRetailLevels; ++level) {
        price(retailPriceBox(level), item.retailPrice[size_t(level - 1)]);
        percent(retailMarkupBox(level), item.retailPercent[size_t(level - 1)]);
    }
    return b;
}

void ItemBoxes::put(int box, double value, QVector<int> &written)
{
    value_[size_t(box)] = value;
    // Always formats with priceText, even when the box is a mark-up (as in typed). A derived
    // mark-up therefore shows two decimals while its value keeps full precision. Writing a box
    // also clears any refusal it held.
    text_[size_t(box)] = priceText(value);
    refusal_[size_t(box)].clear();
    written << box;
}

void ItemBoxes::clear(int box, QVector<int> &written)
{
    // A cleared box holds 0 with an empty text, so item() and checkItem see it as 0 rather than as
    // a leftover value.
    value_[size_t(box)] = 0;
    text_[size_t(box)].clear();
    refusal_[size_t(box)].clear();
    written << box;
}

void ItemBoxes::costChanged(QVector<int> &written)
{
    // Every level's retail price is recomputed from the cost and that level's own mark-up. The
    // discount and the mark-ups are not touched.
    const double cost = value(CostPriceBox);
    for (int level = 1; level <= kRetailLevels; ++level)
        put(retailPriceBox(level), tableRetailFromCost(cost, value(retailMarkupBox(level))), written);
}

QVector<int> ItemBoxes::typed(int box, const QString &text)
{
    QVector<int> written;
    // A box number out of range is ignored and nothing is reported as written.
    if (box < 0 || box >= kBoxCount)
        return written;
    text_[size_t(box)] = text;
    // Text boxes feed no arithmetic, so only their text is kept.
    if (isTextBox(box))
        return written;
    refusal_[size_t(box)] = typedNumberRefusal(text).value_or(QString());
    // A refused box keeps its own text and refusal and holds 0. Only its dependents are emptied
    // and reported, and the refused box itself is not.
    if (!refusal_[size_t(box)].isEmpty()) {
        value_[size_t(box)] = 0;
        // What would follow from this box: the cost and the retail prices from the list price or
        // the discount, the retail prices from the cost, a level's price and mark-up from each other.
        QVector<int> following;
        if (box == ListPriceBox || box == DiscountBox)
            following << CostPriceBox;
        if (box == ListPriceBox || box == DiscountBox || box == CostPriceBox)
            for (int level = 1; level <= kRetailLevels; ++level)
                following << retailPriceBox(level);
        // Covers every retail price and mark-up box (8..17). (box - 6) / 2 gives the level for
        // both: box 9 gives 3 / 2 = 1, and box 17 gives 5.
        if (box >= retailPriceBox(1)) {
            const int level = (box - 6) / 2;
            following << (isPriceBox(box) ? retailMarkupBox(level) : retailPriceBox(level));
        }
        for (int b : following)
            clear(b, written);
        return written;
    }
    // The box's value is stored before list and cost are read, so a typed list price or cost is
    // already part of the arithmetic below.
    value_[size_t(box)] = numericValue(text);
    const double list = value(ListPriceBox);
    const double cost = value(CostPriceBox);
    switch (box) {
    // Typing a list price reports seven written boxes in order: the cost (6) and then the retail
    // prices 8, 10, 12, 14 and 16. The cost comes from itemCostFromList, whereas a typed discount
    // uses itemCostFromDiscount.
    case ListPriceBox:
        put(CostPriceBox, itemCostFromList(list, value(DiscountBox)), written);
        costChanged(written);
        break;
    case CostPriceBox:
        costChanged(written);
        break;
    case DiscountBox:
        put(CostPriceBox, itemCostFromDiscount(list, value(DiscountBox)), written);
        costChanged(written);
        break;
    default: {
        // For example, with a cost of 10, typing 30 in box 9 writes box 8 as (30 + 100) * 10 / 100
        // = 13.00. Typing 13 in box 8 writes box 9 as 13 * 100 / 10 - 100 = 30.
        const int level = (box - 6) / 2;
        if (isPriceBox(box)) {
            // Without a cost there is no mark-up to derive: the mark-up keeps its value.
            if (cost > 0)
                put(retailMarkupBox(level), tableMarkupFromRetail(cost, value(box)), written);
        } else {
            put(retailPriceBox(level), tableRetailFromCost(cost, value(box)), written);
        }
        break;
    }
    }
    return written;
}

UserItem ItemBoxes::item(qint64 itemId, qint64 productId) const
{
    // Numbers come from the held values, not from the texts. A refused or cleared box therefore
    // gives 0 here.
    UserItem item;
    item.itemId = itemId;
    item.productId = productId;
    item.articleAndSize = text(ArticleBox);
    item.productCode = text(CodeBox);
    item.packedNumber = text(PackedNumberBox);
    item.packedForm = text(PackedFormBox);
    item.idNumber = text(IdNumberBox);
    item.price = value(ListPriceBox);
    item.costPrice = value(CostPriceBox);
    item.costPercent = value(DiscountBox);
    for (int level = 1; level <= kRetailLevels; ++level) {
        item.retailPrice[size_t(level - 1)] = value(retailPriceBox(level));
        item.retailPercent[size_t(level - 1)] = value(retailMarkupBox(level));
    }
    return item;
}

// ---------------------------------------------------------------- checks

std::optional<Refusal> checkItem(bool categoryChosen, bool productChosen, const ItemBoxes &boxes)
{
    // The order matches the window: the two lists, then the text boxes top to bottom, then the
    // number boxes. Only the first failure is returned, and its focus tells the window where to
    // go.
    if (!categoryChosen)
        return Refusal{QStringLiteral("Select the category"), kCategoryList};
    if (!productChosen)
        return Refusal{QStringLiteral("Select the product group"), kProductList};
    // Text made only of blanks counts as empty.
    auto empty = [&boxes](int box) { return boxes.text(box).trimmed().isEmpty(); };
    if (empty(ArticleBox))
        return Refusal{QStringLiteral("Enter the article and size."), ArticleBox};
    // The code must be changed from the placeholder a new item starts with; an exact "<new>" is
    // refused like an empty code.
    if (empty(CodeBox) || boxes.text(CodeBox) == newItemCode())
        return Refusal{QStringLiteral("Enter the product code."), CodeBox};
    // The packed number is stored as a whole number, so a text that is none is refused here
    // rather than by the database.
    if (!packedNumberOf(boxes.text(PackedNumberBox)))
        return Refusal{QStringLiteral("Enter the packed number."), PackedNumberBox};
    if (empty(PackedFormBox))
        return Refusal{QStringLiteral("Enter the packed form."), PackedFormBox};
    // Scans boxes 5..17, so a mark-up or discount that could not be read is caught here even
    // though percentage values get no range check.
    for (int box = ListPriceBox; box < kBoxCount; ++box)
        if (!boxes.refusal(box).isEmpty())
            return Refusal{boxes.refusal(box), box};
    // A price beyond what the price boxes and the file take (or beyond single precision, where
    // a typed 1e300 would be read back as infinite) is refused as well as a negative one.
    auto outside = [&boxes](int box) { return !priceWithinLimits(boxes.value(box)); };
    if (boxes.value(ListPriceBox) < 0)
        return Refusal{QStringLiteral("Price can not be negative."), ListPriceBox};
    if (outside(ListPriceBox))
        return Refusal{priceLimitsText(), ListPriceBox};
    if (boxes.value(CostPriceBox) < 0)
        return Refusal{QStringLiteral("Cost price can not be negative."), CostPriceBox};
    if (outside(CostPriceBox))
        return Refusal{priceLimitsText(), CostPriceBox};
    for (int level = 1; level <= kRetailLevels; ++level) {
        if (boxes.value(retailPriceBox(level)) < 0)
            return Refusal{QStringLiteral("Retail %1 price can not be negative.").arg(level), retailPriceBox(level)};
        if (outside(retailPriceBox(level)))
            return Refusal{priceLimitsText(), retailPriceBox(level)};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- list

QString userItemsQuery(const QString &sOrderBYStr)
{
    // Joins Category to Product to Item and keeps only rows with UserDefined set. The item's
    // texts, prices, percentages and keys are fetched under the field names that
    // arrangeUserItemsList and userItemColumns look up. The square brackets quote the name
    // containing "&". The sort text is appended right after the WHERE clause.
    return QStringLiteral("SELECT Category.Category, Product.ProductName, Item.[Article&Size], Item.ProductCode, ") +
           QStringLiteral("Item.PackedNumber, Item.PackedForm, Item.Price, Item.IDNumber, Item.ItemID, Product.ProductID, ") +
           QStringLiteral("Item.CostPrice, Item.Retail1Price, Item.Retail2Price, Item.Retail3Price, Item.Retail4Price, "
                          "Item.Retail5Price, ") +
           QStringLiteral("Item.CostPercent, Item.Retail1Percent, Item.Retail2Percent, Item.Retail3Percent, "
                          "Item.Retail4Percent, Item.Retail5Percent, Item.NoReqd, Item.Repeated ") +
           QStringLiteral("FROM (Category INNER JOIN Product ON Category.CategoryID = Product.CategoryID) INNER JOIN "
                          "Item ON Product.ProductID = Item.ProductID WHERE Item.UserDefined <> 0 ") +
           sOrderBYStr;
}

const QStringList &userItemNumberFields()
{
    // Built on first use and then shared; these are the price and percent columns plus the four
    // key and quantity fields. IDNumber is not among them, so it stays text.
    static const QStringList fields = [] {
        QStringList f = priceColumnsInOrder();
        f << QStringLiteral("ItemID") << QStringLiteral("ProductID") << QStringLiteral("NoReqd")
          << QStringLiteral("Repeated");
        return f;
    }();
    return fields;
}

void arrangeUserItemsList(KorTableModel &list, const SettingsRecord &s)
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    struct Text {
        const char *key, *heading;
        Qt::Alignment alignment;
        int weight;
    };
    // Weights are relative shares of the width that fitColumns spreads: Article and Size (3000)
    // gets three times the ID number's share. Each price column gets 1000.
    const Text texts[] = {
        {"IDNumber", "ID\nNumber\n", centre, 1000},         {"Category", "Product\nCategory\n", left, 2000},
        {"ProductName", "Product\nName\n", left, 2500},     {"Article&Size", "Article\nand Size\n", left, 3000},
        {"ProductCode", "Product\nCode\n", centre, 1500},   {"PackedNumber", "Packed\nNumber\n", centre, 1000},
        {"PackedForm", "Packed\nForm\n", right, 1000},
    };
    QVector<int> order;
    for (const Text &t : texts) {
        const int c = list.findColumn(QString::fromLatin1(t.key));
        // A field absent from the list is skipped instead of placed, so the order lists only the
        // columns the list has.
        if (c < 0)
            continue;
        list.setHeading(c, QString::fromLatin1(t.heading));
        list.setAlignment(c, t.alignment);
        list.setWidthWeight(c, t.weight);
        order << c;
    }
    for (const QString &key : priceColumnsInOrder()) {
        const int c = list.findColumn(key);
        if (c < 0)
            continue;
        // The basis is found by comparing the key against every basis's price and percent names.
        // The last match wins, and ListBasis is the fallback.
        const bool isPercent = key.endsWith(QLatin1String("Percent"));
        int basis = ListBasis;
        for (int b = ListBasis; b <= Retail5Basis; ++b)
            if (key == priceColumn(b) || key == percentColumn(b))
                basis = b;
        list.setHeading(c, heading(isPercent ? percentHeading(basis) : fixedPriceHeading(basis)));
        list.setAlignment(c, isPercent ? centre : right);
        list.setFormat(c, isPercent ? CellFormat::OneDecimal : CellFormat::Currency);
        list.setWidthWeight(c, 1000);
        order << c;
    }
    // Any column not placed above (ItemID, ProductID, NoReqd, Repeated, or anything else the query
    // returns) goes after the shown ones and is hidden.
    for (int c = 0; c < list.columnCountAll(); ++c)
        if (!order.contains(c)) {
            order << c;
            list.setColumnHidden(c, true);
        }
    list.setColumnOrder(order);
    const int id = list.findColumn(QStringLiteral("IDNumber"));
    // This runs last, so the IDVisible setting decides the ID number's visibility regardless of
    // the loops above.
    if (id >= 0)
        list.setColumnHidden(id, s.IDVisible != 0);
}

UserItemColumns userItemColumns(const KorTableModel &list)
{
    auto c = [&list](const char *key) { return list.colIndex(QString::fromLatin1(key)); };
    UserItemColumns k;
    k.itemId = c("ItemID");
    k.productId = c("ProductID");
    k.articleAndSize = c("Article&Size");
    k.productCode = c("ProductCode");
    k.packedNumber = c("PackedNumber");
    k.packedForm = c("PackedForm");
    k.idNumber = c("IDNumber");
    k.noReqd = c("NoReqd");
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        k.price[size_t(b)] = list.colIndex(priceColumn(b));
        // The list price has no percentage column, so its slot is -1 rather than a looked-up
        // index.
        k.percent[size_t(b)] = b == ListBasis ? -1 : list.colIndex(percentColumn(b));
    }
    return k;
}

// Resolves every column again on each call. When many rows are read, resolve the columns once and
// use the overload that takes them.
UserItem userItemOfRow(const KorTableModel &list, int row) { return userItemOfRow(list, userItemColumns(list), row); }

UserItem userItemOfRow(const KorTableModel &list, const UserItemColumns &k, int row)
{
    UserItem item;
    // A row outside the list gives a default item: keys 0, texts empty, numbers 0.
    if (row < 0 || row >= list.count())
        return item;
    auto number = [&](int c) { return list.number(row, c); };
    item.itemId = qint64(number(k.itemId));
    item.productId = qint64(number(k.productId));
    item.articleAndSize = list.rawText(row, k.articleAndSize);
    item.productCode = list.rawText(row, k.productCode);
    item.packedNumber = list.rawText(row, k.packedNumber);
    item.packedForm = list.rawText(row, k.packedForm);
    item.idNumber = list.rawText(row, k.idNumber);
    item.price = number(k.price[ListBasis]);
    item.costPrice = number(k.price[CostBasis]);
    // The cost basis's percent column holds the discount, matching DiscountBox in ItemBoxes.
    item.costPercent = number(k.percent[CostBasis]);
    for (int level = 1; level <= kRetailLevels; ++level) {
        item.retailPrice[size_t(level - 1)] = number(k.price[size_t(retailBasis(level))]);
        item.retailPercent[size_t(level - 1)] = number(k.percent[size_t(retailBasis(level))]);
    }
    return item;
}

QString deleteQuestion(int rows, const QString &productCode)
{
    // Only exactly one row names its code; any other count, 0 included, uses the count wording.
    if (rows == 1)
        return QStringLiteral("Do you want to delete the selected product \"") + productCode + QStringLiteral("\".");
    return QStringLiteral("Do you want to delete the selected %1 products.").arg(rows);
}

QStringList orderedCodesOfRows(const KorTableModel &list, const UserItemColumns &columns, const QVector<int> &rows)
{
    const int qty = columns.noReqd;
    const int code = columns.productCode;
    QStringList codes;
    // A row counts as ordered when its NoReqd value is not 0. Rows out of range, or a list without
    // a NoReqd column, add nothing. A missing code column still adds an empty entry for each
    // ordered row, so the count of entries stays right.
    for (int r : rows)
        if (qty >= 0 && r >= 0 && r < list.count() && list.number(r, qty) != 0)
            codes << (code >= 0 ? list.rawText(r, code) : QString());
    return codes;
}

QString orderedItemsNotDeletedText(const QStringList &codes)
{
    // For example, codes A1 and B2 are listed as "A1, B2".
    return QStringLiteral("These products are on the current order and were not deleted:\n%1\n\n"
                          "Remove them from the order first, then delete them.")
        .arg(codes.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------- statements

QVector<Choice> UserProductStore::categories()
{
    QVector<Choice> out;
    // Each row gives its id from column 0 and its name from column 1; no matching rows give an
    // empty vector.
    db::Statement st(conn_, QStringLiteral("SELECT CategoryID, Category FROM Category ORDER BY Category"));
    while (st.step())
        out.push_back({st.integer(0), st.text(1)});
    return out;
}

QVector<Choice> UserProductStore::products(qint64 categoryId)
{
    QVector<Choice> out;
    db::Statement st(conn_,
                     QStringLiteral("SELECT ProductID, ProductName FROM Product WHERE CategoryID = ?1 ORDER BY ProductName"));
    st.bind(1, categoryId);
    while (st.step())
        out.push_back({st.integer(0), st.text(1)});
    return out;
}

std::optional<qint64> UserProductStore::categoryOfProduct(qint64 productId)
{
    // No matching product gives an invalid variant and a NULL CategoryID gives a null one; both
    // become none.
    const QVariant v = conn_.scalar(QStringLiteral("SELECT CategoryID FROM Product WHERE ProductID = ?1"), {productId});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

namespace {

// The values of the item's fields in the order the statements name them: ProductID, the five
// texts, the seven prices, the six percentages.
db::Params itemValues(const UserItem &item)
{
    // The packed number is stored as its whole number, and a text that is not one is stored as 0.
    // There are 19 values in all, one for each name in kItemColumns in the same order; add and
    // update both rely on that match.
    db::Params p{item.productId,  item.articleAndSize, item.productCode,
                 QVariant::fromValue(packedNumberOf(item.packedNumber).value_or(0)),
                 item.packedForm, item.idNumber, item.price, item.costPrice};
    for (double r : item.retailPrice)
        p << r;
    p << item.costPercent;
    for (double m : item.retailPercent)
        p << m;
    return p;
}

const char *const kItemColumns[] = {
    "ProductID",    "[Article&Size]", "ProductCode",    "PackedNumber",   "PackedForm",     "IDNumber",
    "Price",        "CostPrice",      "Retail1Price",   "Retail2Price",   "Retail3Price",   "Retail4Price",
    "Retail5Price", "CostPercent",    "Retail1Percent", "Retail2Percent", "Retail3Percent", "Retail4Percent",
    "Retail5Percent",
};

}  // namespace

qint64 UserProductStore::add(const UserItem &item)
{
    QStringList cols, marks;
    int n = 0;
    // Numbers the placeholders ?1..?19 in step with the column names, so each value from
    // itemValues lands in its own column.
    for (const char *c : kItemColumns) {
        cols << QString::fromLatin1(c);
        marks << QStringLiteral("?%1").arg(++n);
    }
    // The two-argument arg fills %1 and %2 in a single pass. The three trailing columns are
    // literals: nothing ordered, not repeated, user-defined.
    conn_.exec(QStringLiteral("INSERT INTO Item (%1, NoReqd, Repeated, UserDefined) VALUES(%2, 0, 0, 1)")
                   .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               itemValues(item));
    return conn_.lastInsertRowId();
}

void UserProductStore::update(const UserItem &item)
{
    QStringList sets;
    int n = 0;
    // Produces "ProductID=?1, [Article&Size]=?2, …, Retail5Percent=?19". After the loop n is 19,
    // so the key is bound as ?20, matching the itemId appended after the 19 field values.
    for (const char *c : kItemColumns)
        sets << QStringLiteral("%1=?%2").arg(QString::fromLatin1(c)).arg(++n);
    db::Params p = itemValues(item);
    p << item.itemId;
    conn_.exec(QStringLiteral("UPDATE Item SET %1 WHERE ItemID=?%2").arg(sets.join(QStringLiteral(", "))).arg(n + 1), p);
}

void UserProductStore::remove(const QVector<qint64> &itemIds)
{
    // All deletes run in one transaction with one prepared statement. The statement is reset and
    // rebound for each id, and commit is reached only after every delete has run. An empty list
    // commits a transaction with no deletes.
    db::Transaction tx(conn_);
    db::Statement st(conn_, QStringLiteral("DELETE FROM Item WHERE ItemID=?1"));
    for (qint64 id : itemIds) {
        st.reset();
        st.bind(1, id);
        st.exec();
    }
    tx.commit();
}

}  // namespace kor::userproducts
