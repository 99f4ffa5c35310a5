/*
 * Builds the seven dialog rows, either from a list of items or from the least and greatest value
 * of each column in the file, and keeps them consistent as the user types. Each Value carries a
 * state, so the arithmetic runs only where its inputs are numbers and otherwise yields "various".
 * typePrice and typePercent change one row, then either costChanged or the row's own mark-up
 * carries the change on; marginsFollowPrices recomputes the margins after a load. writeUpdate runs
 * the statements built from the rows, checks the product's items against the price limit, then
 * copies each complete item to the items sharing its product code; the caller owns the
 * transaction.
 */
#include "creator/PricesUpdateRows.h"

#include "data/ItemLimits.h"

#include <QStringList>
#include <algorithm>

namespace kor {

using Value = PricesUpdateRows::Value;

// Formatting with 15 significant digits and parsing back drops binary noise. For example, 0.1 +
// 0.2 (0.30000000000000004) is stored as 0.3.
Value Value::number(double v) { return Value(State::Number, QString::number(v, 'g', 15).toDouble()); }

Value Value::various() { return Value(State::Various, 0.0); }

Value Value::notApplicable() { return Value(State::NotApplicable, 0.0); }

namespace {

// The margins of the retail rows: retail price minus cost price where both are numbers.
void marginsFollowPrices(std::array<PricesUpdateRows::Row, kPriceBasisCount> &rows)
{
    const Value &cost = rows[CostBasis].price;
    for (int b = Retail1Basis; b <= Retail5Basis; ++b) {
        PricesUpdateRows::Row &r = rows[size_t(b)];
        // Only retail rows get a margin here. If either the cost or the retail price is various or
        // none, the margin is various; after the constructor, with no prices yet, every retail
        // margin ends up various.
        r.margin = cost.isNumber() && r.price.isNumber() ? Value::number(margin(r.price.orZero(), cost.orZero()))
                                                         : Value::various();
    }
}

// One value over all items, from its least and greatest: no items give none.
Value fromRange(const QVariant &least, const QVariant &greatest)
{
    // Min and Max over no matching items yield NULL, which becomes a Value in the None state.
    if (least.isNull() && greatest.isNull())
        return Value();
    if (least.toDouble() != greatest.toDouble())
        return Value::various();
    return Value::number(least.toDouble());
}

}  // namespace

PricesUpdateRows::PricesUpdateRows(const Names &names)
{
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        rows_[size_t(b)].name = names[size_t(b)];
    // These three stay NotApplicable whatever is loaded later. fromItems and read never assign the
    // list percentage, and marginsFollowPrices only touches the retail rows.
    rows_[ListBasis].percent = Value::notApplicable();
    rows_[ListBasis].margin = Value::notApplicable();
    rows_[CostBasis].margin = Value::notApplicable();
    marginsFollowPrices(rows_);
}

PricesUpdateRows PricesUpdateRows::fromItems(const std::vector<ItemPrices> &items, const Names &names)
{
    PricesUpdateRows rows(names);
    if (items.empty())
        return rows;
    // Takes the least and greatest of one field over all items. Equal gives that number, otherwise
    // various; prices 2.5, 2.5 and 3 give various.
    auto over = [&items](auto field) {
        double least = field(items.front()), greatest = least;
        for (const ItemPrices &item : items) {
            least = std::min(least, field(item));
            greatest = std::max(greatest, field(item));
        }
        return least != greatest ? Value::various() : Value::number(least);
    };
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        Row &r = rows.rows_[size_t(b)];
        r.price = over([b](const ItemPrices &i) { return i.price[size_t(b)]; });
        // The list row's percentage keeps the NotApplicable set by the constructor.
        if (b != ListBasis)
            r.percent = over([b](const ItemPrices &i) { return i.percent[size_t(b)]; });
    }
    marginsFollowPrices(rows.rows_);
    return rows;
}

PricesUpdateRows PricesUpdateRows::read(db::Connection &cnn, qint64 productId, const Names &names)
{
    QStringList parts;
    // Each column adds a Min/Max pair in basis order. The seven price pairs fill result columns 0
    // to 13, so CostPercent's pair follows at columns 14 and 15.
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        parts << QStringLiteral("Min(%1), Max(%1)").arg(priceColumn(b));
    for (int b = CostBasis; b <= Retail5Basis; ++b)
        parts << QStringLiteral("Min(%1), Max(%1)").arg(percentColumn(b));
    const db::ResultSet rs = cnn.query(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) +
                                           QStringLiteral(" FROM Item WHERE ProductID = ?1"),
                                       {productId});
    PricesUpdateRows rows(names);
    // An aggregate query returns one row even when the product has no items; that case reaches
    // fromRange as NULLs.
    if (rs.isEmpty())
        return rows;
    int pair = 0;
    // `pair` carries on from the price loop into the percentage loop, so each column pair is read
    // at pair * 2 and pair * 2 + 1.
    for (int b = ListBasis; b <= Retail5Basis; ++b, ++pair)
        rows.rows_[size_t(b)].price = fromRange(rs.at(0, pair * 2), rs.at(0, pair * 2 + 1));
    for (int b = CostBasis; b <= Retail5Basis; ++b, ++pair)
        rows.rows_[size_t(b)].percent = fromRange(rs.at(0, pair * 2), rs.at(0, pair * 2 + 1));
    marginsFollowPrices(rows.rows_);
    return rows;
}

std::optional<QString> PricesUpdateRows::relativeTo(int basis) const
{
    if (basis == ListBasis)
        return std::nullopt;
    // The cost row's discount is relative to the list row's name, and every retail mark-up to the
    // cost row's name. The name is the current one, after any rename.
    return rows_[basis == CostBasis ? ListBasis : CostBasis].name;
}

bool PricesUpdateRows::priceEditable(int basis) const
{
    // A price that is various cannot be typed over, but a price in the None state can.
    return basis != ListBasis && !rows_[size_t(basis)].price.isVarious();
}

bool PricesUpdateRows::percentEditable(int basis) const { return basis != ListBasis; }

bool PricesUpdateRows::rename(int basis, const QString &name)
{
    QString &old = rows_[size_t(basis)].name;
    // The name is stored even when unchanged; the result only tells the caller whether to react.
    const bool changed = name != old;
    old = name;
    return changed;
}

void PricesUpdateRows::typePrice(int basis, double value)
{
    if (basis == ListBasis)
        return;
    Row &r = rows_[size_t(basis)];
    r.price = Value::number(value);
    // A typed cost price hands on to costChanged, which may re-derive the discount from it.
    if (basis == CostBasis) {
        costChanged(true);
        return;
    }
    const Value &cost = rows_[CostBasis].price;
    // Without a numeric cost price, the retail row's mark-up and margin keep their old values
    // while its price takes the typed number.
    if (!cost.isNumber())
        return;
    // The mark-up is worked back from the cost and the typed retail price, and the margin from the
    // same two.
    r.percent = Value::number(dialogMarkupFromRetail(cost.orZero(), r.price.orZero()));
    r.margin = Value::number(margin(r.price.orZero(), cost.orZero()));
}

void PricesUpdateRows::typePercent(int basis, double value)
{
    if (basis == ListBasis)
        return;
    Row &r = rows_[size_t(basis)];
    r.percent = Value::number(value);
    if (basis == CostBasis) {
        const Value &list = rows_[ListBasis].price;
        // With a non-numeric list price the cost becomes various. costChanged then returns at
        // once, so the retail rows keep their values.
        r.price = list.isNumber() ? Value::number(dialogCostFromDiscount(list.orZero(), r.percent.orZero()))
                                  : Value::various();
        costChanged(false);
        return;
    }
    const Value &cost = rows_[CostBasis].price;
    if (cost.isNumber()) {
        const double retail = dialogRetailFromMarkup(cost.orZero(), r.percent.orZero());
        r.price = Value::number(retail);
        r.margin = Value::number(margin(retail, cost.orZero()));
    } else {
        r.price = Value::various();
        r.margin = Value::various();
    }
}

void PricesUpdateRows::costChanged(bool discountFollows)
{
    const Value &list = rows_[ListBasis].price;
    Row &costRow = rows_[CostBasis];
    // Both the list and the cost price must be numbers; otherwise no row changes.
    if (!list.isNumber() || !costRow.price.isNumber())
        return;
    const double cost = costRow.price.orZero();
    // With no list price there is no discount to derive: a discount that is a number stays.
    if (discountFollows && (list.orZero() != 0.0 || costRow.percent.isNumber()))
        costRow.percent = Value::number(dialogDiscountFromCost(list.orZero(), cost, costRow.percent.orZero()));
    // Each retail price is rebuilt from the new cost and the row's mark-up. A mark-up that is not
    // a number is taken as 0 here, and the row's price and margin become numbers either way.
    for (int b = Retail1Basis; b <= Retail5Basis; ++b) {
        Row &r = rows_[size_t(b)];
        const double retail = dialogRetailFromMarkup(cost, r.percent.orZero());
        r.price = Value::number(retail);
        r.margin = Value::number(margin(retail, cost));
    }
}

std::vector<SqlStatement> PricesUpdateRows::updateStatements(qint64 productId) const
{
    std::vector<SqlStatement> statements;

    // The cost statement. A discount that is not a number ("various", none) leaves it out.
    const Row &cost = rows_[CostBasis];
    if (cost.percent.isNumber()) {
        const double d = cost.percent.orZero();
        // A various cost price is computed in SQL from each item's own list price with a factor
        // from the discount. The parameters follow the placeholders: factor, discount, product.
        if (cost.price.isVarious())
            statements.push_back({QStringLiteral("UPDATE Item SET CostPrice = ") + sqlCostFromFactor() +
                                      QStringLiteral(", CostPercent = ? WHERE ProductID = ?"),
                                  {costFactor(d), d, productId}});
        else if (cost.price.isNumber())
            statements.push_back({QStringLiteral("UPDATE Item SET CostPrice = ?, CostPercent = ? WHERE ProductID = ?"),
                                  {cost.price.orZero(), d, productId}});
    }

    // The retail statement, after the cost one so that computed retail prices use each item's
    // new cost price. Any level that cannot be written leaves the whole statement out.
    QStringList sets;
    // Parameters are appended in the same order as the placeholders in `sets`, with the product ID
    // added last for the WHERE clause.
    db::Params params;
    for (int k = 1; k <= kRetailLevelCount; ++k) {
        const Row &r = rows_[size_t(Retail1Basis + k - 1)];
        // Leaving out the retail statement here still returns the cost statement already built.
        if (!r.percent.isNumber())
            return statements;
        const double m = r.percent.orZero();
        if (r.price.isVarious()) {
            // A various retail price is computed per item from its new cost price with the mark-up
            // factor. That is why this statement must run after the cost one.
            sets << QStringLiteral("Retail%1Price = ").arg(k) + sqlRetailFromFactor();
            params << retailFactor(m);
        } else if (r.price.isNumber()) {
            sets << QStringLiteral("Retail%1Price = ?").arg(k);
            params << r.price.orZero();
        } else {
            return statements;
        }
        sets << QStringLiteral("Retail%1Percent = ?").arg(k);
        params << m;
    }
    params << productId;
    statements.push_back(
        {QStringLiteral("UPDATE Item SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ProductID = ?"),
         params});
    return statements;
}

bool PricesUpdateRows::changedPricesWithinLimits(const PricesUpdateRows &before) const
{
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        const Value &price = rows_[size_t(b)].price;
        // Only prices that are numbers and differ from `before` are checked, so a stored value
        // already outside the limits does not block an unrelated edit.
        if (price.isNumber() && !(price == before.rows_[size_t(b)].price) && !priceWithinLimits(price.orZero()))
            return false;
    }
    return true;
}

bool PricesUpdateRows::writeUpdate(db::Connection &cnn, qint64 productId) const
{
    // A failing exec throws and ends the loop; statements that already ran stay inside the
    // caller's transaction.
    for (const SqlStatement &st : updateStatements(productId))
        cnn.exec(st.sql, st.params);

    // A "various" price is worked out in the statement from each item's own prices, so the items
    // are judged as the statements left them.
    QStringList outside;
    db::Params params{productId};
    for (const char *column : {"CostPrice", "Retail1Price", "Retail2Price", "Retail3Price", "Retail4Price",
                               "Retail5Price"}) {
        const QString c = QString::fromLatin1(column);
        // Each of the six price columns is tested for below 0 or above kMaxPrice. The product ID
        // fills the first placeholder, and each column adds one kMaxPrice parameter in order;
        // LIMIT 1 is enough because one bad item decides the result.
        outside << QStringLiteral("%1 < 0 OR %1 > ?").arg(c);
        params << itemlimits::kMaxPrice;
    }
    const db::ResultSet bad = cnn.query(QStringLiteral("SELECT ItemID FROM Item WHERE ProductID = ? AND (") +
                                            outside.join(QStringLiteral(" OR ")) + QStringLiteral(") LIMIT 1"),
                                        params);
    // Returning false here skips the copy to shared-code items, and the statements above are left
    // for the caller to undo.
    if (!bad.isEmpty())
        return false;

    // Items elsewhere that share a product code take the same prices and percentages.
    const db::ResultSet items = cnn.query(
        QStringLiteral("SELECT ItemID, ProductCode, CostPrice, Retail1Price, Retail2Price, Retail3Price, "
                       "Retail4Price, Retail5Price, CostPercent, Retail1Percent, Retail2Percent, Retail3Percent, "
                       "Retail4Percent, Retail5Percent FROM Item WHERE ProductID = ?1"),
        {productId});
    for (int r = 0; r < items.rowCount(); ++r) {
        // Items with a NULL product code or any NULL among the twelve price and percentage columns
        // (result columns 2 to 13) are not copied.
        bool complete = !items.at(r, 1).isNull();
        for (int c = 2; c < 14; ++c)
            complete = complete && !items.at(r, c).isNull();
        if (!complete)
            continue;
        RepeatedItemValues v;
        v.costPrice = items.at(r, 2).toDouble();
        for (int k = 0; k < kRetailLevelCount; ++k) {
            v.retailPrice[size_t(k)] = items.at(r, 3 + k).toDouble();
            v.retailPercent[size_t(k)] = items.at(r, 9 + k).toDouble();
        }
        v.costPercent = items.at(r, 8).toDouble();
        // The statement targets the items sharing this item's product code, given its own ID;
        // every complete item of the product gets its own statement.
        const SqlStatement st = repeatedItemsStatement(v, items.at(r, 0).toLongLong(), items.at(r, 1).toString());
        cnn.exec(st.sql, st.params);
    }
    return true;
}

}  // namespace kor
