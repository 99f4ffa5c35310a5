/*
 * Opens by reading every alternative name into its own table model, beside a hidden key column and
 * a hidden column that marks rows holding unwritten changes. The dialog is the model's edit store,
 * so a finished cell edit only marks its row. The database write happens in writeRow, either when
 * the cursor leaves the row or, for every marked row, on OK. A key above zero means the row is
 * already stored and is updated; otherwise a row with any text is inserted and the returned key is
 * kept, so its next write is an update.
 */
#include "find/ui/frmAlternativeNames.h"

#include "data/Database.h"
#include "data/Settings.h"
#include "find/AlternativeNames.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(korAlternativeNames, "kor.alternativenames")

namespace kor {

namespace {

// One caption serves as the window title, the table's accessible name and the title of every error
// box.
const char *kAltNamesCaption = "Alternative Product Names";

}  // namespace

frmAlternativeNames::frmAlternativeNames(QWidget *parent) : QDialog(parent), model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("frmAlternativeNames"));
    setWindowTitle(QString::fromLatin1(kAltNamesCaption));
    setModal(true);

    cKey_ = model_->addColumn(QStringLiteral("Key"), CellKind::Number);
    cName_ = model_->addColumn(QStringLiteral("ProductName"));
    cAlternative_ = model_->addColumn(QStringLiteral("AlternativeName"));
    // Holds 1 while the row has typed changes not yet written and 0 once writeRow succeeds; like
    // the key, it is never shown.
    cPending_ = model_->addColumn(QStringLiteral("Pending"), CellKind::Number);
    model_->setHeading(cName_, QStringLiteral("Product Name"));
    model_->setHeading(cAlternative_, QStringLiteral("Alternative Names"));
    model_->setColumnHidden(cKey_, true);
    model_->setColumnHidden(cPending_, true);

    vsFlexNames = new KorTableView(this);
    vsFlexNames->setObjectName(QStringLiteral("vsFlexNames"));
    vsFlexNames->setAccessibleName(QString::fromLatin1(kAltNamesCaption));
    vsFlexNames->setTableModel(model_);
    vsFlexNames->setSelectionMode(QAbstractItemView::SingleSelection);
    vsFlexNames->applyLook(tableLookFromSettings(settings(), palette()), 0, 1);
    vsFlexNames->horizontalHeader()->setStretchLastSection(true);
    // Finished edits now go to writeEdit, and editable limits them to the two name columns.
    model_->setEditStore(this);
    // Typing into a cell starts editing it, as in any table of names.
    vsFlexNames->keyHandler = [this](QKeyEvent *e) {
        const int row = vsFlexNames->currentSourceRow();
        const int c = vsFlexNames->currentSourceColumn();
        // Only a printable character typed without Ctrl or Alt starts an edit; any other key
        // returns false, so shortcuts and movement keys are not taken here.
        if (e->text().isEmpty() || !e->text().at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        return row >= 0 && (c == cName_ || c == cAlternative_) && vsFlexNames->startEdit(row, c, e);
    };
    // currentRow_ remembers the row the cursor was on. Moving from row 2 to row 5 calls
    // leaveRow(2), while a move within row 2 writes nothing.
    connect(vsFlexNames, &KorTableView::currentCellChanged, this, [this](int row, int) {
        const int left = currentRow_;
        currentRow_ = row;
        if (left != row && left >= 0)
            leaveRow(left);
    });

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("&Add"));
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"));
    cmdOK = button("cmdOK", QStringLiteral("&OK"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"));
    connect(cmdAdd, &QPushButton::clicked, this, &frmAlternativeNames::AddRow);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAlternativeNames::DeleteRow);
    connect(cmdOK, &QPushButton::clicked, this, &frmAlternativeNames::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAlternativeNames::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vsFlexNames, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    resize(twipsToPixelsX(7000), twipsToPixelsY(5000));

    load();
    vsFlexNames->horizontalHeader()->resizeSection(model_->viewColumnOf(cName_), twipsToPixelsX(1500));
    vsFlexNames->setFocus();
}

// No database access happens here. The row is only marked, so both names can be typed before a
// single insert or update.
EditWrite frmAlternativeNames::writeEdit(int row, int, const QString &)
{
    model_->setNumber(row, cPending_, 1);
    return EditWrite::Written;
}

void frmAlternativeNames::load()
{
    QVector<AlternativeNameRow> rows;
    try {
        // When the read fails, the user is told and the table stays empty.
        rows = readAlternativeNames(sharedConnection());
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QString::fromLatin1(kAltNamesCaption),
                             QStringLiteral("The alternative names could not be read.\n") + openErrorText(e));
    }
    // Drawing is paused while every row is appended, and the table is drawn once at the end.
    model_->setRedraw(false);
    for (const AlternativeNameRow &a : rows) {
        const int r = model_->appendRow();
        model_->setNumber(r, cKey_, double(a.key));
        model_->setText(r, cName_, a.productName);
        model_->setText(r, cAlternative_, a.alternativeName);
    }
    model_->setRedraw(true);
    if (model_->count() > 0)
        vsFlexNames->setCurrentCell(0, cName_);
}

bool frmAlternativeNames::isPending(int row) const
{
    // A row outside the table counts as not pending, so a remembered row that has since been
    // removed is never written.
    return row >= 0 && row < model_->count() && model_->number(row, cPending_) != 0;
}

void frmAlternativeNames::leaveRow(int row)
{
    if (isPending(row))
        writeRow(row);
}

bool frmAlternativeNames::writeRow(int row)
{
    const QString name = model_->rawText(row, cName_);
    const QString alternative = model_->rawText(row, cAlternative_);
    // The key is kept as a number in a Number cell and is turned back into an integer here.
    const qint64 key = qint64(model_->number(row, cKey_));
    try {
        // A new row whose two names are both empty is neither inserted nor kept pending: it falls
        // through to the clearing below.
        if (key > 0)
            updateAlternativeName(sharedConnection(), key, name, alternative);
        else if (!name.isEmpty() || !alternative.isEmpty())
            model_->setNumber(row, cKey_, double(insertAlternativeName(sharedConnection(), name, alternative)));
    } catch (const db::DbError &e) {
        qCWarning(korAlternativeNames) << "alternative name not written:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kAltNamesCaption), writeFailureText(e));
        // The pending mark stays set, so OK tries this row again.
        return false;
    }
    model_->setNumber(row, cPending_, 0);
    return true;
}

void frmAlternativeNames::AddRow()
{
    // An open edit is committed first, so its row is marked before the new row is appended.
    vsFlexNames->finishEdit(true);
    vsFlexNames->setFocus();
    const int row = model_->appendRow();
    vsFlexNames->startEdit(row, cName_);
}

void frmAlternativeNames::DeleteRow()
{
    // The edit is committed before the current row and its name are read for the question.
    vsFlexNames->finishEdit(true);
    const int row = vsFlexNames->currentSourceRow();
    if (row < 0)
        return;
    const QString name = model_->rawText(row, cName_);
    if (MessageBox::show(this, QMessageBox::Question, QStringLiteral("Delete?"),
                         QStringLiteral("Do you want to delete the product name '") + name + QStringLiteral("'?"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    const qint64 key = qint64(model_->number(row, cKey_));
    // A row that was never written has no key and is only taken off the table.
    if (key > 0) {
        try {
            deleteAlternativeName(sharedConnection(), key);
        } catch (const db::DbError &e) {
            qCWarning(korAlternativeNames) << "alternative name not deleted:" << e.message();
            MessageBox::critical(this, QString::fromLatin1(kAltNamesCaption), writeFailureText(e));
            return;
        }
    }
    // The row is gone: leaving it writes nothing.
    currentRow_ = -1;
    model_->removeSourceRow(row);
    // The row that takes the cursor after the removal becomes the remembered row without being
    // written.
    currentRow_ = vsFlexNames->currentSourceRow();
}

void frmAlternativeNames::accept()
{
    vsFlexNames->finishEdit(true);
    // Writing stops at the first row that fails; the rows before it are written and the later ones
    // stay pending.
    for (int r = 0; r < model_->count(); ++r)
        if (isPending(r) && !writeRow(r))
            return;  // the window stays open with what was typed
    QDialog::accept();
}

void frmAlternativeNames::reject()
{
    // An open edit is dropped rather than committed before the window closes.
    vsFlexNames->finishEdit(false);
    QDialog::reject();
}

void ShowAlternativeNames(QWidget *parent)
{
    frmAlternativeNames dlg(parent);
    dlg.exec();
}

}  // namespace kor

#include "moc_frmAlternativeNames.cpp"
