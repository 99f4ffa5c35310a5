// The filter of a product table on a model of its own: the columns it searches, the alternative
// names, typing more and deleting back, and how it narrows a view without touching it.
#include "find/RowFilter.h"
#include "table/KorTableModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace kor;

namespace {

class RowFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *key : {"ProductCode", "IDNumber", "ProductName", "Article&Size", "Category"})
            m.addColumn(QString::fromLatin1(key));
        m.addColumn(QStringLiteral("ItemID"), CellKind::Number);
        add("NP0410", "0410", "Korvo Nail Plate", "40 x 100", "Plates");
        add("JH4590", "4590", "Joist Hanger", "45 x 90", "Hangers");
        add("JH45140", "45140", "Joist Hanger", "45 x 140 wide", "Hangers");
        add("SS-1", "9001", "Stainless Strap", "1 m", "Straps");
        filter.setAlternativeNames({{0, QStringLiteral("Joist Hanger"), QStringLiteral("TrussMaster")},
                                    {0, QStringLiteral("Korvo Nail Plate"), QStringLiteral("Gang Nail")}});
    }
    void add(const char *code, const char *id, const char *name, const char *article, const char *category)
    {
        const int r = m.appendRow();
        m.setText(r, m.colIndex(QStringLiteral("ProductCode")), QString::fromLatin1(code));
        m.setText(r, m.colIndex(QStringLiteral("IDNumber")), QString::fromLatin1(id));
        m.setText(r, m.colIndex(QStringLiteral("ProductName")), QString::fromLatin1(name));
        m.setText(r, m.colIndex(QStringLiteral("Article&Size")), QString::fromLatin1(article));
        m.setText(r, m.colIndex(QStringLiteral("Category")), QString::fromLatin1(category));
        m.setNumber(r, m.colIndex(QStringLiteral("ItemID")), 7000 + r);
    }
    QString shown() const
    {
        QStringList codes;
        for (int vr = 0; vr < m.shownRowCount(); ++vr)
            codes << m.rawText(m.sourceRowOf(vr), m.colIndex(QStringLiteral("ProductCode")));
        return codes.join(QLatin1Char(' '));
    }

    KorTableModel m;
    QAbstractItemModelTester tester{&m, QAbstractItemModelTester::FailureReportingMode::Fatal};
    RowFilter filter{m};
};

TEST_F(RowFilterTest, KeepsTheRowsWhoseCodeIdNumberNameArticleOrAlternativeNameHoldsTheText)
{
    const struct {
        const char *text;
        const char *shown;
    } cases[] = {
        {"jh45", "JH4590 JH45140"},          // code, any case
        {"9001", "SS-1"},                     // ID number
        {"strap", "SS-1"},                    // name
        {"140 WIDE", "JH45140"},              // article and size
        {"trussm", "JH4590 JH45140"},         // an alternative name of the name
        {"gang", "NP0410"},                   //
        {"plates", ""},                       // the category is not searched
        {"7001", ""},                         // nor the item's key
        {"19", ""},                           // nor across two fields ("SS-1", "9001")
        {"", "NP0410 JH4590 JH45140 SS-1"},  // an empty box shows the view again
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        filter.apply(QString::fromLatin1(c.text));
        EXPECT_EQ(shown(), QString::fromLatin1(c.shown));
    }
    EXPECT_FALSE(m.hasRowFilter());
}

TEST_F(RowFilterTest, TypingOnAndDeletingBackGiveWhatTheTextAloneGives)
{
    const struct {
        const char *text;
        const char *shown;
    } steps[] = {{"4", "NP0410 JH4590 JH45140"}, {"45", "JH4590 JH45140"}, {"451", "JH45140"},
                 {"45", "JH4590 JH45140"},       {"4", "NP0410 JH4590 JH45140"}, {"s", "JH4590 JH45140 SS-1"},
                 {"str", "SS-1"}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.text);
        filter.apply(QString::fromLatin1(s.text));
        QStringList expected = QString::fromLatin1(s.shown).split(QLatin1Char(' '));
        QStringList got = shown().split(QLatin1Char(' '));
        expected.sort();
        got.sort();
        EXPECT_EQ(got, expected);
    }
}

TEST_F(RowFilterTest, NarrowsTheViewWithoutChangingItAndComesBackAfterTheRowsAreReadAgain)
{
    m.setRowHidden(1, true);  // a view hid JH4590
    filter.apply(QStringLiteral("jh"));
    EXPECT_EQ(shown(), QStringLiteral("JH45140"));
    EXPECT_FALSE(m.isRowFilteredOut(1));  // it is the view's row, not the filter's
    m.setRowHidden(1, false);             // the view changes under the filter
    EXPECT_EQ(shown(), QStringLiteral("JH4590 JH45140"));
    filter.apply(QString());
    EXPECT_EQ(shown(), QStringLiteral("NP0410 JH4590 JH45140 SS-1"));

    // A typed ID number counts from the next keystroke on.
    filter.apply(QStringLiteral("k-7"));
    EXPECT_EQ(shown(), QString());
    m.setText(3, m.colIndex(QStringLiteral("IDNumber")), QStringLiteral("K-77"));
    filter.apply(QStringLiteral("k-77"));
    EXPECT_EQ(shown(), QStringLiteral("SS-1"));
    filter.apply(QString());

    // Rows read again: the text applies to them once the owner says so.
    filter.apply(QStringLiteral("strap"));
    m.removeAllRows();
    add("SS-2", "9002", "Stainless Strap", "2 m", "Straps");
    add("NP0615", "0615", "Korvo Nail Plate", "60 x 150", "Plates");
    m.clearRowFilter();
    filter.reapply();
    EXPECT_EQ(shown(), QStringLiteral("SS-2"));
    EXPECT_EQ(filter.text(), QStringLiteral("strap"));
}

}  // namespace
