#pragma once
// The seven rows of the prices update dialog (list, cost, retail 1..5) as numbers, the arithmetic
// that runs when the user types a price or a percentage into one of them, and the update that
// writes them to every item of the product. No windows: the dialog only shows these rows and
// hands the typed values back.
//
// A row holds the basis name, the price, the percentage (the discount on the list price for the
// cost row, the mark-up on the cost price for the retail rows) and the margin (retail price minus
// cost price). Each value is a number that holds for every item of the product, "various" where
// the items differ, not applicable (the list row's percentage, the margins of list and cost), or
// none at all (a product without items).
#include "data/Sqlite.h"
#include "pricing/PriceBasis.h"
#include "pricing/PriceRules.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kor {

class PricesUpdateRows {
public:
    class Value {
    public:
        enum class State { None, Number, Various, NotApplicable };

        Value() = default;
        // A number keeps the 15 significant digits its cell shows at full precision, so that the
        // update writes the very number the user can read back in the cell.
        static Value number(double v);
        static Value various();
        static Value notApplicable();

        State state() const { return state_; }
        bool isNumber() const { return state_ == State::Number; }
        bool isVarious() const { return state_ == State::Various; }
        // The number; 0 for any other state (a percentage that is not a number counts as 0 where a
        // price is worked out from it).
        double orZero() const { return state_ == State::Number ? value_ : 0.0; }

        bool operator==(const Value &other) const = default;

    private:
        Value(State state, double value) : state_(state), value_(value) {}
        State state_ = State::None;
        double value_ = 0;
    };

    struct Row {
        QString name;   // the basis name
        Value price;    // the price of the basis
        Value percent;  // discount (cost row) or mark-up (retail rows); not applicable for list
        Value margin;   // retail price minus cost price; not applicable for list and cost
    };

    using Names = std::array<QString, kPriceBasisCount>;

    // Rows for a product without items: no prices or percentages, the rest as it applies.
    explicit PricesUpdateRows(const Names &names);

    // From a plain list of the product's items: a price or percentage equal for every item is
    // that number, otherwise "various".
    static PricesUpdateRows fromItems(const std::vector<ItemPrices> &items, const Names &names);
    // From the product's items as the file holds them (the least and greatest value of every price
    // and percentage). db::DbError when the read fails.
    static PricesUpdateRows read(db::Connection &cnn, qint64 productId, const Names &names);

    const Row &row(int basis) const { return rows_[size_t(basis)]; }
    // The name of the basis the row's percentage is relative to: the list basis for the cost row,
    // the cost basis for the retail rows; none for the list row.
    std::optional<QString> relativeTo(int basis) const;

    // The list row is never typed into, and a price that is "various" cannot be typed over.
    bool priceEditable(int basis) const;
    bool percentEditable(int basis) const;

    // A new basis name; true when it differs from the old one.
    bool rename(int basis, const QString &name);
    // A typed price. Cost: when the list price is a number, the discount follows (with a list
    // price of 0 a discount that is a number stays as it was) and every retail price and margin
    // follows the new cost. Retail: when the cost price is a number, the mark-up and margin follow.
    void typePrice(int basis, double value);
    // A typed percentage. Cost: the cost price follows the discount ("various" when the list price
    // is not a number) and every retail price and margin follows it; the discount stays as typed.
    // Retail: the price and margin follow the mark-up ("various" when the cost price is not a
    // number).
    void typePercent(int basis, double value);
    // Whether every price that is a number and differs from `before` (the rows before a price or
    // percentage was typed) may be stored (priceWithinLimits). The dialog takes back a typing that
    // fails this.
    bool changedPricesWithinLimits(const PricesUpdateRows &before) const;

    // The statements the update runs for every item of the product, in order:
    // the cost statement, left out when the discount is not a number or the cost price is neither
    // a number nor "various" (a "various" cost price is worked from each item's list price);
    // then the retail statement, all five levels or none: left out when any mark-up is not a
    // number or any retail price is neither a number nor "various" (a "various" retail price is
    // worked from each item's new cost price).
    std::vector<SqlStatement> updateStatements(qint64 productId) const;
    // Runs updateStatements() on `cnn`, then copies each item's prices and percentages to the items
    // elsewhere that share its product code. db::DbError at the first statement that fails; the
    // caller decides what the statements before it leave behind (a transaction around the call).
    // False, with nothing copied, when a price the statements gave an item of the product (one
    // worked out from each item's own list or cost price included) is outside priceWithinLimits:
    // the caller then undoes the statements (does not commit).
    [[nodiscard]] bool writeUpdate(db::Connection &cnn, qint64 productId) const;

private:
    // The cost price changed: the discount follows when asked, then every retail row.
    void costChanged(bool discountFollows);

    std::array<Row, kPriceBasisCount> rows_;
};

}  // namespace kor
