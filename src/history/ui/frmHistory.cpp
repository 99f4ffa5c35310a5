/*
 * The history dialog. Two date pickers drive loadHistory into a KorTableModel shown by a
 * KorTableView, and two labels show the count and cost of all rows, or the cost of the selected
 * rows while a selection changes. Clicking a heading sorts the model in place and restores the
 * selection by row values. Delete or the pop-up menu removes rows from the model only. Export and
 * print take the rows and columns in their displayed order. loading_ is set around every change
 * that clears or rebuilds the selection, so selectionChanged does not recompute totals part-way
 * through; LoadHistory and DeleteSelected then show the full totals themselves.
 */
#include "history/ui/frmHistory.h"

#include "data/Clock.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "report/ui/ReportPrinting.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <functional>

Q_LOGGING_CATEGORY(korHistoryWindow, "kor.history.window")

namespace kor {

namespace {

// This is the pickers' own format, separate from the "dd-MMM-yyyy" that history::dateText uses for
// the caption.
constexpr const char *kDatePickerFormat = "dd-MM-yyyy";

QDateEdit *newDatePicker(const QDate &date, QWidget *parent)
{
    auto *picker = new QDateEdit(date, parent);
    picker->setDisplayFormat(QString::fromLatin1(kDatePickerFormat));
    picker->setCalendarPopup(true);
    // A typed date loads once it is complete (Enter or leaving the box), not at every digit.
    picker->setKeyboardTracking(false);
    return picker;
}

}  // namespace

// The dateChanged connections are made only after the pickers have their first dates. Building
// them therefore triggers no load, and the single first load is the explicit call at the end.
frmHistory::frmHistory(QWidget *parent) : QDialog(parent), model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("Ordered Product History"));
    setModal(true);
    model_->setLocale(QLocale());

    // The window opens on one calendar month back from today, up to today.
    const history::Range start = history::defaultRange(Clock::today());
    auto *lblFrom = new QLabel(QStringLiteral("&From:"), this);
    dtpFrom = newDatePicker(start.from, this);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    lblFrom->setBuddy(dtpFrom);
    auto *lblTo = new QLabel(QStringLiteral("&To:"), this);
    dtpTo = newDatePicker(start.to, this);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    lblTo->setBuddy(dtpTo);

    vsFlexGridProducts = new KorTableView(this);
    vsFlexGridProducts->setObjectName(QStringLiteral("vsFlexGridProducts"));
    vsFlexGridProducts->setTableModel(model_);
    vsFlexGridProducts->setAccessibleName(QStringLiteral("Ordered products"));
    vsFlexGridProducts->applyLook(tableLookFromSettings(settings(), palette()), 0, 1);
    vsFlexGridProducts->horizontalHeader()->setSectionsMovable(true);
    vsFlexGridProducts->horizontalHeader()->setStretchLastSection(true);
    vsFlexGridProducts->setContextMenuPolicy(Qt::CustomContextMenu);

    lblProducts = new QLabel(this);
    lblProducts->setObjectName(QStringLiteral("lblProducts"));
    lblCost = new QLabel(this);
    lblCost->setObjectName(QStringLiteral("lblCost"));
    for (QLabel *l : {lblProducts, lblCost})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmdExport = new QPushButton(QStringLiteral("&Export"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(QStringLiteral("Export all the products in the table to '.csv' file."));
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(QStringLiteral("Print the table to the selected printer."));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setToolTip(QStringLiteral("Close this window."));
    // No button becomes the dialog's default, so Enter, which commits a typed date, does not also
    // press Export, Print or Close.
    for (QPushButton *b : {cmdExport, cmdPrint, cmdClose})
        b->setAutoDefault(false);
    connect(cmdExport, &QPushButton::clicked, this, &frmHistory::ExportTable);
    connect(cmdPrint, &QPushButton::clicked, this, &frmHistory::PrintTable);
    connect(cmdClose, &QPushButton::clicked, this, &frmHistory::reject);

    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    mnuDeleteSelected = mnuPopup->addAction(QStringLiteral("&Delete selected"));
    mnuDeleteSelected->setObjectName(QStringLiteral("mnuDeleteSelected"));
    connect(mnuDeleteSelected, &QAction::triggered, this, &frmHistory::DeleteSelected);

    auto *dates = new QHBoxLayout;
    dates->addWidget(lblFrom);
    dates->addWidget(dtpFrom);
    dates->addSpacing(twipsToPixelsX(300));
    dates->addWidget(lblTo);
    dates->addWidget(dtpTo);
    dates->addStretch(1);
    auto *totals = new QVBoxLayout;
    totals->addWidget(lblProducts);
    totals->addWidget(lblCost);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    auto *grid = new QVBoxLayout(this);
    grid->addLayout(dates);
    grid->addWidget(vsFlexGridProducts, 1);
    grid->addLayout(totals);
    grid->addLayout(buttons);
    resize(twipsToPixelsX(6900), twipsToPixelsY(7200));

    // Delete and the menu key reach the pop-up's command from the keyboard.
    vsFlexGridProducts->keyHandler = [this](QKeyEvent *e) {
        // Only an unmodified Delete is taken here. Returning false leaves every other key to the
        // table's own handling.
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
            DeleteSelected();
            return true;
        }
        return false;
    };
    connect(vsFlexGridProducts, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        showPopupMenu(vsFlexGridProducts->viewport()->mapToGlobal(pos));
    });
    connect(vsFlexGridProducts, &KorTableView::headingClicked, this, [this](int col) {
        if (col < 0)
            return;
        // Clicking the same column while it is ascending flips it to descending; any other click
        // starts ascending. Clicking column 2 three times gives ascending, descending, ascending.
        sortOrder_ = (sortColumn_ == col && sortOrder_ == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
        sortColumn_ = col;
        // The sort moves the rows themselves: the selection is found again by its rows' values
        // (code, quantity and cost tell every row apart).
        QVector<QStringList> selected;
        // The keys are taken before the sort, because afterwards the same source row numbers hold
        // other rows.
        for (int row : vsFlexGridProducts->selectedSourceRows())
            selected << rowKey(row);
        loading_ = true;
        model_->sortByColumn(col, sortOrder_);
        vsFlexGridProducts->horizontalHeader()->setSortIndicatorShown(true);
        // The indicator needs the view column, which can differ from the source column once
        // columns have been moved or hidden.
        vsFlexGridProducts->horizontalHeader()->setSortIndicator(model_->viewColumnOf(col), sortOrder_);
        vsFlexGridProducts->clearSelection();
        // removeOne takes out one matching key per restored row, so equal keys each reselect one
        // row. The loop ends once every key has been found.
        for (int row = 0; row < model_->count() && !selected.isEmpty(); ++row)
            if (selected.removeOne(rowKey(row)))
                vsFlexGridProducts->selectSourceRow(row, QItemSelectionModel::Select);
        loading_ = false;
    });
    connect(vsFlexGridProducts->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!loading_)
            showSelectionTotal();
    });
    connect(dtpFrom, &QDateEdit::dateChanged, this, &frmHistory::LoadHistory);
    connect(dtpTo, &QDateEdit::dateChanged, this, &frmHistory::LoadHistory);

    LoadHistory();
    vsFlexGridProducts->setFocus();
}

// The raw text of every column, hidden ones included, is the identity used to find a row again
// after a sort.
QStringList frmHistory::rowKey(int row) const
{
    QStringList key;
    for (int c = 0; c < model_->columnCountAll(); ++c)
        key << model_->rawText(row, c);
    return key;
}

history::Range frmHistory::range() const { return {dtpFrom->date(), dtpTo->date()}; }

void frmHistory::LoadHistory()
{
    const history::Range r = range();
    // The selection is cleared before the model is rebuilt, so it cannot refer to rows that are
    // gone. loading_ keeps the cost label from being set while this happens.
    loading_ = true;
    vsFlexGridProducts->clearSelection();
    try {
        history::loadHistory(*model_, r, sharedConnection());
    } catch (const db::DbError &e) {
        // After a read error the dialog stays open on the emptied table that loadHistory left
        // behind, and the totals below show zero.
        qCWarning(korHistoryWindow) << "history not loaded:" << e.code() << e.message();
        MessageBox::critical(this, QStringLiteral("Ordered Products History"),
                             QStringLiteral("The saved orders could not be read.\n") + openErrorText(e));
    }
    loading_ = false;
    // New rows arrive in statement order (code, then cost price), so no column sort applies any
    // more.
    sortColumn_ = -1;
    vsFlexGridProducts->horizontalHeader()->setSortIndicatorShown(false);
    int total = 0;
    for (int c = 0; c < model_->columnCountAll(); ++c)
        total += model_->widthWeight(c);
    // Columns are fitted in proportion to their weights: 2500, 1500 and 1800 out of a total of
    // 5800. This is skipped when no column has a weight.
    if (total > 0)
        vsFlexGridProducts->fitColumns(total);
    setWindowTitle(history::caption(r));
    showAllTotals();
}

void frmHistory::showAllTotals()
{
    const QVector<int> rows = history::allRows(*model_);
    lblProducts->setText(history::productsLabelText(int(rows.size())));
    lblCost->setText(history::costLabelText(int(rows.size()), history::costSum(*model_, rows)));
}

// Only the cost label follows the selection; the products label keeps the full count. With nothing
// selected it reads 0 products at a cost of zero.
void frmHistory::showSelectionTotal()
{
    const QVector<int> rows = vsFlexGridProducts->selectedSourceRows();
    lblCost->setText(history::costLabelText(int(rows.size()), history::costSum(*model_, rows)));
}

void frmHistory::showPopupMenu(const QPoint &globalPos)
{
    // With no rows selected the menu has nothing to act on, so it is not shown.
    if (vsFlexGridProducts->selectedSourceRows().isEmpty())
        return;
    mnuPopup->popup(globalPos);
}

// Only shown rows are taken, mapped to source rows in view order, so the export and the print
// follow the current sort.
QVector<int> frmHistory::rowsInOrder() const
{
    QVector<int> rows;
    rows.reserve(model_->shownRowCount());
    for (int vr = 0; vr < model_->shownRowCount(); ++vr)
        rows << model_->sourceRowOf(vr);
    return rows;
}

QVector<int> frmHistory::columnsInOrder() const
{
    // Columns dragged to another place move in the heading only: its visual order is the table's.
    const QHeaderView *header = vsFlexGridProducts->horizontalHeader();
    QVector<int> cols;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        // Hidden sections are left out, and so are positions with no source column.
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        const int col = model_->sourceColumnOf(logical);
        if (col >= 0)
            cols << col;
    }
    return cols;
}

void frmHistory::DeleteSelected()
{
    QVector<int> rows = vsFlexGridProducts->selectedSourceRows();
    if (rows.isEmpty())
        return;
    const auto answer =
        MessageBox::show(this, QMessageBox::Question, QStringLiteral("Delete selected?"),
                         QStringLiteral("Do you want to delete the selected table rows?"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the default answer, so anything other than an explicit Yes leaves the table unchanged.
    if (answer != QMessageBox::Yes)
        return;
    // The last first, so the rows still to go keep their places.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Each removal would otherwise change the selection and trigger a selection total partway
    // through. After the loop, the full totals are shown instead.
    loading_ = true;
    vsFlexGridProducts->clearSelection();
    for (int row : rows)
        model_->removeSourceRow(row);
    loading_ = false;
    showAllTotals();
}

void frmHistory::ExportTable()
{
    const QString path = FileDialog::getSaveFileName(this, QStringLiteral("Export the table to '.csv' file"),
                                                     documentsFolder() + QStringLiteral("/*.csv"),
                                                     QStringLiteral("Comma Separated Text File (*.csv)"));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    // The whole file is written in one call. On failure the message names both the path and the
    // error text.
    if (!writeWholeFile(path, history::csvText(*model_, rowsInOrder(), columnsInOrder()), &error))
        MessageBox::critical(this, QString::fromLatin1(kHistoryExportFailedCaption),
                             QStringLiteral("The table was not exported to \"%1\".\n%2").arg(path, error));
}

void frmHistory::PrintTable()
{
    // Rows, columns and range are taken once, before printReport runs, so the pages are laid out
    // from this fixed state.
    const QVector<int> rows = rowsInOrder(), columns = columnsInOrder();
    const history::Range shown = range();
    printReport([&](ReportPageSink &sink) { return history::writeHistoryDocument(sink, *model_, rows, columns, shown); },
                this);
}

void ShowHistory(QWidget *parent)
{
    // The dialog lives on the stack and exec blocks until it is closed, so each call loads afresh
    // and nothing remains afterwards.
    frmHistory dialog(parent);
    dialog.exec();
}

}  // namespace kor

#include "moc_frmHistory.cpp"
