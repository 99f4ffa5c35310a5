/*
 * Shows the auto order list as an editable table. It reads the stored list when it is built and
 * lets the user add, remove, type, import and export rows, then keep the list or turn it into an
 * order. The window is its table model's edit store, so every typed cell passes through editable
 * and writeEdit, which match codes to items and recompute the three-month and period columns. OK
 * saves through saveList. Create merges repeated codes, sets each product's quantity in the order
 * creator's product table and adds it to the order, then saves the list and calls the creator's
 * PrintSaveEmailOrder. ShowAutoOrder opens the window only when the list could be read.
 */
#include "autoorder/ui/frmAutoOrder.h"

#include "data/BusyPointer.h"
#include "data/Database.h"
#include "data/Files.h"
#include "data/NumericValue.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "orders/CurrentOrder.h"
#include "savedorders/SavedOrders.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Warnings about reading or saving the list are logged under this category as well as shown to the
// user.
Q_LOGGING_CATEGORY(korAutoOrder, "kor.autoorder")

namespace kor {

namespace {

constexpr const char *kCaption = "Auto Order";
constexpr const char *kCsvFilter = "CSV Files (*.csv);;All Files (*)";
constexpr int kMinWidthTwips = 7000;
constexpr int kMinHeightTwips = 3000;
constexpr int kMinRowHeightTwips = 300;

struct GridColumn {
    const char *key;
    const char *heading;
};

// Listed in the order of the window's column numbers, from ColCode to ColItemId: buildTable adds
// the columns in this order, and the rest of the window addresses cells by those numbers.
const GridColumn kGridColumns[frmAutoOrder::ColumnCount] = {
    {"ProductCode", "Product Code"}, {"Month1", "Month 1 Qty"},     {"Month2", "Month 2 Qty"},
    {"Month3", "Month 3 Qty"},       {"ThreeMonths", "3 Months Qty"}, {"PeriodQty", "Period Qty"},
    {"ItemID", "ItemID"},
};

bool isMonthColumn(int col)
{
    return col == frmAutoOrder::ColMonth1 || col == frmAutoOrder::ColMonth2 || col == frmAutoOrder::ColMonth3;
}

}  // namespace

frmAutoOrder::frmAutoOrder(db::Connection &conn, OrderCreatorLink &creator, QWidget *parent)
    : QDialog(parent), conn_(conn), creator_(creator), model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("frmAutoOrder"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(true);
    // The table is built before the layout that places it.
    buildTable();

    fraOrderFor = new QGroupBox(QStringLiteral("Order For..."), this);
    cboOrderPeriod = new QComboBox(fraOrderFor);
    cboOrderPeriod->setObjectName(QStringLiteral("cboOrderPeriod"));
    // Each entry carries its stored value as item data, which periodValue reads back.
    for (const AutoOrderPeriod &p : autoOrderPeriods())
        cboOrderPeriod->addItem(QString::fromLatin1(p.name), p.storedValue);
    cboOrderPeriod->setCurrentIndex(kDefaultAutoOrderPeriod);
    auto *lblPeriod = new QLabel(QStringLiteral("&Period:"), fraOrderFor);
    lblPeriod->setBuddy(cboOrderPeriod);
    cmdCreate = new QPushButton(QStringLiteral("C&reate"), fraOrderFor);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    cmdCreate->setToolTip(QStringLiteral("Create the order and close this window."));
    auto *frameLayout = new QHBoxLayout(fraOrderFor);
    frameLayout->addWidget(lblPeriod);
    frameLayout->addWidget(cboOrderPeriod);
    frameLayout->addWidget(cmdCreate);

    auto button = [this](const char *caption, const char *name, const char *tip) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        // None of these buttons becomes a default button that Enter would press while it has
        // focus.
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("&Add", "cmdAdd", "Add new product to the auto order list");
    cmdExport = button("&Export To", "cmdExport", "Export the list to a CSV file.");
    cmdImport = button("&Import From", "cmdImport", "Import order list from a CSV file");
    cmdOK = button("&OK", "cmdOK", "Save the list and close this window.");
    cmdCancel = button("&Cancel", "cmdCancel", "Cancel changes and save this window.");
    cmdCreate->setAutoDefault(false);

    auto *buttons = new QDialogButtonBox(this);
    for (QPushButton *b : {cmdAdd, cmdExport, cmdImport})
        buttons->addButton(b, QDialogButtonBox::ActionRole);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(fraOrderFor);
    bottom->addWidget(buttons, 1, Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixelsX(50), twipsToPixelsY(50), twipsToPixelsX(50), twipsToPixelsY(50));
    layout->addWidget(gridAutoOrder, 1);
    layout->addLayout(bottom);

    // Changing the period recomputes only the period column; the three-month column does not
    // depend on it.
    connect(cboOrderPeriod, &QComboBox::currentIndexChanged, this, [this] { recomputePeriods(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmAutoOrder::AddRow);
    connect(cmdExport, &QPushButton::clicked, this, &frmAutoOrder::ExportList);
    connect(cmdImport, &QPushButton::clicked, this, &frmAutoOrder::ImportList);
    connect(cmdOK, &QPushButton::clicked, this, &frmAutoOrder::SaveAndClose);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdCreate, &QPushButton::clicked, this, &frmAutoOrder::CreateOrder);

    // Never smaller than what the buttons need, nor than 7000 x 3000 twips.
    setMinimumSize(layout->minimumSize().expandedTo(QSize(twipsToPixelsX(kMinWidthTwips), twipsToPixelsY(kMinHeightTwips))));
    resize(twipsToPixelsX(10500), twipsToPixelsY(5000));
    // Resize events of the viewport reach eventFilter, which refits the columns.
    gridAutoOrder->viewport()->installEventFilter(this);

    // The list is loaded only after the period box exists, because setRows recomputes period
    // quantities from it. On failure loaded_ stays false and the message goes to the parent, since
    // this window is not shown yet.
    try {
        setRows(loadAutoOrder(conn_));
        loaded_ = true;
    } catch (const db::DbError &e) {
        qCWarning(korAutoOrder) << "auto order list not read:" << e.message();
        MessageBox::critical(parent, QString::fromLatin1(kCaption),
                             QStringLiteral("The auto order list could not be read.\n") + writeFailureText(e));
    }
    gridAutoOrder->setFocus();
}

void frmAutoOrder::buildTable()
{
    for (int c = 0; c < ColumnCount; ++c) {
        // Only the code column holds text; the other columns, the hidden item id among them, hold
        // numbers.
        const int col = model_->addColumn(QString::fromLatin1(kGridColumns[c].key),
                                          c == ColCode ? CellKind::Text : CellKind::Number);
        model_->setHeading(col, QString::fromLatin1(kGridColumns[c].heading));
        model_->setAlignment(col, Qt::AlignCenter);
    }
    // The hidden column keeps each row's matched item; 0 means no item.
    model_->setColumnHidden(ColItemId, true);

    gridAutoOrder = new KorTableView(this);
    gridAutoOrder->setObjectName(QStringLiteral("gridAutoOrder"));
    gridAutoOrder->setAccessibleName(QStringLiteral("Auto order list"));
    gridAutoOrder->setTableModel(model_);
    gridAutoOrder->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridAutoOrder->setSelectionBehavior(QAbstractItemView::SelectItems);
    gridAutoOrder->setTabKeyNavigation(false);
    gridAutoOrder->applyLook(tableLookFromSettings(settings(), palette()), kMinRowHeightTwips, 1);
    // Cell edits are handed to this window's editable and writeEdit.
    model_->setEditStore(this);
    gridAutoOrder->keyHandler = [this](QKeyEvent *e) {
        // Ctrl and Alt keys are left to the table; Delete removes rows after asking; any other key
        // may start an edit of the current cell.
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (e->key() == Qt::Key_Delete) {
            removeSelectedRows();
            return true;
        }
        return gridAutoOrder->startEditByKey(e);
    };
}

// ---- Rows ------------------------------------------------------------------------------------------

void frmAutoOrder::setRow(int row, const AutoOrderRow &values)
{
    model_->setText(row, ColCode, values.productCode);
    for (int m = 0; m < 3; ++m)
        model_->setNumber(row, ColMonth1 + m, values.months[size_t(m)]);
    model_->setNumber(row, ColThreeMonths, values.threeMonths);
    model_->setNumber(row, ColPeriod, values.periodQty);
    // The item id is held as a double in the model and turned back into qint64 by rows().
    model_->setNumber(row, ColItemId, double(values.itemId));
}

void frmAutoOrder::setRows(const QVector<AutoOrderRow> &rows)
{
    // Redraw is off while every row is replaced. The period column is recomputed because neither
    // loaded nor imported rows carry period quantities.
    model_->setRedraw(false);
    model_->removeAllRows();
    for (const AutoOrderRow &r : rows)
        setRow(model_->appendRow(), r);
    recomputePeriods();
    model_->setRedraw(true);
    if (model_->count() > 0)
        gridAutoOrder->setCurrentCell(0, ColCode);
}

QVector<AutoOrderRow> frmAutoOrder::rows() const
{
    QVector<AutoOrderRow> rows;
    rows.reserve(model_->count());
    // Rows come in the order the table shows them, mapped to their source rows, so export and save
    // follow that order.
    for (int vr = 0; vr < model_->shownRowCount(); ++vr) {
        const int r = model_->sourceRowOf(vr);
        AutoOrderRow row;
        row.productCode = model_->rawText(r, ColCode);
        for (int m = 0; m < 3; ++m)
            row.months[size_t(m)] = model_->number(r, ColMonth1 + m);
        row.threeMonths = model_->number(r, ColThreeMonths);
        row.periodQty = model_->number(r, ColPeriod);
        row.itemId = qint64(model_->number(r, ColItemId));
        rows.append(row);
    }
    return rows;
}

int frmAutoOrder::periodValue() const
{
    // The selected entry's item data, such as 3000 for One Month.
    return cboOrderPeriod->currentData().toInt();
}

void frmAutoOrder::recomputeRow(int row)
{
    // Months of 10, 10 and 11 give 31; for One Month, 31 / 3 + 0.99 = 11.32, so the period
    // quantity is 11.
    const double threeMonths =
        model_->number(row, ColMonth1) + model_->number(row, ColMonth2) + model_->number(row, ColMonth3);
    model_->setNumber(row, ColThreeMonths, threeMonths);
    model_->setNumber(row, ColPeriod, double(periodQuantity(threeMonths, periodValue())));
}

void frmAutoOrder::recomputePeriods()
{
    const int value = periodValue();
    // Works from the stored three-month column, not from the months, so a period change touches
    // one column per row.
    for (int r = 0; r < model_->count(); ++r)
        model_->setNumber(r, ColPeriod, double(periodQuantity(model_->number(r, ColThreeMonths), value)));
}

// The three-month quantity follows from the months; it is never typed.
bool frmAutoOrder::editable(int, int col) const { return col != ColThreeMonths && col != ColItemId; }

// The result tells the model whether the cell was written; NotWritten leaves the cell as it was.
EditWrite frmAutoOrder::writeEdit(int row, int col, const QString &text)
{
    if (col == ColCode) {
        // A typed code is matched to its item at once, so what the row shows is what OK stores. A
        // code no item has is said and the cell keeps what it held.
        const QString code = text.trimmed();
        // Retyping the same code in another case, when an item is already matched, only updates
        // the spelling and needs no lookup.
        if (code.compare(model_->rawText(row, ColCode), Qt::CaseInsensitive) == 0 &&
            model_->number(row, ColItemId) != 0) {
            model_->setText(row, ColCode, code);
            return EditWrite::WrittenShown;
        }
        qint64 itemId = 0;
        // An empty code is accepted and clears the item; if such a row has quantities, it then
        // stops OK and Create.
        if (!code.isEmpty()) {
            const AutoOrderItems *known = items();
            if (!known)
                return EditWrite::NotWritten;  // the user was told
            itemId = itemOfCode(*known, code);
            if (itemId == 0) {
                MessageBox::warning(this, QString::fromLatin1(kCaption),
                                    QStringLiteral("No product in the price list has the code \"%1\".\nThe cell has "
                                                   "not been changed.")
                                        .arg(code));
                return EditWrite::NotWritten;
            }
        }
        model_->setText(row, ColCode, code);
        model_->setNumber(row, ColItemId, double(itemId));
        return EditWrite::WrittenShown;
    }
    // Numbers are read leniently: the leading number counts, anything else is 0. A number the
    // program would misread ("1,5" would be 1) or the order could not take (below 0, beyond a
    // line's quantity, 1e300) is refused and said.
    if (const std::optional<QString> refusal = typedNumberRefusal(text)) {
        MessageBox::warning(this, QString::fromLatin1(kTypedNumberCaption), *refusal);
        return EditWrite::NotWritten;
    }
    const double value = numericValue(text);
    if (!autoOrderQuantityFits(value)) {
        MessageBox::warning(this, QString::fromLatin1(kCaption), autoOrderQuantityRefusedText(text));
        return EditWrite::NotWritten;
    }
    // A typed period quantity is written as it is, but a later month edit or period change
    // recomputes it.
    model_->setNumber(row, col, value);
    if (isMonthColumn(col))
        recomputeRow(row);
    return EditWrite::WrittenShown;
}

void frmAutoOrder::AddRow()
{
    // The new row has no code, item 0 and every quantity 0, so everyRowHasAProduct passes over it.
    const int row = model_->appendRow();
    setRow(row, AutoOrderRow{});
    gridAutoOrder->setCurrentCell(row, ColCode);
    gridAutoOrder->scrollTo(gridAutoOrder->currentIndex());
    gridAutoOrder->setFocus();
}

void frmAutoOrder::removeSelectedRows()
{
    QVector<int> rows = gridAutoOrder->selectedSourceRows();
    // With nothing selected, only the current row is removed.
    if (rows.isEmpty() && gridAutoOrder->currentSourceRow() >= 0)
        rows.append(gridAutoOrder->currentSourceRow());
    if (rows.isEmpty())
        return;
    // Sorted and made unique so that removing from the highest index down leaves the lower indices
    // valid.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const auto answer = MessageBox::show(this, QMessageBox::Question, QStringLiteral("Remove products?"),
                                         QStringLiteral("Remove the selected products from the auto order list?"),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        model_->removeSourceRow(*it);
    // The cursor goes to where the first removed row was, held within the rows left: removing rows
    // 2 and 5 of 6 leaves 4 rows with the cursor on row 2.
    if (model_->count() > 0)
        gridAutoOrder->setCurrentCell(std::min(rows.first(), model_->count() - 1), ColCode);
}

// ---- Files ----------------------------------------------------------------------------------------

void frmAutoOrder::ExportList()
{
    const QString path = FileDialog::getSaveFileName(this, QStringLiteral("Export the auto order list"),
                                                     documentsFolder(), QString::fromLatin1(kCsvFilter));
    if (path.isEmpty())
        return;
    BusyPointer busy;
    QString error;
    // rows() gives what the table shows, not the stored list, so edits not yet saved are exported
    // too.
    if (!writeWholeFile(path, autoOrderCsv(rows()), &error))
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The list could not be written to\n%1\n%2\nNo file was written.")
                                 .arg(QDir::toNativeSeparators(path), error));
}

void frmAutoOrder::ImportList()
{
    const QString path = FileDialog::getOpenFileName(this, QStringLiteral("Import the auto order list"),
                                                     documentsFolder(), QString::fromLatin1(kCsvFilter));
    if (path.isEmpty())
        return;
    // The checks run in order, and the first that fails ends the import with the table unchanged:
    // the price list database itself, then a file that is not a regular file, then a file that
    // cannot be opened.
    if (isPriceListFile(path)) {
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The file\n%1\nis the price list database itself, not a list of product "
                                            "codes and quantities.\nThe list has not been changed.")
                                 .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Only a regular file is opened: a named pipe would hold the program up for good, and a
    // folder or a device is no list.
    if (const QString problem = regularFileProblem(path); !problem.isEmpty()) {
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The file\n%1\ncannot be read: %2.\nThe list has not been changed.")
                                 .arg(QDir::toNativeSeparators(path), problem));
        return;
    }
    // The whole file is read and checked before the table changes, so a file that cannot be read
    // leaves the list on screen as it was.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The file\n%1\ncould not be opened: %2\nThe list has not been changed.")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    // A list of product codes and quantities is small; a larger file is something else and is
    // not read into memory. At most one byte more than the bound is read, so a file that grows
    // (or does not tell its size) is caught as well.
    const auto tooLarge = [&] {
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The file\n%1\nis larger than %2 MB: too large for a list of product codes "
                                            "and quantities, so it was not read.\nThe list has not been changed.")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(kMaxAutoOrderFileBytes / (1024 * 1024)));
    };
    if (file.size() > kMaxAutoOrderFileBytes) {
        tooLarge();
        return;
    }
    // With the bound at 4 MiB, at most 4194305 bytes are read; getting all of them means the file
    // holds more than the bound, whatever size it reported.
    const QByteArray data = file.read(kMaxAutoOrderFileBytes + 1);
    if (data.size() > kMaxAutoOrderFileBytes) {
        tooLarge();
        return;
    }
    // A read error found after the read still leaves the table unchanged.
    if (file.error() != QFileDevice::NoError) {
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The file\n%1\ncould not be read: %2\nThe list has not been changed.")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    // Parsing happens only once the whole file has passed the size and read checks.
    AutoOrderImport import = parseAutoOrderCsv(data);
    if (!import.isText) {
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The file\n%1\nis not a text file of product codes and quantities.\n"
                                            "The list has not been changed.")
                                 .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Each code is matched to its item now: what the window shows is what OK stores.
    const AutoOrderItems *known = items();
    if (!known)
        return;  // the user was told; the list is as it was
    matchImportedCodes(import, *known);
    // Only merged rows come back from the parse with a three-month quantity, so every row's is
    // summed here; setRows then fills in the period quantities.
    for (AutoOrderRow &row : import.rows)
        row.threeMonths = threeMonthsOf(row);
    setRows(import.rows);
    const QString report = importReport(import);
    // The count is of the rows kept after matching. The report shows only when something was left
    // out, merged or capped.
    if (!report.isEmpty())
        MessageBox::warning(this, QString::fromLatin1(kCaption),
                            QStringLiteral("%1 product(s) were read from\n%2\n\n%3")
                                .arg(import.rows.size())
                                .arg(QDir::toNativeSeparators(path), report));
}

// ---- Keeping the list and creating the order ---------------------------------------------------------

const AutoOrderItems *frmAutoOrder::items()
{
    // The codes are read once per window and kept in items_; a failed read is not kept, so the
    // next call tries again.
    if (!items_) {
        try {
            items_ = autoOrderItems(conn_);
        } catch (const db::DbError &e) {
            qCWarning(korAutoOrder) << "product codes not read:" << e.message();
            MessageBox::critical(this, QString::fromLatin1(kCaption),
                                 QStringLiteral("The product codes of the price list could not be read.\n") +
                                     writeFailureText(e));
            return nullptr;
        }
    }
    return &*items_;
}

bool frmAutoOrder::everyRowHasAProduct()
{
    // A row with quantities but no product code has nothing to be stored against; rather than
    // leave it out unseen, the user is asked to give it a code or remove it. A row that holds
    // nothing at all (Add, then left empty) is no entry of the list.
    for (int vr = 0; vr < model_->shownRowCount(); ++vr) {
        const int r = model_->sourceRowOf(vr);
        // A row with an item always passes.
        if (model_->number(r, ColItemId) != 0)
            continue;
        bool empty = model_->rawText(r, ColCode).isEmpty();
        // Columns ColMonth1 to ColPeriod are checked in turn; a row with a code but no item, or
        // with any nonzero quantity, is not empty.
        for (int c = ColMonth1; empty && c <= ColPeriod; ++c)
            empty = model_->number(r, c) == 0;
        if (empty)
            continue;
        // The cursor is put on the row's code cell; the message numbers rows as they are shown,
        // from 1.
        gridAutoOrder->setCurrentCell(r, ColCode);
        MessageBox::warning(this, QString::fromLatin1(kCaption),
                            QStringLiteral("Row %1 has quantities but no product code.\nType the product code of "
                                           "the row, or remove the row with the Delete key.")
                                .arg(vr + 1));
        return false;
    }
    return true;
}

bool frmAutoOrder::saveList()
{
    // An edit still open is committed first, so the value being typed is saved too.
    gridAutoOrder->finishEdit(true);
    try {
        // saveAutoOrder skips rows without an item.
        saveAutoOrder(conn_, rows(), orderDateNow());
        return true;
    } catch (const db::DbError &e) {
        qCWarning(korAutoOrder) << "auto order list not saved:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The auto order list could not be saved.\n") + writeFailureText(e));
        return false;
    }
}

void frmAutoOrder::SaveAndClose()
{
    gridAutoOrder->finishEdit(true);
    // The edit is committed before the check, so a code still being typed counts.
    if (!everyRowHasAProduct())
        return;
    if (saveList())
        accept();
}

void frmAutoOrder::CreateOrder()
{
    gridAutoOrder->finishEdit(true);
    if (!everyRowHasAProduct())
        return;
    if (creator_.CreateNewOrder() == 2)
        return;

    // A code listed twice orders the sum of its rows, never only its last row.
    QVector<AutoOrderRow> list = rows();
    // Merged with the period selected now, so merged rows get this period's quantity.
    const MergedCodes merged = mergeRepeatedCodes(list, periodValue());
    const QStringList &repeated = merged.repeated;
    // The table is rebuilt from the merged rows only when something merged, so the list saved at
    // the end also holds one row per code.
    if (!repeated.isEmpty()) {
        model_->setRedraw(false);
        model_->removeAllRows();
        for (const AutoOrderRow &r : list)
            setRow(model_->appendRow(), r);
        model_->setRedraw(true);
    }

    // Every product of the list is looked up among every row.
    creator_.readAllProducts();
    KorTableModel *products = creator_.productModel();
    KorTableView *productTable = creator_.productTable();
    // Without the creator's product model or table, nothing is ordered and the window stays open.
    if (!products || !productTable)
        return;
    const LinkedProductColumns pc = linkedProductColumns(*products);
    const int pItem = pc.itemId;
    const int pCode = pc.productCode;
    const int pQty = pc.noReqd;

    QHash<QString, int> rowOfCode;
    QStringList missing;
    QStringList tooLarge;
    QStringList negative;
    for (int r = 0; r < model_->count(); ++r) {
        const qint64 itemId = qint64(model_->number(r, ColItemId));
        const QString code = model_->rawText(r, ColCode);
        int found = -1;
        // A row with an item is found by that item; a row without one is found by its code.
        if (itemId != 0) {
            found = products->findRow(pItem, double(itemId));
        } else {
            // The product rows are walked from last to first, so an earlier row overwrites a later
            // one: if rows 3 and 7 both have the code AB, AB maps to 3.
            if (rowOfCode.isEmpty()) {
                // Case does not count; the first row of a code wins.
                for (int p = products->count() - 1; p >= 0; --p)
                    rowOfCode.insert(products->rawText(p, pCode).toUpper(), p);
            }
            found = rowOfCode.value(code.toUpper(), -1);
            // A row found by its code takes that product's item, so the list is saved against it
            // afterwards.
            if (found >= 0)
                model_->setNumber(r, ColItemId, products->number(found, pItem));
        }
        if (found < 0) {
            // A row with neither a code nor an item is skipped without a word.
            if (!code.isEmpty() || itemId != 0)
                missing << (code.isEmpty() ? QStringLiteral("(no code)") : code);
            continue;
        }
        const double quantity = model_->number(r, ColPeriod);
        if (quantity < 0) {
            negative << code;
            continue;
        }
        if (quantity > kMaxQuantity) {
            tooLarge << code;
            continue;
        }
        // An ordered product is shown, whatever the view hid; the filter box may still leave it
        // out of the table, but never out of the order.
        if (products->isRowHidden(found))
            products->setRowHidden(found, false);
        productTable->setCurrentCell(found, pQty);
        // A refused quantity stops here with the window open; products from earlier rows stay
        // added to the order.
        if (!creator_.setQuantity(found, int(std::lround(quantity))))
            return;  // the user was told; the list stays open to try again
        creator_.AddRowToTheOrder(found);
    }

    // A single message lists every row left out and every code merged or capped, before the order
    // is handed on.
    if (!missing.isEmpty() || !tooLarge.isEmpty() || !negative.isEmpty() || !repeated.isEmpty()) {
        QStringList parts;
        if (!missing.isEmpty())
            parts << QStringLiteral("These products are no longer in the price list and were left out:\n") +
                         missing.join(QStringLiteral(", "));
        if (!tooLarge.isEmpty())
            parts << QStringLiteral("These period quantities are larger than %1 and were left out:\n").arg(kMaxQuantity) +
                         tooLarge.join(QStringLiteral(", "));
        if (!negative.isEmpty())
            parts << QStringLiteral("These period quantities are below 0 and were left out:\n") +
                         negative.join(QStringLiteral(", "));
        if (!repeated.isEmpty())
            parts << QStringLiteral("These product codes were listed more than once; each is ordered once, with "
                                    "the month quantities of its rows added:\n") +
                         repeated.join(QStringLiteral(", "));
        if (!merged.capped.isEmpty())
            parts << QStringLiteral("Of these, the months added up to more than %1 for these codes and were set "
                                    "to %1:\n")
                             .arg(quantityText(kMaxAutoOrderQuantity)) +
                         merged.capped.join(QStringLiteral(", "));
        MessageBox::information(this, QString::fromLatin1(kCaption), parts.join(QStringLiteral("\n\n")));
    }

    // Hidden first; then the list is saved, and PrintSaveEmailOrder runs whether or not the save
    // worked.
    hide();
    // The order is made either way; a list that could not be kept (the user was told) closes as
    // a Cancel.
    const bool saved = saveList();
    creator_.PrintSaveEmailOrder();
    done(saved ? QDialog::Accepted : QDialog::Rejected);
}

void frmAutoOrder::fitColumns()
{
    if (isMinimized())
        return;
    // The six shown columns share the table's width equally.
    const int perInch = std::max(1, twipsToPixelsX(1440));
    // An inch is 1440 twips. The 64-bit product keeps width × 1440 from overflowing, and max(1, …)
    // keeps the divisor above 0. At 96 pixels an inch, a 960-pixel viewport is 14400 twips, so the
    // columns share 14350, and never less than 600.
    const int widthTwips = int(qint64(gridAutoOrder->viewport()->width()) * 1440 / perInch);
    // Less half a pixel a column, so rounding each width never brings up a horizontal scroll bar.
    gridAutoOrder->fitColumns(std::max(600, widthTwips - 50));
}

bool frmAutoOrder::eventFilter(QObject *watched, QEvent *event)
{
    // The table's inner width, once the layout and the scroll bars have set it, decides the column
    // widths.
    if (watched == gridAutoOrder->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    // The event still goes on to the table as usual.
    return QDialog::eventFilter(watched, event);
}

void ShowAutoOrder(db::Connection &conn, OrderCreatorLink &creator, QWidget *parent)
{
    // The window lives only for this call; when the stored list could not be read, the user has
    // already been told and the window is never shown.
    frmAutoOrder dialog(conn, creator, parent);
    if (!dialog.loaded())
        return;
    dialog.exec();
}

}  // namespace kor

#include "moc_frmAutoOrder.cpp"
