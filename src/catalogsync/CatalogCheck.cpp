#include "catalogsync/CatalogCheck.h"

#include "catalogsync/CatalogSync.h"
#include "data/ItemLimits.h"
#include "data/NumericValue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QUtf8StringView>

#include <cmath>
#include <limits>

namespace kor::sync {

namespace {

// A price given as text is read only when it is short enough to be a number at all.
constexpr int kLongestPriceText = 40;
// A text of n characters (UTF-16 units, as the price list's boxes count them) takes at most three
// bytes per character in UTF-8: a longer text is too long without being read.
constexpr int kMostBytesPerCharacter = 3;

constexpr double kLargestWhole = double(std::numeric_limits<qint32>::max());
constexpr double kSmallestWhole = double(std::numeric_limits<qint32>::min());

bool isStorableWhole(double v) { return std::isfinite(v) && v >= kSmallestWhole && v <= kLargestWhole; }

// The texts of an update row that the merge copies, with the room the price list gives each. The
// product code comes first.
struct TextColumn {
    const char *column;
    const char *label;
    int limit;
};
constexpr TextColumn kTextColumns[] = {
    {"ProductCode", "a product code", itemlimits::kProductCodeLength},
    {"[Article&Size]", "an article and size", itemlimits::kArticleLength},
    {"PackedNumber", "a packed number", itemlimits::kPackedNumberLength},
    {"PackedForm", "a packed form", itemlimits::kPackedFormLength},
    {"PRONTOCode", "a Pronto code", itemlimits::kProntoCodeLength},
    {"PRONTOGroup", "a product group", itemlimits::kProductGroupLength},
    {"Category", "a category", itemlimits::kCategoryLength},
    {"ProductName", "a product name", itemlimits::kProductNameLength},
};
constexpr int kTextColumnCount = int(sizeof kTextColumns / sizeof kTextColumns[0]);
constexpr int kCodeColumn = 0;
constexpr int kPackedNumberColumn = 2;
// Each text takes three result columns: its length in bytes, its bytes when they can fit, and
// whether it holds a NUL.
constexpr int kColumnsPerText = 3;
constexpr int kPriceColumn = kTextColumnCount * kColumnsPerText;
constexpr int kPriceMissingColumn = kPriceColumn + 1;
constexpr int kSortOrderColumn = kPriceColumn + 2;

// One text of an update row, as the merge would copy it.
struct CatalogText {
    bool missing = false;  // NULL: the merge reads it as empty
    bool fits = true;      // no longer than its room
    bool utf8 = true;      // valid UTF-8 (unknown, and left true, for a text too long to read)
    bool nul = false;      // holds a NUL character
    QString text;          // what the merge reads, when it fits
};

CatalogText readText(const db::Statement &st, int column, int limit)
{
    CatalogText t;
    const int first = column * kColumnsPerText;
    if (st.isNull(first)) {
        t.missing = true;
        return t;
    }
    t.nul = st.integer(first + 2) != 0;
    if (st.isNull(first + 1)) {
        t.fits = false;
        return t;
    }
    const QByteArray bytes = st.value(first + 1).toByteArray();
    t.utf8 = QUtf8StringView(bytes).isValidUtf8();
    t.text = QString::fromUtf8(bytes);  // as the merge reads it
    // Text that is not UTF-8 has no length to speak of; it is refused for what it is.
    t.fits = !t.utf8 || t.text.size() <= limit;
    return t;
}

// Whether a character would not be seen in a code, or looks like another one.
bool isInvisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Separator_Space:
        return c != U' ';
    default:
        return false;
    }
}

// Collects the rows of each kind of problem in a fixed order.
class ProblemList {
public:
    enum Kind {
        NoCode,
        InvisibleInCode,
        NotUtf8,
        HasNul,
        NoPrice,
        BadPrice,
        LongText,  // kTextColumnCount kinds from here, the code's first
        BadWhole = LongText + kTextColumnCount,
        CodeTwice,
        KindCount
    };

    ProblemList()
    {
        const QString max = QString::number(itemlimits::kMaxPrice, 'f', 2);
        problems_[NoCode].what = QStringLiteral("Items without a product code");
        problems_[InvisibleInCode].what =
            QStringLiteral("Items whose product code has blanks around it or control or invisible characters");
        problems_[NotUtf8].what = QStringLiteral("Items with a text that is not valid UTF-8");
        problems_[HasNul].what = QStringLiteral("Items with a NUL character in a text");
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
        problems_[CodeTwice].what = QStringLiteral("Product codes listed more than once with different data");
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

// What an update row gives the price list, so that two rows of one code can be compared: every
// value the merge reads, each preceded by its length so that no two rows run together.
QByteArray rowFingerprint(const QStringList &values)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &v : values) {
        hash.addData(QByteArray::number(v.size()) + ':');
        hash.addData(v.toUtf8());
    }
    return hash.result();
}

// The first row of each code, and whether a later one differs from it.
struct CodeSeen {
    QString shown;  // the code as its first row gives it
    QByteArray fingerprint;
    bool reported = false;
};

QString examplesText(qint64 count, const QStringList &examples)
{
    QString text = examples.join(QStringLiteral(", "));
    if (count > examples.size())
        text += QStringLiteral(", ...");
    return text;
}

}  // namespace

QString shownCode(const QString &code)
{
    const QList<uint> characters = code.toUcs4();
    // Blanks are shown where they would not be seen: before the first and after the last character.
    qsizetype first = 0;
    while (first < characters.size() && QChar::isSpace(characters[first]))
        ++first;
    qsizetype last = characters.size();
    while (last > first && QChar::isSpace(characters[last - 1]))
        --last;
    QString out;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        if (i < first || i >= last || isInvisible(c))
            out += QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

bool hasInvisibleCharacters(const QString &code)
{
    if (code != code.trimmed())
        return true;
    for (const uint c : code.toUcs4())
        if (isInvisible(c))
            return true;
    return false;
}

QStringList tableProblems(db::Connection &update)
{
    struct Needed {
        const char *name;
        bool required;  // the run cannot do without it; a missing Settings only leaves the date unknown
    };
    QStringList problems;
    db::Statement st(update, QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name=?1 COLLATE NOCASE AND "
                                            "type IN ('table', 'view')"));
    for (const Needed &table : {Needed{"Item", true}, Needed{"Product", true}, Needed{"Settings", false}}) {
        const QString name = QString::fromLatin1(table.name);
        st.bind(1, name);
        if (!st.step()) {
            if (table.required)
                problems << QStringLiteral("It has no table %1").arg(name);
        } else if (st.text(0) == QLatin1String("view")) {
            problems << QStringLiteral("%1 is a view, not a table").arg(name);
        } else if (st.text(1).startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive)) {
            problems << QStringLiteral("%1 is a virtual table, not a table").arg(name);
        }
        st.reset();
    }
    return problems;
}

QString tableRefusalText(const QString &updatePath, const QStringList &problems)
{
    return QStringLiteral("The update database \"%1\" cannot be used: it is not in the form of a product update.\n"
                          "\n%2\n\nThe Price List database has not been changed.")
        .arg(QDir::toNativeSeparators(updatePath), problems.join(QLatin1Char('\n')));
}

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

    // Each text as the bytes the merge copies: measured by the engine, read only when it can fit.
    QStringList columns;
    for (int c = 0; c < kTextColumnCount; ++c) {
        const QString bytes = QStringLiteral("CAST(%1 AS BLOB)").arg(QString::fromLatin1(kTextColumns[c].column));
        columns << QStringLiteral("length(%1)").arg(bytes)
                << QStringLiteral("CASE WHEN length(%1) <= ?%2 THEN %1 END").arg(bytes).arg(c + 1)
                << QStringLiteral("instr(%1, X'00') > 0").arg(bytes);
    }
    const int priceParameter = kTextColumnCount + 1;
    columns << QStringLiteral("CASE WHEN typeof(Price) IN ('integer', 'real') OR length(CAST(Price AS BLOB)) <= "
                              "?%1 THEN Price END")
                   .arg(priceParameter)
            << QStringLiteral("Price IS NULL") << QStringLiteral("SortOrder");
    // In the order the merge reads the rows, which the row numbers of the message follow.
    db::Statement st(update, QStringLiteral("SELECT %1 FROM Item").arg(columns.join(QStringLiteral(", "))));
    for (int c = 0; c < kTextColumnCount; ++c)
        st.bind(c + 1, kTextColumns[c].limit * kMostBytesPerCharacter);
    st.bind(priceParameter, kLongestPriceText);

    QHash<QString, CodeSeen> codes;
    while (st.step()) {
        ++review.items;
        CatalogText texts[kTextColumnCount];
        for (int c = 0; c < kTextColumnCount; ++c)
            texts[c] = readText(st, c, kTextColumns[c].limit);

        // A row is named by its code where the code can be shown, by its place otherwise.
        const CatalogText &code = texts[kCodeColumn];
        const bool codeMissing = code.missing || (code.fits && code.utf8 && code.text.trimmed().isEmpty());
        const bool codeShown = !codeMissing && code.fits && code.utf8;
        const QString row = codeShown ? shownCode(code.text) : QStringLiteral("row %1").arg(review.items);
        if (codeMissing)
            problems.add(ProblemList::NoCode, row);
        else if (codeShown && hasInvisibleCharacters(code.text))
            problems.add(ProblemList::InvisibleInCode, row);

        bool notUtf8 = false;
        bool nul = false;
        for (int c = 0; c < kTextColumnCount; ++c) {
            notUtf8 = notUtf8 || !texts[c].utf8;
            nul = nul || texts[c].nul;
            if (!texts[c].fits)
                problems.add(ProblemList::LongText + c, row);
        }
        if (notUtf8)
            problems.add(ProblemList::NotUtf8, row);
        if (nul)
            problems.add(ProblemList::HasNul, row);

        const std::optional<double> price = catalogPrice(st.value(kPriceColumn));
        if (st.integer(kPriceMissingColumn) != 0)
            problems.add(ProblemList::NoPrice, row);
        else if (!price)
            problems.add(ProblemList::BadPrice, row);

        // The merge takes the packed number as the number its text starts with, the sort order as
        // a number; both become whole numbers of the price list.
        const CatalogText &packed = texts[kPackedNumberColumn];
        const bool packedFits = packed.missing || !packed.fits || isStorableWhole(numericValue(packed.text));
        const bool sortFits = st.isNull(kSortOrderColumn) || isStorableWhole(st.real(kSortOrderColumn));
        if (!packedFits || !sortFits)
            problems.add(ProblemList::BadWhole, row);

        if (!codeShown)
            continue;
        const QString key = foldKey(code.text);
        review.listedCodes.insert(key);
        // Rows of one code that give the same values are one item; a code listed again with other
        // values would leave whichever row came last.
        QStringList values;
        for (const CatalogText &t : texts)
            values << t.text;
        values << (price ? QString::number(*price, 'g', 17) : QString())
               << (st.isNull(kSortOrderColumn) ? QString() : QString::number(st.real(kSortOrderColumn), 'g', 17));
        const QByteArray fingerprint = rowFingerprint(values);
        auto seen = codes.find(key);
        if (seen == codes.end()) {
            codes.insert(key, CodeSeen{row, fingerprint});
        } else if (!seen->reported && seen->fingerprint != fingerprint) {
            seen->reported = true;
            problems.add(ProblemList::CodeTwice, seen->shown);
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
