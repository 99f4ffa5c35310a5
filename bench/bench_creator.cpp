// The sales order creator on a generated catalogue of 50,000 items.
//
//   Open      opening the creator: its connection and change scope, the product query and the
//             table's first rows, until the first screen of rows is painted ("first rows"); then
//             on until every row is read and painted ("all rows"). Timed side by side, in the same
//             run, with the sqlcipher shell running the same query (key, query, rows written to
//             /dev/null): its first 50 rows against the first rows (limit: at most 2x the shell),
//             all its rows against all rows (limit: at most 1.5x the shell).
//   Basis     a Price Basis switch (List <-> Retail 1, both shown and locked). Limit: 50 ms median.
//   View      a view switch (all products <-> ordered products, 200 rows ordered). Limit: 50 ms.
//   Sort      a sort command (name <-> code), which reloads the table. Limit: 50 ms median.
//   Memory    resident memory with the table loaded. Limit: 200 MB.
//   Edit      a cost discount typed into the table, from Enter to the repainted row with its
//             dependent prices, the items sharing its code and the journalled write. Limit: one
//             60 Hz frame (16.7 ms) median.
//   Save/Undo Save Price Changes and Undo Price Changes with 1,000 pending edits, the reload
//             included. Limit: 1.5x the creator's open in the same run.
//   Stock     opening stock control on the open creator (its level of the change scope, the
//             query, the table, the warnings and the first paint), and a switch of its views
//             (all products <-> favourites of 100 products, each read again). Limit: 1.5x the
//             creator's open in the same run.
//   Warnings  the stock warnings pass over every row, switched on and off, with the repaint.
//             Limit: 50 ms median.
//   Filter    one keystroke in the product table's filter box (typing a code on and deleting it
//             back), the filtering and the repaint. Limit: 50 ms, the slowest keystroke. Entering
//             the box (Ctrl+Shift+F) prepares the rows once after a load; that time is shown too.
//
// Every timing includes the repaint of the table. The database key reaches the shell on its
// standard input at run time; it is never stored.
#include "BenchCounts.h"
#include "BenchSupport.h"
#include "creator/ItemStore.h"
#include "creator/ProductTable.h"
#include "creator/ui/frmOrderCreator.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "data/Sqlite.h"
#include "find/ui/FilterBox.h"
#include "gui/Dialogs.h"
#include "orders/CurrentOrder.h"
#include "pricing/PriceBasis.h"
#include "stock/ui/frmStockControl.h"
#include "table/ui/KorTableView.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kItems = korbench::itemCount(50000);

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/korcreator-bench-XXXXXX"));
    return dir;
}

QString databaseFile() { return workFolder().filePath(QStringLiteral("KorList.db")); }

void createDatabase()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    korbench::createPriceList(databaseFile(), QStringLiteral(KOR_SOURCE_DIR "/db/schema.sql"), kItems);
}

// The shell: key, the creator's query, rows to /dev/null. Seconds of wall time.
double shellQuerySeconds()
{
    return korbench::shellSeconds(databaseFile(),
                                  kor::creator::productQuery(kor::creator::sortClause(kor::creator::SortByName)));
}

// The same, printing the query's first 50 rows.
double shellFirstRowsSeconds()
{
    QString query = kor::creator::productQuery(kor::creator::sortClause(kor::creator::SortByName));
    query.chop(1);  // the sort clause's ";"
    return korbench::shellSeconds(databaseFile(), query + QStringLiteral(" LIMIT 50"));
}

void settle(kor::frmOrderCreator *c)
{
    c->productTable()->viewport()->repaint();
    QCoreApplication::processEvents();
}

using korbench::median;

struct Figures {
    std::vector<double> firstRows, shellFirstRows, longestTurn, open, shell, basis, view, sort, scroll, edit, save, undo;
    std::vector<double> stockOpen, stockView, warnings, keystrokes;
    double filterEnter = 0;
    double rssMb = 0;
} g_figures;

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The rest of the product table read, as the event loop reads it while the user waits. The
// longest turn of the event loop meanwhile, in seconds, goes to `longestTurn` (when given): how
// long a keystroke may wait while the rows come.
void readTheRest(kor::frmOrderCreator *c, std::vector<double> *turns = nullptr)
{
    while (c->session().loading()) {
        QElapsedTimer t;
        t.start();
        QCoreApplication::processEvents();
        if (turns)
            turns->push_back(t.nsecsElapsed() / 1e9);
    }
}

// The creator open with its first rows painted; `firstRows` gets the seconds that took.
kor::frmOrderCreator *openCreatorFirstRows(double *firstRows)
{
    QElapsedTimer t;
    t.start();
    auto *c = new kor::frmOrderCreator(nullptr);
    if (!c->open()) {
        delete c;
        return nullptr;
    }
    c->resize(1600, 900);
    c->show();
    c->productTable()->viewport()->repaint();
    *firstRows = t.nsecsElapsed() / 1e9;
    return c;
}

// The creator open with every row read and painted.
kor::frmOrderCreator *openCreator()
{
    double firstRows = 0;
    kor::frmOrderCreator *c = openCreatorFirstRows(&firstRows);
    if (!c)
        return nullptr;
    readTheRest(c);
    settle(c);
    return c;
}

void closeCreator(kor::frmOrderCreator *c)
{
    kor::MessageBox::setNextAnswer(QMessageBox::No);
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenCreator(benchmark::State &state)
{
    createDatabase();
    for (auto _ : state) {
        // Side by side: the shell, then the creator, in each iteration.
        const double shellFirst = shellFirstRowsSeconds();
        const double shell = shellQuerySeconds();
        QElapsedTimer t;
        t.start();
        double firstRows = 0;
        kor::frmOrderCreator *c = openCreatorFirstRows(&firstRows);
        if (!c) {
            state.SkipWithError("the creator did not open");
            return;
        }
        const int rowsFirst = c->productModel()->count();
        std::vector<double> turns;
        readTheRest(c, &turns);
        const double longestTurn = turns.empty() ? 0 : *std::max_element(turns.begin(), turns.end());
        settle(c);
        const double open = t.nsecsElapsed() / 1e9;
        g_figures.rssMb = std::max(g_figures.rssMb, residentMb());
        g_figures.firstRows.push_back(firstRows);
        g_figures.longestTurn.push_back(longestTurn);
        g_figures.shellFirstRows.push_back(shellFirst);
        g_figures.open.push_back(open);
        g_figures.shell.push_back(shell);
        state.SetIterationTime(open);
        state.counters["first_rows_ms"] = firstRows * 1000;
        state.counters["longest_turn_ms"] = longestTurn * 1000;
        state.counters["median_turn_ms"] = median(turns) * 1000;
        state.counters["shell_first_ms"] = shellFirst * 1000;
        state.counters["shell_ms"] = shell * 1000;
        state.counters["rows_first"] = rowsFirst;
        state.counters["rows"] = c->productModel()->count();
        closeCreator(c);
    }
}
BENCHMARK(BM_OpenCreator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Times `step` (iteration number in, then a repaint) once per benchmark iteration on an open
// creator and keeps the times in `figures`.
template <typename Step>
void timeSteps(benchmark::State &state, kor::frmOrderCreator *c, std::vector<double> &figures, Step step)
{
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        step(i++);
        readTheRest(c);  // a command that reads the table again counts until every row is in
        settle(c);
        const double s = t.nsecsElapsed() / 1e9;
        figures.push_back(s);
        state.SetIterationTime(s);
    }
}

void BM_BasisSwitch(benchmark::State &state)
{
    createDatabase();
    kor::frmOrderCreator *c = openCreator();
    timeSteps(state, c, g_figures.basis,
              [c](int i) { c->basis().ChoosePriceBasis(i % 2 == 0 ? kor::Retail1Basis : kor::ListBasis); });
    closeCreator(c);
}
BENCHMARK(BM_BasisSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ViewSwitch(benchmark::State &state)
{
    createDatabase();
    kor::frmOrderCreator *c = openCreator();
    for (int r = 0; r < c->productModel()->count(); r += c->productModel()->count() / 200)
        c->orderLink().setQuantity(r, 2);
    timeSteps(state, c, g_figures.view, [c](int i) { c->views().ShowProducts(i % 2 == 0 ? kor::ProductView::OrderedProducts : kor::ProductView::AllProducts); });
    closeCreator(c);
}
BENCHMARK(BM_ViewSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One page down the table and the repaint that follows: what a user holding Page Down waits for.
void BM_ScrollPage(benchmark::State &state)
{
    createDatabase();
    kor::frmOrderCreator *c = openCreator();
    QScrollBar *bar = c->productTable()->verticalScrollBar();
    timeSteps(state, c, g_figures.scroll, [bar](int) {
        bar->setValue(bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0);
    });
    closeCreator(c);
}
BENCHMARK(BM_ScrollPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Sort(benchmark::State &state)
{
    createDatabase();
    kor::frmOrderCreator *c = openCreator();
    timeSteps(state, c, g_figures.sort,
              [c](int i) { c->views().SortTable(i % 2 == 0 ? kor::creator::SortByCode : kor::creator::SortByName); });
    closeCreator(c);
}
BENCHMARK(BM_Sort)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A creator on the cost basis with "display and allow change" and no password to ask (the
// settings record stays so while it is open: the edit rules read it).
kor::frmOrderCreator *openEditableCreator()
{
    kor::SettingsRecord &s = kor::settings();
    s.TradePrices = 2;
    s.PricesBasis = kor::CostBasis;
    s.Password.clear();
    return openCreator();
}

// Back to the record the other benchmarks open with.
void closeEditableCreator(kor::frmOrderCreator *c)
{
    closeCreator(c);
    kor::settings().TradePrices = 1;
    kor::settings().PricesBasis = kor::ListBasis;
}

void BM_TypedEdit(benchmark::State &state)
{
    createDatabase();
    kor::frmOrderCreator *c = openEditableCreator();
    kor::KorTableView *table = c->productTable();
    const int percentCol = c->columns().percent[kor::CostBasis];
    int i = 0;
    for (auto _ : state) {
        // An item with a price (not one on application), moving down the table, scrolled into
        // view.
        QLineEdit *editor = nullptr;
        for (int tries = 0; tries < 50 && !editor; ++tries, ++i) {
            const int row = (i * 97) % c->productModel()->count();
            table->setCurrentCell(row, percentCol);
            table->scrollRowToTop(row);
            settle(c);
            QTest::keyClick(table, Qt::Key_1);
            editor = table->editor();
        }
        if (!editor) {
            state.SkipWithError("the discount cell did not open an editor");
            break;
        }
        QTest::keyClicks(editor, QString::number(i % 9));
        QElapsedTimer t;
        t.start();
        QTest::keyClick(editor, Qt::Key_Return);
        settle(c);
        c->orderWindow()->repaint();
        const double sec = t.nsecsElapsed() / 1e9;
        g_figures.edit.push_back(sec);
        state.SetIterationTime(sec);
        ++i;
    }
    closeEditableCreator(c);
}
BENCHMARK(BM_TypedEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// 1,000 pending discount edits written the way the table writes them.
void makePendingEdits(kor::frmOrderCreator *c)
{
    kor::ItemStore store(c->session().connection());
    const int n = c->productModel()->count();
    for (int k = 0; k < 1000; ++k) {
        const int row = (k * 47) % n;
        store.applyTypedPercent(qint64(c->productModel()->number(row, c->columns().itemId)), kor::CostBasis, 5 + k % 20);
    }
    c->priceChangesMade();
}

void BM_SaveAndUndo(benchmark::State &state)
{
    createDatabase();
    kor::frmOrderCreator *c = openEditableCreator();
    for (auto _ : state) {
        makePendingEdits(c);
        QElapsedTimer t;
        t.start();
        c->priceChanges().SavePriceChanges();
        readTheRest(c);
        settle(c);
        const double save = t.nsecsElapsed() / 1e9;
        makePendingEdits(c);
        t.restart();
        c->priceChanges().UndoPriceChanges();
        readTheRest(c);
        settle(c);
        const double undo = t.nsecsElapsed() / 1e9;
        g_figures.save.push_back(save);
        g_figures.undo.push_back(undo);
        state.SetIterationTime(save + undo);
        state.counters["save_ms"] = save * 1000;
        state.counters["undo_ms"] = undo * 1000;
    }
    closeEditableCreator(c);
}
BENCHMARK(BM_SaveAndUndo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void settleStock(kor::stock::frmStockControl &w)
{
    w.table()->viewport()->repaint();
    QCoreApplication::processEvents();
}

// Stock control on the creator, shown and painted; false when it did not open.
bool showStock(kor::stock::frmStockControl &w)
{
    if (!w.prepare())
        return false;
    w.resize(1600, 900);
    w.show();
    settleStock(w);
    return true;
}

// Favourites of 100 products spread over the catalogue, for the stock window's favourites view.
void addFavourites()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    kor::sharedConnection().exec(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) SELECT ProductID, "
                                                "min(ItemID) FROM Item GROUP BY ProductID HAVING ProductID % 7 = 0 "
                                                "LIMIT 100"));
}

void BM_StockControl(benchmark::State &state)
{
    createDatabase();
    addFavourites();
    kor::frmOrderCreator *c = openCreator();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        kor::stock::frmStockControl w(*c->session().changeScope(), c->orderLink(), c);
        if (!showStock(w)) {
            state.SkipWithError("stock control did not open");
            break;
        }
        const double open = t.nsecsElapsed() / 1e9;
        double views = 0;
        for (kor::stock::StockView v : {kor::stock::StockView::Favourites, kor::stock::StockView::AllProducts}) {
            t.restart();
            w.ChooseView(v);
            settleStock(w);
            const double s = t.nsecsElapsed() / 1e9;
            g_figures.stockView.push_back(s);
            views += s;
        }
        g_figures.stockOpen.push_back(open);
        state.SetIterationTime(open + views);
        state.counters["open_ms"] = open * 1000;
        state.counters["rows"] = w.model()->count();
        w.reject();
    }
    closeCreator(c);
}
BENCHMARK(BM_StockControl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StockWarnings(benchmark::State &state)
{
    createDatabase();
    kor::frmOrderCreator *c = openCreator();
    // Every seventh item below its minimum.
    kor::sharedConnection().exec(QStringLiteral(
        "UPDATE Item SET StockOnHand = ItemID % 5, MinimumStock = CASE WHEN ItemID % 7 = 0 THEN 10 ELSE 0 END"));
    {
        kor::stock::frmStockControl w(*c->session().changeScope(), c->orderLink(), c);
        if (!showStock(w)) {
            state.SkipWithError("stock control did not open");
            closeCreator(c);
            return;
        }
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            w.ToggleWarnings();
            settleStock(w);
            const double s = t.nsecsElapsed() / 1e9;
            g_figures.warnings.push_back(s);
            state.SetIterationTime(s);
        }
        state.counters["rows"] = w.model()->count();
        w.reject();
    }
    closeCreator(c);
}
BENCHMARK(BM_StockWarnings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FilterKeystroke(benchmark::State &state)
{
    createDatabase();
    kor::frmOrderCreator *c = openCreator();
    QLineEdit *box = c->filterBox()->edit();
    // A code from the middle of the table, typed on and deleted back.
    const kor::KorTableModel *m = c->productModel();
    const QString code = m->rawText(m->count() / 2, c->columns().productCode).left(5);
    QVector<int> keys;
    for (QChar ch : code)
        keys << ch.unicode();
    for (int i = 0; i < code.size(); ++i)
        keys << Qt::Key_Backspace;
    // Ctrl+Shift+F: entering the box makes the rows ready for searching, once after a load.
    QElapsedTimer enter;
    enter.start();
    c->filterBox()->focusAction()->trigger();
    g_figures.filterEnter = enter.nsecsElapsed() / 1e9;
    int i = 0;
    for (auto _ : state) {
        const int key = keys[i++ % keys.size()];
        QElapsedTimer t;
        t.start();
        if (key == Qt::Key_Backspace)
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClick(box, char(key));
        settle(c);
        const double s = t.nsecsElapsed() / 1e9;
        g_figures.keystrokes.push_back(s);
        state.SetIterationTime(s);
    }
    state.counters["shown_rows_at_end"] = m->shownRowCount();
    box->clear();
    closeCreator(c);
}
BENCHMARK(BM_FilterKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kor::MessageBox::setTestMode(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double firstRows = median(g_figures.firstRows) * 1000,
                 shellFirstRows = median(g_figures.shellFirstRows) * 1000;
    const double open = median(g_figures.open) * 1000, shell = median(g_figures.shell) * 1000;
    const double basis = median(g_figures.basis) * 1000, view = median(g_figures.view) * 1000,
                 sort = median(g_figures.sort) * 1000, scroll = median(g_figures.scroll) * 1000;
    std::printf("\nSales order creator, %d items (medians)\n", kItems);
    std::printf("  first rows %8.1f ms   shell, 50 rows %8.1f ms   ratio %.2f (limit 2.00)  %s\n", firstRows,
                shellFirstRows, shellFirstRows > 0 ? firstRows / shellFirstRows : 0,
                shellFirstRows > 0 && firstRows <= 2 * shellFirstRows ? "ok" : "OVER");
    std::printf("  while the rest is read, the longest turn of the event loop %.1f ms (median of runs)\n",
                median(g_figures.longestTurn) * 1000);
    std::printf("  all rows   %8.1f ms   shell, all rows %7.1f ms   ratio %.2f (limit 1.50)  %s\n", open, shell,
                shell > 0 ? open / shell : 0, shell > 0 && open <= 1.5 * shell ? "ok" : "OVER");
    std::printf("  basis  %8.1f ms   (limit 50)  %s\n", basis, basis < 50 ? "ok" : "OVER");
    std::printf("  view   %8.1f ms   (limit 50)  %s\n", view, view < 50 ? "ok" : "OVER");
    std::printf("  sort   %8.1f ms   (limit 50)  %s\n", sort, sort < 50 ? "ok" : "OVER");
    std::printf("  scroll %8.1f ms   one page down with its repaint (a 60 Hz frame is 16.7 ms)\n", scroll);
    const double edit = median(g_figures.edit) * 1000, save = median(g_figures.save) * 1000,
                 undo = median(g_figures.undo) * 1000;
    std::printf("  edit   %8.1f ms   typed discount to repainted row (limit 16.7)  %s\n", edit,
                edit < 16.7 ? "ok" : "OVER");
    std::printf("  save   %8.1f ms   1,000 pending edits, reload included (limit 1.5x all rows = %.1f)  %s\n", save,
                1.5 * open, save <= 1.5 * open ? "ok" : "OVER");
    std::printf("  undo   %8.1f ms   1,000 pending edits, reload included (limit 1.5x all rows = %.1f)  %s\n", undo,
                1.5 * open, undo <= 1.5 * open ? "ok" : "OVER");
    std::printf("  memory %8.1f MB resident with the table loaded (limit 200)  %s\n", g_figures.rssMb,
                g_figures.rssMb < 200 ? "ok" : "OVER");
    const double stockOpen = median(g_figures.stockOpen) * 1000, stockView = median(g_figures.stockView) * 1000,
                 warnings = median(g_figures.warnings) * 1000;
    const double stockViewMax =
        g_figures.stockView.empty() ? 0 : *std::max_element(g_figures.stockView.begin(), g_figures.stockView.end()) * 1000;
    const double keyMax =
        g_figures.keystrokes.empty() ? 0 : *std::max_element(g_figures.keystrokes.begin(), g_figures.keystrokes.end()) * 1000;
    std::printf("  stock open %8.1f ms   (limit 1.5x all rows = %.1f)  %s\n", stockOpen, 1.5 * open,
                stockOpen <= 1.5 * open ? "ok" : "OVER");
    std::printf("  stock view %8.1f ms   slowest %.1f ms (limit 1.5x all rows = %.1f)  %s\n", stockView, stockViewMax,
                1.5 * open, stockViewMax <= 1.5 * open ? "ok" : "OVER");
    std::printf("  warnings   %8.1f ms   pass over every row with its repaint (limit 50)  %s\n", warnings,
                warnings < 50 ? "ok" : "OVER");
    std::printf("  filter key %8.1f ms   median %.1f ms, slowest keystroke with its repaint (limit 50)  %s\n", keyMax,
                median(g_figures.keystrokes) * 1000, keyMax < 50 ? "ok" : "OVER");
    std::printf("  filter box entered %.1f ms   (the rows made searchable, once after a load)\n", g_figures.filterEnter * 1000);
    kor::sharedConnection().close();
    return 0;
}
