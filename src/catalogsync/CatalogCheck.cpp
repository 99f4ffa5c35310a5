#include "catalogsync/CatalogCheck.h"

#include "catalogsync/CatalogSync.h"
#include "data/ItemLimits.h"
#include "data/NumericValue.h"

#include <QDir>
#include <QHash>

#include <cmath>
#include <limits>

namespace kor::sync {

namespace {

// A price given as text is read only when it is short enough to be a number at all.
constexpr int kLongestPriceText = 40;

constexpr double kLargestWhole = double(std::numeric_limits<qint32>::max());
constexpr double kSmallestWhole = double(std::numeric_limits<qint32>::min());

bool isStorableWhole(double v) { return std::isfinite(v) && v >= kSmallestWhole && v <= kLargestWhole; }

const QChar kCheckKeySeparator(0x1f);

// The texts of an update row that the merge copies, with the room the price list gives each.
struct TextColumn {
    const char *column;
    const char *label;
    int limit;
};
constexpr TextColumn kTextColumns[] = {
    {"[Article&Size]", "an article and size", itemlimits::kArticleLength},
    {"PackedNumber", "a packed number", itemlimits::kPackedNumberLength},
    {"PackedForm", "a packed form", itemlimits::kPackedFormLength},
    {"PRONTOCode", "a Pronto code", itemlimits::kProntoCodeLength},
    {"PRONTOGroup", "a product group", itemlimits::kProductGroupLength},
    {"Category", "a category", itemlimits::kCategoryLength},
    {"ProductName", "a product name", itemlimits::kProductNameLength},
};
constexpr int kTextColumnCount = int(sizeof kTextColumns / sizeof kTextColumns[0]);

// Collects the rows of each kind of problem in a fixed order.
class ProblemList {
public:
    enum Kind {
        NoCode,
        LongCode,
        NoPrice,
        BadPrice,
        LongText,  // kTextColumnCount kinds from here
        BadWhole = LongText + kTextColumnCount,
        UnknownProduct,
        KindCount
    };

    ProblemList()
    {
        const QString max = QString::number(itemlimits::kMaxPrice, 'f', 2);
        problems_[NoCode].what = QStringLiteral("Items without a product code");
        problems_[LongCode].what =
            QStringLiteral("Items with a product code longer than %1 characters").arg(itemlimits::kProductCodeLength);
        problems_[NoPrice].what = QStringLiteral("Items without a price");
        problems_[BadPrice].what = QStringLiteral("Items whose price is not a number from 0 to %1").arg(max);
        for (int c = 0; c < kTextColumnCount; ++c)
            problems_[LongText + c].what = QStringLiteral("Items with %1 longer than %2 characters")
                                               .arg(QString::fromLatin1(kTextColumns[c].label))
                                               .arg(kTextColumns[c].limit);
        problems_[BadWhole].what = QStringLiteral("Items whose packed number or sort order is not a whole number "
                                                  "from %1 to %2")
                                       .arg(qint64(kSmallestWhole))
                                       .arg(qint64(kLargestWhole));
        problems_[UnknownProduct].what = QStringLiteral("Items whose ProductID names no product of the update "
                                                        "database with their category and product name");
    }

    void add(int kind, const QString &row)
    {
        CatalogProblem &p = problems_[kind];
        ++p.count;
        if (p.examples.size() < kExamplesShown)
            p.examples << row;
    }

    QVector<CatalogProblem> found() const
    {
        QVector<CatalogProblem> out;
        for (const CatalogProblem &p : problems_)
            if (p.count > 0)
                out << p;
        return out;
    }

private:
    CatalogProblem problems_[KindCount];
};

QString rowName(qint64 itemId) { return QStringLiteral("ItemID %1").arg(itemId); }

QString examplesText(qint64 count, const QStringList &examples)
{
    QString text = examples.join(QStringLiteral(", "));
    if (count > examples.size())
        text += QStringLiteral(", ...");
    return text;
}

}  // namespace

std::optional<double> catalogPrice(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    double price = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        price = value.toDouble();
        break;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.size() > kLongestPriceText)
            return std::nullopt;
        bool ok = false;
        price = text.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;  // bytes are no number
    }
    if (!itemlimits::priceWithinLimits(price))
        return std::nullopt;
    return price;
}

CatalogReview reviewUpdateDatabase(db::Connection &update)
{
    CatalogReview review;
    ProblemList problems;

    // The update's own product list: ProductID -> category and name. Over-long names are left out,
    // so an item that refers to one is reported with it.
    QHash<qint64, QString> products;
    {
        db::Statement st(update, QStringLiteral("SELECT ProductID, Category, ProductName FROM Product "
                                                "WHERE IFNULL(length(Category), 0) <= ?1 AND IFNULL(length(ProductName), 0) <= ?2"));
        st.bind(1, itemlimits::kCategoryLength).bind(2, itemlimits::kProductNameLength);
        while (st.step())
            products.insert(st.integer(0), foldKey(st.isNull(1) ? QString() : st.text(1)) + kCheckKeySeparator +
                                               foldKey(st.isNull(2) ? QString() : st.text(2)));
    }

    // Texts are measured by the engine; only those within their room are read.
    QString sql = QStringLiteral("SELECT ItemID, length(ProductCode), "
                                 "CASE WHEN length(ProductCode) <= ?1 THEN ProductCode END, "
                                 "CASE WHEN typeof(Price) <> 'text' OR length(Price) <= ?2 THEN Price END, "
                                 "Price IS NULL, typeof(ProductID), ProductID, "
                                 "CASE WHEN length(PackedNumber) <= ?3 THEN PackedNumber END, SortOrder, "
                                 "CASE WHEN length(Category) <= ?4 THEN Category END, "
                                 "CASE WHEN length(ProductName) <= ?5 THEN ProductName END");
    for (const TextColumn &c : kTextColumns)
        sql += QStringLiteral(", length(%1)").arg(QString::fromLatin1(c.column));
    sql += QStringLiteral(" FROM Item ORDER BY ItemID");
    constexpr int kFirstLength = 11;

    db::Statement st(update, sql);
    st.bind(1, itemlimits::kProductCodeLength).bind(2, kLongestPriceText).bind(3, itemlimits::kPackedNumberLength);
    st.bind(4, itemlimits::kCategoryLength).bind(5, itemlimits::kProductNameLength);
    while (st.step()) {
        ++review.items;
        const qint64 itemId = st.integer(0);
        const bool codeMissing = st.isNull(1) || st.integer(1) == 0 ||
                                 (!st.isNull(2) && st.text(2).trimmed().isEmpty());
        const bool codeTooLong = !st.isNull(1) && st.isNull(2);
        const QString code = codeMissing || codeTooLong ? QString() : st.text(2);
        const QString row = code.isEmpty() ? rowName(itemId) : code;
        if (codeMissing)
            problems.add(ProblemList::NoCode, row);
        else if (codeTooLong)
            problems.add(ProblemList::LongCode, row);
        else
            review.listedCodes.insert(foldKey(code));

        if (st.integer(4) != 0)
            problems.add(ProblemList::NoPrice, row);
        else if (!catalogPrice(st.value(3)))
            problems.add(ProblemList::BadPrice, row);

        for (int c = 0; c < kTextColumnCount; ++c)
            if (!st.isNull(kFirstLength + c) && st.integer(kFirstLength + c) > kTextColumns[c].limit)
                problems.add(ProblemList::LongText + c, row);

        // The merge takes the packed number as the number its text starts with, the sort order as
        // a number; both become whole numbers of the price list.
        const bool packedFits = st.isNull(7) || isStorableWhole(numericValue(st.text(7)));
        const bool sortFits = st.isNull(8) || isStorableWhole(st.real(8));
        if (!packedFits || !sortFits)
            problems.add(ProblemList::BadWhole, row);

        // A product reference must name one of the update's products, the one with the item's own
        // category and product name (0 or none: the item names no product).
        if (!st.isNull(6)) {
            const bool isNumber = st.text(5) == QLatin1String("integer");
            if (!isNumber || st.integer(6) != 0) {
                const auto product = isNumber ? products.constFind(st.integer(6)) : products.constEnd();
                const QString own = foldKey(st.isNull(9) ? QString() : st.text(9)) + kCheckKeySeparator +
                                    foldKey(st.isNull(10) ? QString() : st.text(10));
                if (product == products.constEnd() || *product != own)
                    problems.add(ProblemList::UnknownProduct, row);
            }
        }
    }
    review.problems = problems.found();
    return review;
}

QString refusalText(const QString &updatePath, const CatalogReview &review)
{
    QString text = QStringLiteral("The update database \"%1\" cannot be used: some of its items are incomplete or "
                                  "do not fit the price list.\n")
                       .arg(QDir::toNativeSeparators(updatePath));
    for (const CatalogProblem &p : review.problems)
        text += QStringLiteral("\n%1: %2 (%3)").arg(p.what).arg(p.count).arg(examplesText(p.count, p.examples));
    text += QStringLiteral("\n\nThe Price List database has not been changed.");
    return text;
}

RemovalEstimate estimateRemoval(db::Connection &priceList, const QSet<QString> &listedCodes)
{
    // As the removal of obsolete items decides: the customer's own items never go, nor items
    // without a code; every catalogue item whose code the update no longer lists does.
    RemovalEstimate estimate;
    QSet<QString> named;
    db::Statement st(priceList, QStringLiteral("SELECT ProductCode, UserDefined FROM Item ORDER BY ItemID"));
    while (st.step()) {
        ++estimate.priceListItems;
        if (st.isNull(0) || st.integer(1) != 0)
            continue;
        const QString code = st.text(0);
        const QString key = foldKey(code);
        if (listedCodes.contains(key))
            continue;
        ++estimate.removed;
        if (estimate.examples.size() < kExamplesShown && !named.contains(key)) {
            named.insert(key);
            estimate.examples << code;
        }
    }
    return estimate;
}

bool isLargeRemoval(const RemovalEstimate &estimate)
{
    return estimate.removed >= kLargeRemovalMinimum && estimate.removed * 4 > estimate.priceListItems;
}

QString largeRemovalCaption() { return QStringLiteral("Many Items Removed"); }

QString largeRemovalText(const QString &updatePath, const RemovalEstimate &estimate)
{
    return QStringLiteral("The update database \"%1\" no longer lists %2 of the %3 items of the Price List database "
                          "(%4).  The update removes them, with their lines in saved orders and their favourites.\n"
                          "Do you still want to update?")
        .arg(QDir::toNativeSeparators(updatePath))
        .arg(estimate.removed)
        .arg(estimate.priceListItems)
        .arg(examplesText(estimate.removed, estimate.examples));
}

QString priceOutOfRangeText(qint64 count, const QStringList &examples)
{
    return QStringLiteral("The discounts and mark-ups of %1 %2 of the price list give prices that are not numbers "
                          "from -%3 to %3 (%4).  Correct them in the price list program, then run the update "
                          "again.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("item") : QStringLiteral("items"))
        .arg(QString::number(itemlimits::kMaxPrice, 'f', 2))
        .arg(examplesText(count, examples));
}

}  // namespace kor::sync
