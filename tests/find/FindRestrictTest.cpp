// Find, restrict and the alternative-name look-up on a table of their own, without windows: the
// search order and its restart, the fallback on the alternative names and when it is not tried,
// and texts that hold the characters SQL treats specially.
#include "data/Sqlite.h"
#include "DbFixture.h"
#include "find/AlternativeNames.h"
#include "find/FindRestrict.h"
#include "table/KorTableModel.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <memory>

using namespace kor;

namespace {

// One row for fill to append; code and name are UTF-8 text, and the ID number is not given here
// because fill numbers the rows itself.
struct Product {
    const char *code;
    const char *name;
};

class FindRestrictTest : public ::testing::Test {
protected:
    // Adds the three columns on every call, so a test calls it once; the rows get ID numbers
    // counting up from 100, so the second product's ID is "101".
    void fill(std::initializer_list<Product> products)
    {
        const int cId = m.addColumn(QStringLiteral("IDNumber"));
        const int cCode = m.addColumn(QStringLiteral("ProductCode"));
        const int cName = m.addColumn(QStringLiteral("ProductName"));
        int id = 100;
        for (const Product &p : products) {
            const int r = m.appendRow();
            m.setText(r, cId, QString::number(id++));
            m.setText(r, cCode, QString::fromUtf8(p.code));
            m.setText(r, cName, QString::fromUtf8(p.name));
        }
    }
    // Row -1 is what a find returns when nothing is found; it becomes "(none)" so a miss still
    // compares as text and row -1 is never read.
    QString code(int row) const { return row < 0 ? QStringLiteral("(none)") : m.rawText(row, m.colIndex(QStringLiteral("ProductCode"))); }
    // Walks the view rows in view order and maps each back to its source row, so hidden and
    // filtered-out rows are left out.
    QStringList shownCodes() const
    {
        QStringList codes;
        for (int vr = 0; vr < m.shownRowCount(); ++vr)
            codes << code(m.sourceRowOf(vr));
        return codes;
    }
    // A look-up that knows one alternative name and counts its calls.
    AlternativeLookUp lookUp(const QString &alternative, const QString &productName)
    {
        // Captures this to count every call in lookUps; the text matches when it sits anywhere in
        // the alternative name in any case, e.g. "trussmaster" in "TrussMaster bracket".
        return [this, alternative, productName](const QString &text) -> std::optional<QString> {
            ++lookUps;
            if (alternative.contains(text, Qt::CaseInsensitive))
                return productName;
            return std::nullopt;
        };
    }

    KorTableModel m;
    // Declared after m, so the model already exists when the tester is built; with Fatal
    // reporting, any bad model signal during a test stops it.
    QAbstractItemModelTester tester{&m, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Counts the calls of every look-up made by lookUp; a test sets it back to zero before it
    // counts again.
    int lookUps = 0;
};

TEST_F(FindRestrictTest, FindByCodeHitsAnywhereInTheCodeAndGoesOnAfterTheHitUntilTheTextChanges)
{
    fill({{"A120", "Truss Anchor"}, {"C5", "Cleat"}, {"B12", "Bracket"}, {"D7", "Dowel"}});
    ProductFinder finder(m, FindType::ProductCode);
    const auto none = AlternativeLookUp();
    // The search starts at row 0, so "12" first hits "A120" in row 0, before "B12" in row 2.
    EXPECT_EQ(code(finder.findNext(QStringLiteral("12"), none).row), QStringLiteral("A120"));
    // The next search starts at the row after the hit, not at the hit itself, so pressing again
    // does not find row 0 a second time.
    EXPECT_EQ(finder.nextRow(), 1);
    // Starting from row 1, the search passes "C5" and hits "B12" in row 2.
    EXPECT_EQ(code(finder.findNext(QStringLiteral("12"), none).row), QStringLiteral("B12"));
    // Off the end it stays there: every further press finds nothing.
    EXPECT_EQ(finder.findNext(QStringLiteral("12"), none).row, -1);
    EXPECT_EQ(finder.findNext(QStringLiteral("12"), none).row, -1);
    // restart sends the next search back to row 0, so "b1" can reach "B12" again.
    finder.restart();
    EXPECT_EQ(code(finder.findNext(QStringLiteral("b1"), none).row), QStringLiteral("B12"));  // any case
}

TEST_F(FindRestrictTest, FindByIdNumberAndByNameSearchTheirOwnColumnAndEveryRowShownOrNot)
{
    fill({{"A1", "Joist Hanger"}, {"A2", "Nail Plate"}, {"A3", "Joist Hanger Wide"}});
    ProductFinder byId(m, FindType::IdNumber);
    // "101" is the second row's ID number, counted up from fill's 100.
    EXPECT_EQ(code(byId.findNext(QStringLiteral("101"), {}).row), QStringLiteral("A2"));
    // A row a view hides, or the filter leaves out, holds a product all the same.
    ProductFinder byName(m, FindType::ProductName);
    // Row 0 is hidden, yet the find by name still hits it first.
    m.setRowHidden(0, true);
    EXPECT_EQ(code(byName.findNext(QStringLiteral("hanger"), {}).row), QStringLiteral("A1"));
    EXPECT_EQ(code(byName.findNext(QStringLiteral("hanger"), {}).row), QStringLiteral("A3"));
    m.setRowHidden(0, false);
    // The filter leaves out source row 2, yet the restarted find still reaches "A3" there.
    m.setRowFilter([](int r) { return r != 2; });
    byName.restart();
    EXPECT_EQ(code(byName.findNext(QStringLiteral("wide"), {}).row), QStringLiteral("A3"));
}

TEST_F(FindRestrictTest, ANameNotFoundIsLookedUpOnceAmongTheAlternativeNamesAndItsProductNameFound)
{
    fill({{"NP1", "Korvo Nail Plate"}, {"JH1", "Joist Hanger"}, {"JH2", "Joist Hanger"}});
    ProductFinder finder(m, FindType::ProductName);
    // The name is on no row, so the one look-up returns "Joist Hanger"; two rows hold that name,
    // and the first, JH1, is the hit.
    const ProductFinder::Result hit =
        finder.findNext(QStringLiteral("trussmaster"), lookUp(QStringLiteral("TrussMaster bracket"), QStringLiteral("Joist Hanger")));
    ASSERT_TRUE(hit.substitute);
    EXPECT_EQ(*hit.substitute, QStringLiteral("Joist Hanger"));
    EXPECT_EQ(code(hit.row), QStringLiteral("JH1"));
    EXPECT_EQ(lookUps, 1);
    // A substitute the table does not hold: one look-up, then not found.
    ProductFinder other(m, FindType::ProductName);
    lookUps = 0;
    // The look-up returns a name no row holds; the substitute gets no second look-up, and the
    // result is row -1.
    const ProductFinder::Result miss =
        other.findNext(QStringLiteral("strongtie"), lookUp(QStringLiteral("strongtie"), QStringLiteral("Gone Product")));
    EXPECT_EQ(miss.row, -1);
    EXPECT_EQ(lookUps, 1);
}

struct NoLookUpCase {
    const char *name;
    FindType type;
    const char *text;
    // When true, the test first finds "Plate" in the only row, so the search under test does not
    // start at row 0.
    bool afterAHit;  // searched again after a hit of "Plate"
};

// Lets gtest name a failing case by its name field instead of printing the struct's bytes.
void PrintTo(const NoLookUpCase &c, std::ostream *os) { *os << c.name; }

class FindNoLookUpTest : public FindRestrictTest, public ::testing::WithParamInterface<NoLookUpCase> {};

TEST_P(FindNoLookUpTest, NotFoundWithoutAskingTheAlternativeNames)
{
    fill({{"NP1", "Korvo Nail Plate"}});
    const NoLookUpCase &c = GetParam();
    ProductFinder finder(m, c.type);
    // This look-up would match c.text, because it is the text plus " bracket"; so a count of zero
    // shows the finder never asked, not that the look-up missed.
    const AlternativeLookUp known = lookUp(QString::fromLatin1(c.text) + QStringLiteral(" bracket"), QStringLiteral("Korvo Nail Plate"));
    if (c.afterAHit) {
        ASSERT_GE(finder.findNext(QStringLiteral("Plate"), known).row, 0);
    }
    const ProductFinder::Result r = finder.findNext(QString::fromLatin1(c.text), known);
    EXPECT_EQ(r.row, -1);
    EXPECT_FALSE(r.substitute);
    EXPECT_EQ(lookUps, 0);
}

// Four cases: a four-letter name, finds by code and by ID number, and a name search that does not
// start at the first row; the last lambda turns each name field into the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, FindNoLookUpTest,
                         ::testing::Values(NoLookUpCase{"four_letters", FindType::ProductName, "zzzz", false},
                                           NoLookUpCase{"by_code", FindType::ProductCode, "zzzzzzzz", false},
                                           NoLookUpCase{"by_id_number", FindType::IdNumber, "zzzzzzzz", false},
                                           NoLookUpCase{"not_from_the_first_row", FindType::ProductName, "zzzzzzzz",
                                                        true}),
                         [](const ::testing::TestParamInfo<NoLookUpCase> &info) { return std::string(info.param.name); });

TEST_F(FindRestrictTest, RestrictByCodeShowsExactlyTheRowsContainingTheTextInAnyCase)
{
    // "AB-C" has a dash between B and C and "ZZZ" lacks the text, so only rows 0 and 2 can match
    // "abc".
    fill({{"XABC1", "One"}, {"ZZZ", "Two"}, {"abc-2", "Three"}, {"AB-C", "Four"}});
    m.setRowHidden(0, true);  // hidden before, shown again because it matches
    const RestrictResult r = restrictRows(m, RestrictBy::ProductCode, QStringLiteral("abc"), {});
    EXPECT_TRUE(r.applied);
    EXPECT_EQ(r.matched, 2);
    EXPECT_EQ(shownCodes(), (QStringList{QStringLiteral("XABC1"), QStringLiteral("abc-2")}));
    // An empty box leaves the table as it is.
    EXPECT_FALSE(restrictRows(m, RestrictBy::ProductName, QString(), {}).applied);
    EXPECT_EQ(m.shownRowCount(), 2);
}

TEST_F(FindRestrictTest, RestrictByNameFallsBackOnTheAlternativeNamesAndMatchingNothingHidesEveryRow)
{
    fill({{"NP1", "Korvo Nail Plate"}, {"JH1", "Joist Hanger"}, {"JH2", "Joist Hanger"}});
    // The look-up gives the lower-case "joist hanger", and both "Joist Hanger" rows are shown, so
    // the substitute is matched in any case.
    const RestrictResult r = restrictRows(m, RestrictBy::ProductName, QStringLiteral("trussmaster"),
                                          lookUp(QStringLiteral("TrussMaster"), QStringLiteral("joist hanger")));
    ASSERT_TRUE(r.substitute);
    EXPECT_EQ(shownCodes(), (QStringList{QStringLiteral("JH1"), QStringLiteral("JH2")}));
    lookUps = 0;
    const RestrictResult none = restrictRows(m, RestrictBy::ProductName, QStringLiteral("bolt"),
                                             lookUp(QStringLiteral("bolt"), QStringLiteral("Joist Hanger")));
    // "bolt" is four letters, so there is no look-up; the restriction still applies with no match,
    // and every row is hidden.
    EXPECT_EQ(lookUps, 0);  // four letters
    EXPECT_EQ(none.matched, 0);
    EXPECT_EQ(m.shownRowCount(), 0);
}

// ---- The look-up on the database ---------------------------------------------------------------

// The small price list, on a connection of the test's own.
class AlternativeNamesDbTest : public ::testing::Test {
protected:
    // Each test builds a new database file in its own temporary folder and opens its own
    // connection to it.
    void SetUp() override
    {
        const QString path = dir.file(QStringLiteral("KorList.db"));
        kortest::createDatabase(path);
        kortest::openDatabase(conn, path);
    }
    kortest::TempFolder dir;
    db::Connection conn;
};

TEST_F(AlternativeNamesDbTest, TheLookUpTakesApostrophesPercentSignsAndUnderscoresAsTyped)
{
    // Decoys first: a look-up that took "%" or "_" as wildcards would find them.
    insertAlternativeName(conn, QStringLiteral("Decoy One"), QStringLiteral("100X plate"));
    // A look-up that read "_" as a wildcard would match "l_p" to "lXp" here; one that read "%" as
    // a wildcard would match "100%" to "100X plate", which is stored before it.
    insertAlternativeName(conn, QStringLiteral("Decoy Two"), QStringLiteral("nailXplate"));
    insertAlternativeName(conn, QStringLiteral("Korvo Nail Plate"), QStringLiteral("100% plate"));
    insertAlternativeName(conn, QStringLiteral("Stainless Nail Plate"), QStringLiteral("nail_plate"));
    insertAlternativeName(conn, QStringLiteral("Joist Hanger"), QStringLiteral("O'Brien's bracket"));
    const struct {
        const char *text;
        const char *found;  // null: none
    } cases[] = {
        {"o'brien", "Joist Hanger"}, {"100%", "Korvo Nail Plate"}, {"l_p", "Stainless Nail Plate"},
        {"X PLATE", "Decoy One"},    {"zzz", nullptr},             {"'; DROP TABLE Item; --", nullptr},
    };
    // SCOPED_TRACE names the typed text in any failure inside the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> name = lookUpAlternativeName(conn, QString::fromUtf8(c.text));
        if (c.found) {
            ASSERT_TRUE(name);
            EXPECT_EQ(*name, QString::fromUtf8(c.found));
        } else {
            EXPECT_FALSE(name);
        }
    }
    // The table "Item" still exists, so the statement-like text was matched as text and not run.
    EXPECT_TRUE(conn.tableExists(QStringLiteral("Item")));
}

TEST_F(AlternativeNamesDbTest, RowsAreStoredChangedAndDeletedByTheirKeyAndMatchedToTheCatalogueIgnoringCase)
{
    // The keys returned by the inserts are the ones the update and delete below use.
    const qint64 a = insertAlternativeName(conn, QStringLiteral("joist hanger"), QStringLiteral("TrussMaster"));
    const qint64 b = insertAlternativeName(conn, QStringLiteral("Not In Catalogue"), QStringLiteral("Ghost"));
    const qint64 c = insertAlternativeName(conn, QStringLiteral("Korvo Nail Plate"), QStringLiteral("Gang nail"));
    updateAlternativeName(conn, c, QStringLiteral("Korvo Nail Plate"), QStringLiteral("Gang-nail"));
    deleteAlternativeName(conn, b);
    const QVector<AlternativeNameRow> rows = readAlternativeNames(conn);
    ASSERT_EQ(rows.size(), 2);
    // "joist hanger" comes before "Korvo Nail Plate" only when case is ignored, since 'K' sorts
    // below 'j' in code order.
    EXPECT_EQ(rows[0].key, a);  // by product name
    EXPECT_EQ(rows[1].alternativeName, QStringLiteral("Gang-nail"));
    // Rows come back with the catalogue's spelling of the product name: "joist hanger" is read
    // back as "Joist Hanger".
    const QVector<AlternativeNameRow> matched = alternativeNamesOfCatalogue(conn);
    ASSERT_EQ(matched.size(), 2);
    QStringList names;
    for (const AlternativeNameRow &r : matched)
        names << r.productName;
    // Sorted so the check does not depend on the order of matched.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Joist Hanger"), QStringLiteral("Korvo Nail Plate")}));
}

}  // namespace
