// The table component's model on its own. Every test watches the model with Qt's model tester in
// fatal mode and with a mirror of what a view knows from the model's signals: a change the view
// is not told about, or is told about only after the model already changed, fails the test.
#include "data/Sqlite.h"
#include "table/KorTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace kor;

namespace {

// What a view holds of the model: the counts and, per shown cell, the text and colours. It is
// updated only from the model's signals, and checks at each announcement that the model has not
// changed yet.
class ViewMirror {
public:
    // The mirror takes the whole model state at construction, so it must exist before the first
    // change it is to follow; watch() in SetUp creates it on the still-empty model.
    explicit ViewMirror(KorTableModel &model) : m_(model)
    {
        takeAll();
        // In every "about to" handler the model must still match the mirror. A model that changed
        // before announcing shows up here as mismatches labelled with the announcement.
        QObject::connect(&m_, &QAbstractItemModel::modelAboutToBeReset, [this] { expectUnchanged("reset"); });
        QObject::connect(&m_, &QAbstractItemModel::modelReset, [this] {
            // resets is counted so that tests can check how many resets a sequence of calls
            // caused.
            ++resets;
            takeAll();
        });
        QObject::connect(&m_, &QAbstractItemModel::rowsAboutToBeInserted,
                         [this](const QModelIndex &, int, int) { expectUnchanged("insert"); });
        QObject::connect(&m_, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int first, int last) {
                             // Blank placeholder rows go in at `first`, then retakeFrom fills them
                             // and every row below. Example: inserting rows 2..3 into 5 rows adds
                             // 2 placeholders, rows_ becomes 7, and rows 2..6 are read again.
                             cells_.insert(cells_.begin() + first, size_t(last - first + 1), {});
                             rows_ += last - first + 1;
                             retakeFrom(first);
                         });
        QObject::connect(&m_, &QAbstractItemModel::rowsAboutToBeRemoved,
                         [this](const QModelIndex &, int, int) { expectUnchanged("remove"); });
        QObject::connect(&m_, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int last) {
                             // The end iterator is last + 1, so rows first..last inclusive go.
                             cells_.erase(cells_.begin() + first, cells_.begin() + last + 1);
                             rows_ -= last - first + 1;
                             retakeFrom(first);
                         });
        QObject::connect(&m_, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             // Only cells inside the announced rectangle are read again, and all
                             // three roles are reread whatever roles the signal lists. A cell the
                             // model changed outside the rectangle stays stale here, and
                             // expectInStep reports it later.
                             ++dataChanges;
                             for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
                                 for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
                                     cells_[size_t(r)][size_t(c)] = cell(r, c);
                         });
        // The mirror has no handling for layout signals, so the model must never emit them; any
        // emission fails the test.
        for (auto signal : {&QAbstractItemModel::layoutAboutToBeChanged, &QAbstractItemModel::layoutChanged})
            QObject::connect(&m_, signal, [] { ADD_FAILURE() << "the model announces no layout changes"; });
    }

    // The model shows exactly what its signals told the view.
    void expectInStep() const
    {
        EXPECT_EQ(m_.rowCount(), rows_);
        EXPECT_EQ(m_.columnCount(), cols_);
        // The cells are compared only when both counts match, so the loop never indexes past
        // either side.
        if (m_.rowCount() != rows_ || m_.columnCount() != cols_)
            return;
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < cols_; ++c) {
                EXPECT_EQ(cell(r, c), cells_[size_t(r)][size_t(c)]) << "cell " << r << "," << c;
            }
        }
    }

    int resets = 0;
    int dataChanges = 0;

private:
    // The defaulted == compares text and both colours. operator<< lets gtest print a mismatching
    // cell readably.
    struct Cell {
        QString text;
        QColor back, fore;
        bool operator==(const Cell &) const = default;
        friend std::ostream &operator<<(std::ostream &os, const Cell &c)
        {
            return os << '"' << c.text.toStdString() << "\" " << c.back.name().toStdString() << ' '
                      << c.fore.name().toStdString();
        }
    };

    Cell cell(int r, int c) const
    {
        const QModelIndex i = m_.index(r, c);
        // A role without data gives an invalid QVariant, whose QColor is invalid, so "no colour"
        // is a value of its own that compares unequal to any real colour.
        return {i.data(Qt::DisplayRole).toString(), i.data(Qt::BackgroundRole).value<QColor>(),
                i.data(Qt::ForegroundRole).value<QColor>()};
    }
    std::vector<Cell> row(int r) const
    {
        std::vector<Cell> cells;
        for (int c = 0; c < m_.columnCount(); ++c)
            cells.push_back(cell(r, c));
        return cells;
    }
    void takeAll()
    {
        rows_ = m_.rowCount();
        cols_ = m_.columnCount();
        cells_.clear();
        for (int r = 0; r < rows_; ++r)
            cells_.push_back(row(r));
    }
    // Rows below an insertion or a removal move, and a view repaints them (their alternate-row
    // colour follows their new place).
    void retakeFrom(int first)
    {
        // Every row from `first` to the end is read again, not only the inserted or removed ones.
        for (int r = first; r < rows_; ++r)
            cells_[size_t(r)] = row(r);
    }
    void expectUnchanged(const char *what) const
    {
        // SCOPED_TRACE labels any failure inside expectInStep with the announcement that was being
        // checked.
        SCOPED_TRACE(what);
        expectInStep();
    }

    KorTableModel &m_;
    int rows_ = 0;
    int cols_ = 0;
    std::vector<std::vector<Cell>> cells_;
};

// A model under watch: the tester and the mirror are attached before anything else happens.
class TableModelTest : public ::testing::Test {
protected:
    // A derived fixture's SetUp calls this after its own preparation, so the watchers still attach
    // to an empty model.
    void SetUp() override { watch(); }
    void watch()
    {
        // In fatal mode the first inconsistency the tester finds aborts the test. tester_ and
        // mirror are declared after m, so they are destroyed before the model they watch.
        tester_ = std::make_unique<QAbstractItemModelTester>(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        mirror = std::make_unique<ViewMirror>(m);
    }

    // Columns Code (text), Qty (number) and Price (text in currency format); one row per code.
    void fill(const QStringList &codes)
    {
        // The columns are added only on the first call, so later fill calls append rows to the
        // same three columns and keep code, qty and price valid.
        if (m.columnCountAll() == 0) {
            code = m.addColumn(QStringLiteral("Code"));
            qty = m.addColumn(QStringLiteral("Qty"), CellKind::Number);
            price = m.addColumn(QStringLiteral("Price"));
            m.setFormat(price, CellFormat::Currency);
        }
        for (const QString &c : codes) {
            // r is the source row across all rows, not the position within this call. Row 0 gets
            // Qty 1 and price "1.5"; row 2 gets 3 and "4.5".
            const int r = m.appendRow();
            m.setText(r, code, c);
            m.setNumber(r, qty, r + 1);
            m.setText(r, price, QString::number((r + 1) * 1.5));
        }
    }
    // The codes of the shown rows, top to bottom, as the view sees them.
    QStringList shownCodes() const
    {
        QStringList codes;
        // When the code column is hidden (view column -1), each shown row's code is read from
        // storage through sourceRowOf, so the list still follows view order.
        const int vc = m.viewColumnOf(code);
        for (int r = 0; r < m.rowCount(); ++r)
            codes << (vc >= 0 ? m.index(r, vc).data().toString() : m.rawText(m.sourceRowOf(r), code));
        return codes;
    }
    QStringList storedCodes() const
    {
        QStringList codes;
        // count() is every stored row, hidden or not, in stored order; rowCount() is only the
        // shown rows.
        for (int r = 0; r < m.count(); ++r)
            codes << m.rawText(r, code);
        return codes;
    }

    KorTableModel m;
    std::unique_ptr<ViewMirror> mirror;
    // These stay -1 until fill adds the columns. Tests that bind from a database set code
    // themselves.
    int code = -1, qty = -1, price = -1;

private:
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

// Empty parts are skipped, so "" gives an empty list; the "all" hiding case relies on this.
QStringList codes(const char *spaced) { return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// ---- The empty model -------------------------------------------------------------------------

TEST_F(TableModelTest, EmptyModelTakesEveryOperationQuietly)
{
    // Every call here meets a model with no rows or columns, including source row 0 and column 0,
    // neither of which exists. Each must pass quietly, with no announcement the mirror disagrees
    // with and no dataChanged.
    m.clearAllCellColours();
    m.setLook(TableLook{});
    m.setAllRowsHidden(true);
    m.removeAllRows();
    m.removeSourceRow(0);
    m.sortByColumn(0, Qt::AscendingOrder);
    m.sort(0, Qt::AscendingOrder);
    m.setRedraw(false);
    m.setRedraw(true);
    mirror->expectInStep();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 0);
    EXPECT_EQ(mirror->dataChanges, 0);
}

TEST_F(TableModelTest, ColumnsWithoutRowsTakeColoursAndSorts)
{
    // fill with no codes adds only the three columns.
    fill({});
    ASSERT_EQ(m.rowCount(), 0);
    // A model without rows has no cells to repaint: no dataChanged with invalid indexes.
    m.clearCellColours(code);
    m.clearCellColours(qty);
    m.clearAllCellColours();
    m.setColumnColours(qty, Qt::gray, QColor());
    m.setLook(TableLook{});
    m.setFormat(qty, CellFormat::WholeNumber);
    m.sortByColumn(code, Qt::DescendingOrder);
    m.setVisibleRows([](int) { return true; });
    mirror->expectInStep();
    EXPECT_EQ(mirror->dataChanges, 0);
    EXPECT_EQ(m.columnCount(), 3);
}

TEST_F(TableModelTest, EveryRowHiddenLeavesAnEmptyView)
{
    fill(codes("A B C"));
    m.setAllRowsHidden(true);
    EXPECT_EQ(m.rowCount(), 0);
    m.clearCellColours(code);
    m.clearAllCellColours();
    m.setColumnColours(code, Qt::gray, QColor());
    m.setCellColours(1, code, Qt::red, QColor());
    mirror->expectInStep();
    m.setAllRowsHidden(false);
    EXPECT_EQ(shownCodes(), codes("A B C"));
    EXPECT_EQ(m.cellBackground(1, 1, code), QColor(Qt::red));
    mirror->expectInStep();
}

// ---- Loading ---------------------------------------------------------------------------------

class TableModelLoadTest : public TableModelTest {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test when the temporary folder could not be made.
        ASSERT_TRUE(dir_.isValid());
        db.open(dir_.filePath(QStringLiteral("t.db")), QStringLiteral("table-test"), db::OpenMode::ReadWriteCreate);
        // The three rows are mixed: K-1 has NULL quantity and price, k-3 is in lower case, and
        // k-3's price is the text "POA".
        db.execScript(QStringLiteral("CREATE TABLE Item (ProductCode TEXT, NoReqd REAL, Price TEXT);"
                                     "INSERT INTO Item VALUES ('K-2', 3, '1.5');"
                                     "INSERT INTO Item VALUES ('K-1', NULL, NULL);"
                                     "INSERT INTO Item VALUES ('k-3', 12.5, 'POA');"));
        // The base SetUp runs after the database work, which does not touch the model, so the
        // watchers still see an empty model.
        TableModelTest::SetUp();
    }
    void load(const QString &sql)
    {
        db::Statement st(db, sql);
        m.bind(st, {QStringLiteral("noreqd")});
    }

    db::Connection db;

private:
    QTemporaryDir dir_;
};

TEST_F(TableModelLoadTest, BindTakesEveryRowWithColumnsKeyedByField)
{
    // The spy is attached before the load, so the single count is the bind's own notice.
    QSignalSpy structure(&m, &KorTableModel::structureChanged);
    load(QStringLiteral("SELECT ProductCode, NoReqd, Price FROM Item ORDER BY rowid"));
    mirror->expectInStep();
    EXPECT_EQ(structure.count(), 1);
    ASSERT_EQ(m.count(), 3);
    ASSERT_EQ(m.columnCountAll(), 3);
    EXPECT_EQ(m.colIndex(QStringLiteral("productcode")), 0);
    EXPECT_EQ(m.columnKind(m.colIndex(QStringLiteral("NoReqd"))), CellKind::Number);
    EXPECT_EQ(m.columnKind(m.colIndex(QStringLiteral("Price"))), CellKind::Text);
    EXPECT_EQ(m.rawText(1, 0), QStringLiteral("K-1"));
    EXPECT_EQ(m.number(1, 1), 0.0);  // NULL in a number field
    EXPECT_EQ(m.rawText(1, 2), QString());
    EXPECT_EQ(m.number(2, 1), 12.5);
}

TEST_F(TableModelLoadTest, AReadThatFailsPartWayLeavesAnEmptyTable)
{
    // The first load fills the table, so the failing load must also clear a populated one. In the
    // failing query, rows 1 and 2 stay in range. Row 3 computes (1 - 3) - 9223372036854775806 =
    // -9223372036854775808, and SQLite's abs raises an integer overflow on it.
    load(QStringLiteral("SELECT ProductCode, NoReqd FROM Item ORDER BY rowid"));
    // The third row's figure overflows: the engine fails at that step, after two rows were read.
    EXPECT_THROW(load(QStringLiteral("SELECT ProductCode, abs((1 - rowid) - 9223372036854775806) AS NoReqd "
                                     "FROM Item ORDER BY rowid")),
                 db::DbError);
    // After the throw the model holds neither the old rows nor the two read before the failure,
    // and its columns are gone too. The mirror is still in step, so the clearing was announced.
    mirror->expectInStep();
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.columnCountAll(), 0);
    EXPECT_EQ(m.rowCount(), 0);
    // A table left empty by a failed read binds normally afterwards.
    load(QStringLiteral("SELECT ProductCode FROM Item"));
    EXPECT_EQ(m.count(), 3);
    mirror->expectInStep();
}

TEST_F(TableModelLoadTest, ReloadWithDrawingOnOrOffIsOneReset)
{
    for (const bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawing on" : "drawing off");
        load(QStringLiteral("SELECT ProductCode, NoReqd FROM Item ORDER BY ProductCode"));
        m.setRowHidden(0, true);
        m.setCellColours(1, 0, Qt::red, QColor());
        // before is taken after the first load's reset, so only the reload is counted.
        const int before = mirror->resets;
        m.setRedraw(drawing);
        m.unbind();
        load(QStringLiteral("SELECT Price, ProductCode FROM Item ORDER BY rowid DESC"));
        m.setRedraw(true);
        mirror->expectInStep();
        // With drawing on, unbind and load each reset the view. With drawing off, both fold into
        // the single reset that setRedraw(true) gives. setRedraw(true) while drawing is already on
        // adds none, hence 2 against 1.
        EXPECT_EQ(mirror->resets - before, drawing ? 2 : 1);
        EXPECT_EQ(m.rowCount(), 3);  // the new rows are all shown, without the old colours
        EXPECT_EQ(m.findColumn(QStringLiteral("NoReqd")), -1);
        // The rows come in rowid DESC order, so source row 0 is k-3 (rowid 3).
        EXPECT_EQ(m.rawText(0, m.colIndex(QStringLiteral("ProductCode"))), QStringLiteral("k-3"));
        // Row 1 had been painted red before the reload. It now shows the look's alternate colour
        // for an odd view row, so per-cell colours do not survive a bind.
        EXPECT_EQ(m.cellBackground(1, 1, 0), m.look().alternateBack);
    }
}

TEST_F(TableModelLoadTest, UnbindLeavesNoRowsOrColumns)
{
    load(QStringLiteral("SELECT * FROM Item"));
    m.unbind();
    mirror->expectInStep();
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.columnCountAll(), 0);
    EXPECT_EQ(m.findColumn(QStringLiteral("Price")), -1);
}

TEST_F(TableModelLoadTest, RowsReadInStepsWaitUnseenThenJoinTheEndOfTheViewsAsTheFilterSays)
{
    // This earlier bind gives the model rows; bindColumns must drop them, as the count of 0 below
    // checks.
    load(QStringLiteral("SELECT ProductCode FROM Item"));
    db.execScript(QStringLiteral("INSERT INTO Item VALUES ('K-4', 1, '2');"));
    db::Statement st(db, QStringLiteral("SELECT ProductCode, NoReqd FROM Item ORDER BY ProductCode"));
    // bindColumns takes only the statement's columns and reads no rows; readRows fetches them
    // later in steps.
    m.bindColumns(st, {QStringLiteral("NoReqd")});
    mirror->expectInStep();
    ASSERT_EQ(m.columnCountAll(), 2);
    EXPECT_EQ(m.columnKind(1), CellKind::Number);
    EXPECT_EQ(m.count(), 0);
    // code is set by hand because fill is not used here, so shownCodes reads column 0.
    code = 0;

    // Read rows wait: no view sees them, but their cells can be read and set.
    EXPECT_TRUE(m.readRows(st, 2));
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.waitingRows(), 2);
    EXPECT_EQ(m.rowCount(), 0);
    // SQLite's default binary ordering puts upper-case letters before lower-case ones, so the full
    // order is K-1, K-2, K-4, k-3. The waiting rows are addressed by source index past count().
    EXPECT_EQ(m.rawText(1, 0), QStringLiteral("K-2"));
    m.setNumber(1, 1, 7);
    mirror->expectInStep();
    const int resets = mirror->resets;
    m.showWaitingRows(1);
    mirror->expectInStep();
    EXPECT_EQ(shownCodes(), codes("K-1"));
    EXPECT_EQ(m.waitingRows(), 1);

    // With a row filter on, the rows that join are tested by it.
    m.setRowFilter([this](int r) { return m.rawText(r, 0) != QStringLiteral("K-1"); });
    EXPECT_TRUE(shownCodes().isEmpty());
    // Only two rows were left, so the read returns false although up to 10 were allowed, and the
    // waiting rows grow to 3.
    EXPECT_FALSE(m.readRows(st, 10));  // the statement ends
    EXPECT_EQ(m.waitingRows(), 3);
    // The rule passed here decides the joining rows, and the filter still applies. K-4, which the
    // rule rejects, is marked as filtered out (source row 2), not hidden, so clearRowFilter later
    // brings it back. Row 1's edited number 7 survives the join.
    m.showWaitingRows(3, [this](int r) { return m.rawText(r, 0) != QStringLiteral("K-4"); });
    mirror->expectInStep();
    EXPECT_EQ(shownCodes(), codes("K-2 k-3"));
    EXPECT_TRUE(m.isRowFilteredOut(2));
    EXPECT_EQ(m.number(1, 1), 7.0);
    EXPECT_EQ(mirror->resets - resets, 1);  // the filter's; the rows were inserted
    m.clearRowFilter();
    // Clearing the filter shows every stored row in source order: K-1, dropped by the filter, and
    // K-4, dropped by the rule.
    EXPECT_EQ(shownCodes(), codes("K-1 K-2 K-4 k-3"));
    mirror->expectInStep();
}

// A look-up of a column the table lacks is a fault: it stops the program and names the key, in
// release builds too, instead of handing back an index that reads outside the columns.
TEST(TableModelColumnsDeathTest, AnUnknownKeyStopsWithItsName)
{
    // The "threadsafe" style runs the death test in a freshly started process, so threads already
    // running in this one do not disturb the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    KorTableModel m;
    m.addColumn(QStringLiteral("ProductCode"));
    EXPECT_EQ(m.colIndex(QStringLiteral("productcode")), 0);
    EXPECT_EQ(m.findColumn(QStringLiteral("ItemId")), -1);
    // The death message must match the regular expression and carry the unknown key's name; the
    // cast discards the index that never comes.
    EXPECT_DEATH(static_cast<void>(m.colIndex(QStringLiteral("ItemId"))), "no column \"ItemId\"");
}

// ---- Hiding rows -----------------------------------------------------------------------------

struct HideCase {
    const char *name;
    std::function<void(KorTableModel &)> hide;
    // Empty for the case that hides every row.
    const char *shown;  // codes of the shown rows, top to bottom
};

// With PrintTo, gtest prints a case by its name instead of by its bytes.
void PrintTo(const HideCase &c, std::ostream *os) { *os << c.name; }

class TableModelHideTest : public TableModelTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(TableModelHideTest, ShowsTheRowsLeftInSourceOrder)
{
    fill(codes("A B C D E"));
    for (const bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawing on" : "drawing off");
        // Each pass first shows all rows again, so the second pass starts from the same state as
        // the first.
        m.setAllRowsHidden(false);
        m.setRedraw(drawing);
        GetParam().hide(m);
        m.setRedraw(true);
        mirror->expectInStep();
        EXPECT_EQ(shownCodes(), codes(GetParam().shown));
        for (int r = 0; r < m.count(); ++r) {
            // viewRowOf and sourceRowOf must be inverse for shown rows, and hidden rows must have
            // no view row.
            const int vr = m.viewRowOf(r);
            EXPECT_EQ(vr < 0, m.isRowHidden(r));
            if (vr >= 0) {
                EXPECT_EQ(m.sourceRowOf(vr), r);
            }
        }
        EXPECT_EQ(m.shownRowCount(), m.rowCount());
        // One past the last view row maps to -1, not to a stored row.
        EXPECT_EQ(m.sourceRowOf(m.rowCount()), -1);
    }
}

// The lambda names each instance after its case; gtest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableModelHideTest,
    ::testing::Values(HideCase{"one", [](KorTableModel &m) { m.setRowHidden(1, true); }, "A C D E"},
                      HideCase{"first_and_last",
                               [](KorTableModel &m) {
                                   m.setRowHidden(0, true);
                                   m.setRowHidden(4, true);
                               },
                               "B C D"},
                      HideCase{"hidden_then_shown",
                               [](KorTableModel &m) {
                                   m.setRowHidden(2, true);
                                   m.setRowHidden(2, false);
                               },
                               "A B C D E"},
                      HideCase{"same_state_twice",
                               [](KorTableModel &m) {
                                   m.setRowHidden(3, true);
                                   m.setRowHidden(3, true);
                               },
                               "A B C E"},
                      HideCase{"out_of_range", [](KorTableModel &m) { m.setRowHidden(9, true); }, "A B C D E"},
                      HideCase{"all", [](KorTableModel &m) { m.setAllRowsHidden(true); }, ""},
                      HideCase{"by_rule", [](KorTableModel &m) { m.setVisibleRows([](int r) { return r % 2 == 0; }); },
                               "A C E"},
                      HideCase{"filter_narrows_the_view",
                               [](KorTableModel &m) {
                                   m.setVisibleRows([](int r) { return r % 2 == 0; });
                                   // The visibility rule keeps rows 0, 2 and 4 (A, C, E), and the
                                   // filter then drops row 2, leaving A and E.
                                   m.setRowFilter([](int r) { return r != 2; });
                               },
                               "A E"},
                      HideCase{"view_changes_under_the_filter",
                               [](KorTableModel &m) {
                                   // The filter keeps rows 0..2. After everything is hidden, rows
                                   // 1 and 4 are shown, but only row 1 (B) passes the filter.
                                   m.setRowFilter([](int r) { return r < 3; });
                                   m.setAllRowsHidden(true);
                                   m.setRowHidden(1, false);
                                   m.setRowHidden(4, false);
                               },
                               "B"},
                      HideCase{"filter_removed",
                               [](KorTableModel &m) {
                                   m.setRowHidden(3, true);
                                   m.setRowFilter([](int r) { return r == 0; });
                                   // Removing the filter brings back only what it dropped; row 3
                                   // stays hidden.
                                   m.clearRowFilter();
                               },
                               "A B C E"}),
    [](const ::testing::TestParamInfo<HideCase> &info) { return std::string(info.param.name); });

// ---- Columns: hiding, moving, order ----------------------------------------------------------

TEST_F(TableModelTest, ColumnsHideMoveAndTakeAnOrder)
{
    fill(codes("A B"));
    m.setHeading(price, QStringLiteral("List\r\nPrice\r\n"));
    // The CR LF breaks become \n and the trailing break is dropped; the accessible text joins the
    // lines with a space.
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("List\nPrice"));
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::AccessibleTextRole).toString(), QStringLiteral("List Price"));

    m.setColumnHidden(code, true);
    EXPECT_EQ(m.shownColumns(), (QVector<int>{qty, price}));
    EXPECT_EQ(m.viewColumnOf(code), -1);
    m.setHeading(code, QStringLiteral("Code"));  // hidden: no header signal
    m.setHeadingUnderlined(price, true);
    // With Code hidden, view column 1 is Price.
    EXPECT_TRUE(m.headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().underline());
    mirror->expectInStep();

    m.moveColumn(price, 0);
    // The column order includes hidden columns. Moving Price to 0 from Code, Qty, Price gives
    // Price, Code, Qty.
    EXPECT_EQ(m.columnOrder(), (QVector<int>{price, code, qty}));
    EXPECT_EQ(m.columnPosition(price), 0);
    EXPECT_EQ(m.sourceColumnOf(0), price);
    m.moveColumn(price, 0);  // already there
    // A position past the end puts the column last.
    m.moveColumn(code, 99);  // to the end
    EXPECT_EQ(m.columnOrder(), (QVector<int>{price, qty, code}));
    mirror->expectInStep();

    m.setColumnHidden(code, false);
    m.setColumnOrder({qty});  // the others keep their relative places after it
    EXPECT_EQ(m.columnOrder(), (QVector<int>{qty, price, code}));
    EXPECT_EQ(m.viewColumnOf(code), 2);
    // A new column goes to the end of the order, and its numbers start at 0 for the existing rows.
    const int extra = m.addColumn(QStringLiteral("Extra"), CellKind::Number);
    EXPECT_EQ(m.viewColumnOf(extra), 3);
    EXPECT_EQ(m.number(1, extra), 0.0);
    mirror->expectInStep();
}

TEST_F(TableModelTest, FormatsAndAlignmentReachTheView)
{
    fill(codes("A"));
    m.setNumber(0, qty, 2.5);
    m.setFormat(qty, CellFormat::WholeNumber);
    EXPECT_EQ(m.index(0, 1).data().toString(), QStringLiteral("2"));
    m.setAlignment(qty, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(m.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    m.setFormat(qty, CellFormat::OneDecimal);
    mirror->expectInStep();
    // The mirror is in step after the format change, so the new text was announced.
    EXPECT_EQ(m.index(0, 1).data().toString(), QStringLiteral("2.5"));
}

// ---- Sorting: the stored rows in a new order ---------------------------------------------------

struct SortCase {
    const char *name;
    int column;  // 0 Code, 1 Qty, 2 Price
    Qt::SortOrder order;
    const char *expected;
};

void PrintTo(const SortCase &c, std::ostream *os) { *os << c.name; }

class TableModelSortTest : public TableModelTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(TableModelSortTest, PutsTheStoredRowsInOrder)
{
    fill(codes("b A c a B"));
    const double quantities[] = {3, 1, 2, 1, 5};
    // The stored rows become b(3, "10"), A(1, "9.5"), c(2, "100"), a(1, "POA") and B(5, "-1").
    // Price is the currency-formatted text column from fill.
    const char *prices[] = {"10", "9.5", "100", "POA", "-1"};
    for (int r = 0; r < 5; ++r) {
        m.setNumber(r, qty, quantities[r]);
        m.setText(r, price, QString::fromLatin1(prices[r]));
    }
    // cols maps the case's 0..2 to the fixture's column indexes.
    const int cols[] = {code, qty, price};
    m.sortByColumn(cols[GetParam().column], GetParam().order);
    mirror->expectInStep();
    EXPECT_EQ(storedCodes(), codes(GetParam().expected));
    // After sorting, the view shows the rows in their new stored order.
    EXPECT_EQ(shownCodes(), codes(GetParam().expected));
}

// Texts compare without case, numbers by value, texts of a formatted column by their numeric
// value ("POA" counts as 0); equal keys keep their order, in either direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableModelSortTest,
    ::testing::Values(SortCase{"text_up", 0, Qt::AscendingOrder, "A a b B c"},
                      SortCase{"text_down", 0, Qt::DescendingOrder, "c b B A a"},
                      SortCase{"number_up", 1, Qt::AscendingOrder, "A a c b B"},
                      SortCase{"number_down", 1, Qt::DescendingOrder, "B b c A a"},
                      SortCase{"numeric_text_up", 2, Qt::AscendingOrder, "B a A b c"},
                      SortCase{"numeric_text_down", 2, Qt::DescendingOrder, "c b A a B"}),
    [](const ::testing::TestParamInfo<SortCase> &info) { return std::string(info.param.name); });

TEST_F(TableModelTest, SortedRowsTakeTheirHiddenStateAndColoursAlong)
{
    fill(codes("C A B"));
    // Stored rows 0..2 are C, A, B here.
    m.setRowHidden(0, true);                   // C
    m.setCellColours(2, code, Qt::red, Qt::white);  // B
    m.sortByColumn(code, Qt::AscendingOrder);
    mirror->expectInStep();
    EXPECT_EQ(storedCodes(), codes("A B C"));
    EXPECT_EQ(shownCodes(), codes("A B"));
    EXPECT_TRUE(m.isRowHidden(2));
    EXPECT_EQ(m.cellBackground(1, 1, code), QColor(Qt::red));
    EXPECT_EQ(m.cellForeground(1, code), QColor(Qt::white));
    // C moves to stored row 2 still hidden, and B to row 1 with its red on white. A at view row 0
    // shows the look's plain background.
    EXPECT_EQ(m.cellBackground(0, 0, code), m.look().textBack);
}

TEST_F(TableModelTest, TheRowFilterGoesAlongWithSortedRowsAndAppendedRowsAndAwayWithANewBind)
{
    fill(codes("C A B D"));
    // The filter drops A; D is also hidden by hand, and after sorting to A B C D only B and C
    // show.
    m.setRowFilter([this](int r) { return m.rawText(r, code) != QLatin1String("A"); });
    m.setRowHidden(3, true);  // D
    m.sortByColumn(code, Qt::AscendingOrder);
    mirror->expectInStep();
    EXPECT_EQ(shownCodes(), codes("B C"));
    EXPECT_TRUE(m.isRowFilteredOut(0));
    // A row dropped by the filter reports hidden, but only a row hidden by hand (D, now row 3)
    // reports filtered out as false.
    EXPECT_TRUE(m.isRowHidden(0));   // filtered out counts as not shown
    EXPECT_FALSE(m.isRowFilteredOut(3));
    EXPECT_TRUE(m.isRowHidden(3));
    fill(codes("E"));  // a new row shows until the filter is applied again
    mirror->expectInStep();
    EXPECT_EQ(shownCodes(), codes("B C E"));
    // unbind drops the columns too, so the next fill adds them again, and the filter goes with
    // them.
    m.unbind();
    fill(codes("A"));
    EXPECT_FALSE(m.hasRowFilter());
    EXPECT_EQ(shownCodes(), codes("A"));
}

TEST_F(TableModelTest, MarkedCellsOfAColumnTakeTheirColoursAndTheOthersLoseTheirs)
{
    fill(codes("A B C"));
    m.setCellColours(0, qty, Qt::green, QColor());
    m.setCellColours(1, code, Qt::green, QColor());
    // Rows 1 and 2 of Qty take red on white. Row 0 loses its own green because it does not match,
    // while Code's colours stay untouched.
    m.markCells(qty, [](int r) { return r > 0; }, Qt::red, Qt::white);
    mirror->expectInStep();
    EXPECT_EQ(m.cellBackground(0, 0, qty), m.look().textBack);
    EXPECT_EQ(m.cellBackground(2, 2, qty), QColor(Qt::red));
    EXPECT_EQ(m.cellForeground(1, qty), QColor(Qt::white));
    EXPECT_EQ(m.cellBackground(1, 1, code), QColor(Qt::green));  // another column keeps its own
    // A predicate that matches nothing clears every own colour of the column.
    m.markCells(qty, [](int) { return false; }, Qt::red, Qt::white);
    mirror->expectInStep();
    EXPECT_EQ(m.cellBackground(2, 0, qty), m.look().textBack);
}

TEST_F(TableModelTest, ViewSortUsesTheViewColumnAndReorderTakesAnyOrder)
{
    fill(codes("A B C"));
    m.setColumnHidden(code, true);
    // Quantities are 1, 2, 3 for A, B, C, so descending Qty gives C B A.
    m.sort(0, Qt::DescendingOrder);  // view column 0 is Qty
    mirror->expectInStep();
    EXPECT_EQ(storedCodes(), codes("C B A"));
    // New stored row i is old row order[i]: old rows 1, 2, 0 of C B A give B A C.
    m.reorderRows({1, 2, 0});
    EXPECT_EQ(storedCodes(), codes("B A C"));
    m.reorderRows({0, 1});  // not a full order: ignored
    EXPECT_EQ(storedCodes(), codes("B A C"));
    m.sort(7, Qt::AscendingOrder);  // no such column: ignored
    mirror->expectInStep();
}

// ---- Colouring ---------------------------------------------------------------------------------

TEST_F(TableModelTest, CellColoursOverColumnColoursOverAlternateRows)
{
    fill(codes("A B C"));
    TableLook look;
    look.textBack = Qt::white;
    look.alternateBack = Qt::lightGray;
    look.textFore = Qt::black;
    m.setLook(look);
    // View row 1 is odd, so it takes the alternate background when no other colour applies.
    EXPECT_EQ(m.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
    m.setColumnColours(qty, Qt::yellow, Qt::blue);
    m.setCellColours(1, qty, Qt::red, QColor());
    m.setCellColours(2, code, QColor(), Qt::green);
    mirror->expectInStep();
    EXPECT_EQ(m.cellBackground(0, 0, qty), QColor(Qt::yellow));
    EXPECT_EQ(m.cellBackground(1, 1, qty), QColor(Qt::red));
    EXPECT_EQ(m.cellForeground(1, qty), QColor(Qt::blue));
    EXPECT_EQ(m.cellForeground(2, code), QColor(Qt::green));
    // View row 2 is even, so Code's background there falls back to the look's textBack, white.
    EXPECT_EQ(m.cellBackground(2, 2, code), QColor(Qt::white));

    m.clearCellColours(qty);
    mirror->expectInStep();
    EXPECT_EQ(m.cellBackground(1, 1, qty), QColor(Qt::yellow));
    EXPECT_EQ(m.cellForeground(2, code), QColor(Qt::green));  // another column keeps its colours
    m.setCellColours(2, code, QColor(), QColor());  // no colour: the setting goes
    // With its own colour gone, the foreground falls back to the look's textFore.
    EXPECT_EQ(m.cellForeground(2, code), QColor(Qt::black));
    m.setCellColours(0, price, Qt::red, Qt::red);
    m.clearAllCellColours();
    m.setColumnColours(qty, QColor(), QColor());
    mirror->expectInStep();
    EXPECT_EQ(m.cellBackground(0, 0, price), QColor(Qt::white));
    // Invalid colours remove the column's colours, so odd view row 1 returns to the alternate
    // background.
    EXPECT_EQ(m.cellBackground(1, 1, qty), QColor(Qt::lightGray));
}

TEST_F(TableModelTest, ColoursOfHiddenColumnsAndRowsWaitForThem)
{
    fill(codes("A B"));
    m.setColumnHidden(price, true);
    m.setRowHidden(0, true);
    m.setCellColours(0, code, Qt::red, QColor());
    m.setCellColours(1, price, Qt::red, QColor());
    m.setColumnColours(price, Qt::gray, QColor());
    // Clearing drops the red of price's cell but keeps the column's gray, which shows once the
    // column is visible.
    m.clearCellColours(price);
    mirror->expectInStep();
    m.setColumnHidden(price, false);
    m.setRowHidden(0, false);
    mirror->expectInStep();
    EXPECT_EQ(m.cellBackground(0, 0, code), QColor(Qt::red));
    EXPECT_EQ(m.cellBackground(1, 1, price), QColor(Qt::gray));
}

// ---- Removing rows -------------------------------------------------------------------------------

TEST_F(TableModelTest, RemovedRowsTakeTheirColoursAndLaterRowsMoveUp)
{
    fill(codes("A B C D"));
    m.setCellColours(3, code, Qt::red, QColor());
    m.setRowHidden(1, true);
    // D moves up to source row 2 and keeps its red; since B is hidden, its view row is found
    // through viewRowOf.
    m.removeSourceRow(2);  // shown
    mirror->expectInStep();
    EXPECT_EQ(storedCodes(), codes("A B D"));
    EXPECT_EQ(m.cellBackground(2, m.viewRowOf(2), code), QColor(Qt::red));
    m.removeSourceRow(1);  // hidden
    mirror->expectInStep();
    EXPECT_EQ(shownCodes(), codes("A D"));
    // With B removed as well, D is source row 1 and view row 1.
    EXPECT_EQ(m.cellBackground(1, 1, code), QColor(Qt::red));
    // A negative row and row 2, past the end once count is 2, are both ignored.
    m.removeSourceRow(-1);
    m.removeSourceRow(2);
    EXPECT_EQ(m.count(), 2);
    m.removeAllRows();
    mirror->expectInStep();
    EXPECT_EQ(m.count(), 0);
    // removeAllRows keeps the columns, unlike unbind.
    EXPECT_EQ(m.columnCountAll(), 3);
    fill(codes("E"));
    mirror->expectInStep();
    // A row appended after removeAllRows takes no colours left over from the removed rows.
    EXPECT_EQ(m.cellBackground(0, 0, code), m.look().textBack);
}

// ---- Drawing off: one reset for a batch ------------------------------------------------------------

TEST_F(TableModelTest, ABatchWithDrawingOffIsOneResetAndOneStructureNotice)
{
    fill(codes("A B C"));
    QSignalSpy structure(&m, &KorTableModel::structureChanged);
    const int resets = mirror->resets;
    m.setRedraw(false);
    // A second setRedraw(false) does not nest: one setRedraw(true) turns drawing back on.
    m.setRedraw(false);
    EXPECT_FALSE(m.redraw());
    m.appendRow();
    m.setText(3, code, QStringLiteral("D"));
    m.setRowHidden(0, true);
    m.removeSourceRow(1);
    m.setCellColours(0, qty, Qt::red, QColor());
    m.setColumnColours(price, Qt::gray, QColor());
    m.setHeading(code, QStringLiteral("Code"));
    m.sortByColumn(code, Qt::DescendingOrder);
    m.setRedraw(true);
    mirror->expectInStep();
    EXPECT_EQ(mirror->resets - resets, 1);
    EXPECT_EQ(structure.count(), 1);
    // The batch leaves A, C, D; sorted descending they are D C A, and A, hidden, drops out of the
    // view.
    EXPECT_EQ(shownCodes(), codes("D C"));

    // Cell edits alone: the view reloads, without a structure notice.
    m.setRedraw(false);
    m.setText(0, code, QStringLiteral("Z"));
    m.setRedraw(true);
    mirror->expectInStep();
    EXPECT_EQ(structure.count(), 1);
}

TEST_F(TableModelTest, AppendedRowsReachTheViewOneByOne)
{
    fill(codes("A"));
    m.setRowHidden(0, true);
    const int resets = mirror->resets;
    fill(codes("B C"));
    mirror->expectInStep();
    // Rows appended after a hidden row reach the view as inserts, with no reset.
    EXPECT_EQ(mirror->resets, resets);
    EXPECT_EQ(shownCodes(), codes("B C"));
}

// ---- Cells, texts and formats (owner-drawn texts included) -----------------------------------------

TEST_F(TableModelTest, HiddenRowsColumnsAndReorder)
{
    // These locals shadow the fixture's code and qty, so shownCodes and storedCodes would not see
    // these columns.
    const int code = m.addColumn(QStringLiteral("Code"));
    const int qty = m.addColumn(QStringLiteral("Qty"), CellKind::Number);
    m.setFormat(qty, CellFormat::WholeNumber);
    for (const char *c : {"B", "A", "C"}) {
        const int r = m.appendRow();
        m.setText(r, code, QString::fromLatin1(c));
        m.setNumber(r, qty, r + 0.5);
    }
    EXPECT_EQ(m.cellText(0, qty), QStringLiteral("0"));  // 0.5 -> 0
    EXPECT_EQ(m.cellText(1, qty), QStringLiteral("2"));  // 1.5 -> 2
    m.setRowHidden(1, true);
    EXPECT_EQ(m.rowCount(), 2);
    // With source row 1 (A) hidden, view row 1 is source row 2 (C).
    EXPECT_EQ(m.sourceRowOf(1), 2);
    m.setCellColours(2, code, Qt::red, Qt::white);
    m.sortByColumn(code, Qt::AscendingOrder);
    EXPECT_EQ(m.rawText(0, code), QStringLiteral("A"));
    EXPECT_TRUE(m.isRowHidden(0));  // the hidden row moved with its data
    // C keeps its red after moving to stored row 2, whatever its view row is.
    EXPECT_EQ(m.cellBackground(2, 0, code), QColor(Qt::red));
    m.setColumnHidden(code, true);
    EXPECT_EQ(m.columnCount(), 1);
    EXPECT_EQ(m.sourceColumnOf(0), qty);
    m.moveColumn(qty, 0);
    EXPECT_EQ(m.columnPosition(qty), 0);
    // findRow searches stored rows by column, whether the column is shown or not.
    EXPECT_EQ(m.findRow(code, QStringLiteral("C")), 2);
    mirror->expectInStep();
}

TEST_F(TableModelTest, OwnerDrawnTextsAndFormats)
{
    // The model's own locale decides the currency sign and digit grouping.
    m.setLocale(QLocale(QLocale::English, QLocale::Australia));
    const int price = m.addColumn(QStringLiteral("Price"), CellKind::Number);
    const int pct = m.addColumn(QStringLiteral("Pct"), CellKind::Number);
    const int stock = m.addColumn(QStringLiteral("Stock"), CellKind::Number);
    m.setFormat(price, CellFormat::Currency);
    m.setFormat(pct, CellFormat::OneDecimal);
    // No number was set for Stock, and BlankZero shows that 0 as an empty text.
    m.setFormat(stock, CellFormat::BlankZero);
    const int r = m.appendRow();
    m.setNumber(r, price, 1234.5);
    m.setNumber(r, pct, 46.666);
    EXPECT_EQ(m.cellText(r, price), QStringLiteral("$1,234.50"));
    EXPECT_EQ(m.cellText(r, pct), QStringLiteral("46.7"));
    EXPECT_EQ(m.cellText(r, stock), QString());
    // The callback gets the row, the column and the text; returning true replaces the shown text,
    // and false leaves the formatted text as it is.
    m.setOwnerText([price](int, int c, QString &t) {
        if (c != price)
            return false;
        t = QStringLiteral("POA");
        return true;
    });
    EXPECT_EQ(m.cellText(r, price), QStringLiteral("POA"));
    mirror->expectInStep();
}

TEST_F(TableModelTest, FindRowByTextOrValue)
{
    fill(codes("A B A"));
    EXPECT_EQ(m.findRow(code, QStringLiteral("A")), 0);
    EXPECT_EQ(m.findRow(code, QStringLiteral("A"), 1), 2);
    // The text comparison is case-sensitive.
    EXPECT_EQ(m.findRow(code, QStringLiteral("a")), -1);
    EXPECT_EQ(m.findRow(qty, 2.0), 1);
    // Quantities are 1, 2, 3. A text look-up in a number column compares by value, so " 3" with
    // its leading space finds row 2.
    EXPECT_EQ(m.findRow(qty, QStringLiteral(" 3")), 2);
    EXPECT_EQ(m.findRow(price, 3.0), 1);  // "3" kept as text
    EXPECT_EQ(m.findRow(qty, 9.0), -1);
}

}  // namespace
