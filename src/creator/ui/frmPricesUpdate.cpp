/*
 * Shows and edits the seven price bases of one product in a fixed table, then writes them in one
 * transaction. exec() loads once, on first call, through PricesUpdateRows; model row b holds basis
 * b. Each typed cell passes editable(), acceptsEdit() and writeEdit(), which change rows_ and
 * redisplay them with showRows(). Update commits the pending edit, writes rows_ and saves changed
 * basis names. Close, Esc and the close box go through reject(), which saves only the names. The
 * model keeps full-precision text, and the owner-text hook rounds it for display and printing.
 */
#include "creator/ui/frmPricesUpdate.h"

#include "creator/PricesUpdateRows.h"
#include "data/BusyPointer.h"
#include "data/Database.h"
#include "data/NumericValue.h"
#include "data/Rounding.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "pricing/PriceBasis.h"
#include "report/ui/ReportPrinting.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(korPricesUpdate, "kor.pricesupdate")

namespace kor {

namespace {

// The texts a Value shows when it is not a single number.
const QString kVarious = QStringLiteral("Various");
const QString kNA = QStringLiteral("NA");
constexpr int kRows = 7;
// Total 500 + 5 × 1250 = 6750 twips, which sizes both the table and the printed columns.
constexpr int kWidths[6] = {500, 1250, 1250, 1250, 1250, 1250};  // twips

// The trailing newlines pad each heading to the same height on screen, and printedTable() trims
// them away.
const char *const kHeadings[6] = {
    "", "(A)\nPrice\nBasis\n", "(B)\nCurrent\nPrice\n\n$\n", "(C)\nDiscount\nor\nMark-up\n%\n", "(D)\nMargin\n\n\n$\n",
    "(E)\nRelative\nto..\n",
};

// Full precision, as the statements take it.
QString numberText(double v) { return QString::number(v, 'g', 15); }

// A Value in a Number state becomes its full-precision number, Various becomes "Various",
// NotApplicable becomes "NA" and None becomes empty.
QString valueText(const PricesUpdateRows::Value &v)
{
    using State = PricesUpdateRows::Value::State;
    switch (v.state()) {
    case State::Number:
        return numberText(v.orZero());
    case State::Various:
        return kVarious;
    case State::NotApplicable:
        return kNA;
    case State::None:
        break;
    }
    return QString();
}

// Text that does not parse, such as "Various", "NA" or empty, is returned unchanged. A number is
// rounded with roundHalfEven and written in fixed point with no group separator, so "1234.5" at 2
// places shows as "1234.50" and not "1,234.50".
QString formattedNumber(const QString &text, int places)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return text;
    QLocale plain;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(roundHalfEven(v, places), 'f', places);
}

}  // namespace

// Each line, the last included, ends in "\r\n".
QString frmPricesUpdate::notesText()
{
    const char *lines[] = {
        "1. In Column C, type the applicable percentage discount or mark-up relative",
        "    to the price basis in Column E.  All the values are entered as positive",
        "    numbers.  Nett price row (row 2) values are interpreted as discounts and",
        "    for the other rows (row 3 - 7) values are interpreted as mark-ups.  Then",
        "    press Enter.",
        "    The Resultant price (rounded to nearest 5 cents) will then be shown in",
        "    Column B.",
        "",
        "2. Alternatively, type the new price in Column B.  Then press Enter.",
        "    The equivalent discount or mark-up will then be shown in Column C.",
        "",
        "3. The Table Cells marked NA are not applicable.",
        "",
        "4. Price Basis names can be changed in Column A.",
        "",
        "5. When all changes have been entered, click the Update button, then Yes.",
        "",
        "6. Press the F1 Key for more help on this facility.",
    };
    QString t;
    for (const char *l : lines)
        t += QString::fromLatin1(l) + QStringLiteral("\r\n");
    return t;
}

frmPricesUpdate::frmPricesUpdate(db::Connection &cnnMain, QWidget *parent)
    : QDialog(parent), cnn_(cnnMain), model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("frmPricesUpdate"));
    setWindowTitle(QStringLiteral("Prices Data Update for:"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The basis table.
    for (int c = 0; c < 6; ++c) {
        // Every column holds text; the numbers are kept as strings so that a cell can also show
        // "Various" or "NA".
        const int col = model_->addColumn(QStringLiteral("Col%1").arg(c), CellKind::Text);
        model_->setHeading(col, QString::fromLatin1(kHeadings[c]));
        model_->setAlignment(col, c == ColName ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
        model_->setWidthWeight(col, kWidths[c]);
    }
    for (int r = 0; r < kRows; ++r)
        model_->appendRow();
    // Only the display is rounded: price and margin to 2 places, percentage to 1. rawText keeps
    // full precision, and cell() compares against it. Returning false leaves the other columns as
    // stored.
    model_->setOwnerText([this](int row, int col, QString &text) {
        const QString raw = model_->rawText(row, col);
        if (col == ColPrice || col == ColMargin) {
            text = formattedNumber(raw, 2);
            return true;
        }
        if (col == ColPercent) {
            text = formattedNumber(raw, 1);
            return true;
        }
        return false;
    });

    vsFlexGrd = new KorTableView(this);
    vsFlexGrd->setObjectName(QStringLiteral("vsFlexGrd"));
    vsFlexGrd->setAccessibleName(QStringLiteral("Price bases"));
    vsFlexGrd->setTableModel(model_);
    vsFlexGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    vsFlexGrd->setSelectionBehavior(QAbstractItemView::SelectItems);
    vsFlexGrd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vsFlexGrd->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TableLook look = tableLookFromSettings(settings(), palette());
    look.tableBack = look.textBack;
    vsFlexGrd->applyLook(look, 0, 5);
    int widthTwips = 0;
    for (int w : kWidths)
        widthTwips += w;
    vsFlexGrd->fitColumns(widthTwips);
    vsFlexGrd->horizontalHeader()->setStretchLastSection(true);
    // The header plus seven rows plus a 4-pixel border. With both scroll bars off, every row
    // always shows.
    const int tableHeight = vsFlexGrd->horizontalHeader()->height() + kRows * vsFlexGrd->rowHeightPixels() + 4;
    vsFlexGrd->setFixedSize(twipsToPixelsX(widthTwips) + 4, tableHeight);
    // Fixed cells: D and E of every row, B and C of row 1, in the heading colour.
    for (int r = 0; r < kRows; ++r) {
        model_->setCellColours(r, ColNumber, look.headingBack, look.headingFore);
        for (int c : {int(ColMargin), int(ColRelative)})
            model_->setCellColours(r, c, look.headingBack, look.headingFore);
    }
    for (int c : {int(ColPrice), int(ColPercent)})
        model_->setCellColours(0, c, look.headingBack, look.headingFore);

    // Edits in the table now go through editable(), acceptsEdit() and writeEdit() below.
    model_->setEditStore(this);
    vsFlexGrd->editKeyFilter = [this](int col, QChar) {
        // At most 8 characters for a basis name, 10 elsewhere.
        if (QLineEdit *e = vsFlexGrd->editor()) {
            // These limits match the left(8) and left(10) that writeEdit() cuts typed text to.
            const int limit = col == ColName ? 8 : 10;
            if (e->maxLength() != limit) {
                // Setting the limit puts the text back and loses the selection: keep it.
                const int start = e->selectionStart();
                const int length = e->selectionLength();
                const int cursor = e->cursorPosition();
                e->setMaxLength(limit);
                // The old selection is kept, clipped to the new limit: start 3 and length 9 at
                // limit 8 leave 5 characters selected.
                if (start >= 0)
                    e->setSelection(start, std::min(length, limit - start));
                else
                    e->setCursorPosition(std::min(cursor, limit));
            }
        }
        // Returning true lets every key through; only the length is limited here.
        return true;
    };
    // A printable key typed over a cell that is not being edited starts an edit; see tableKey().
    vsFlexGrd->keyHandler = [this](QKeyEvent *e) { return tableKey(e); };

    auto *lblTable = new QLabel(QStringLiteral("Price &bases:"), this);
    lblTable->setBuddy(vsFlexGrd);
    auto *lblNotes = new QLabel(QStringLiteral("&Notes:"), this);
    txtNotes = new QPlainTextEdit(this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setReadOnly(true);
    txtNotes->setPlainText(notesText());
    txtNotes->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtNotes->setAccessibleName(QStringLiteral("Notes"));
    txtNotes->setTabChangesFocus(true);
    QFont mono = txtNotes->font();
    mono.setPointSizeF(mono.pointSizeF() * 0.9);
    txtNotes->setFont(mono);
    txtNotes->setFixedHeight(txtNotes->fontMetrics().lineSpacing() * 19 + 12);
    lblNotes->setBuddy(txtNotes);

    cmdUpdate = new QPushButton(QStringLiteral("&Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setToolTip(QStringLiteral("Update prices and close this dialog."));
    cmdUpdate->setAutoDefault(false);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmPricesUpdate::UpdateClicked);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPricesUpdate::PrintClicked);
    connect(cmdClose, &QPushButton::clicked, this, &frmPricesUpdate::CloseClicked);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    buttons->addStretch(1);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(lblTable);
    left->addWidget(vsFlexGrd);
    top->addLayout(left);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblNotes);
    layout->addWidget(txtNotes);
    // The dialog takes the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// These helpers take rows numbered from 1, like the number column, and the model counts from 0;
// cell(1, c) is model row 0.
QString frmPricesUpdate::cell(int row, int col) const { return model_->rawText(row - 1, col); }

// Gives the text as displayed, rounded by the owner-text hook, while cell() gives the raw text.
QString frmPricesUpdate::shownCell(int row, int col) const { return model_->cellText(row - 1, col); }

void frmPricesUpdate::setCell(int row, int col, const QString &text) { model_->setText(row - 1, col, text); }

void frmPricesUpdate::load()
{
    // Set first, so that exec() never loads twice, even after a read failure.
    loaded_ = true;
    const SettingsRecord &s = settings();
    // A copy of the names, put back by saveNamesIfChanged() if saving fails.
    namesAtLoad_ = s.Heading;
    PricesUpdateRows::Names names;
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        names[size_t(b)] = basisName(b, s);
    try {
        rows_ = PricesUpdateRows::read(cnn_, lProductID, names);
    } catch (const db::DbError &e) {
        // The table then shows no prices; Update leaves out what it cannot write.
        qCWarning(korPricesUpdate) << "product's prices not read:" << e.message();
        // With no rows read, every cell shows only what PricesUpdateRows built from the names
        // alone.
        rows_ = PricesUpdateRows(names);
    }
    for (int r = 1; r <= kRows; ++r)
        setCell(r, ColNumber, QString::number(r));
    showRows();
    // Cleared after loading, so that only names the user types count as changes.
    bNamesChanged = false;
    // Starts on the percentage column of the second row, the nett row in the notes' numbering; the
    // first row's price and percentage are heading-coloured.
    vsFlexGrd->setCurrentCell(1, ColPercent);
}

void frmPricesUpdate::showRows()
{
    // Basis b goes to cell(b + 1, …), which is model row b. Texts are taken in column order from
    // ColName to ColRelative, and a missing relative-to shows "NA".
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        const PricesUpdateRows::Row &row = rows_.row(b);
        const std::optional<QString> relative = rows_.relativeTo(b);
        const QString texts[] = {row.name, valueText(row.price), valueText(row.percent), valueText(row.margin),
                                 relative.value_or(kNA)};
        // Only cells whose raw text differs are rewritten; equal ones are left untouched.
        for (int c = ColName; c <= ColRelative; ++c)
            if (cell(b + 1, c) != texts[c - ColName])
                setCell(b + 1, c, texts[c - ColName]);
    }
}

int frmPricesUpdate::exec()
{
    // Loading waits for the first exec(), so that lProductID can be set after construction.
    if (!loaded_)
        load();
    vsFlexGrd->setFocus();
    return QDialog::exec();
}

// ---- Editing ---------------------------------------------------------------------------------------

bool frmPricesUpdate::editable(int srcRow, int col) const
{
    // Model row and basis are the same number; see showRows().
    const int basis = srcRow;
    if (col == ColPrice)
        return rows_.priceEditable(basis);
    if (col == ColPercent)
        return rows_.percentEditable(basis);
    // Name cells can always be edited, and the number, margin and relative-to columns never.
    return col == ColName;
}

bool frmPricesUpdate::tableKey(QKeyEvent *e)
{
    const QString text = e->text();
    // Only printable keys without Ctrl or Alt start an edit; others go on to the table's own
    // handling.
    if (text.isEmpty() || !text.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int row = vsFlexGrd->currentSourceRow();
    const int col = vsFlexGrd->currentSourceColumn();
    if (row >= 0 && col >= 0)
        vsFlexGrd->startEdit(row, col, e);
    // The key counts as handled even when there is no current cell to edit.
    return true;
}

// A price or percentage the program would misread is refused, and the editor stays open.
bool frmPricesUpdate::acceptsEdit(int, int col, const QString &typed)
{
    // Names are not checked here; writeEdit() cuts them to 8 characters.
    if (col != ColPrice && col != ColPercent)
        return true;
    const std::optional<QString> refusal = typedNumberRefusal(typed);
    if (refusal)
        MessageBox::show(this, QMessageBox::Warning, QString::fromLatin1(kTypedNumberCaption), *refusal);
    return !refusal;
}

// Returns NotWritten only when a price would leave the limits; otherwise the rows have already
// been redisplayed by showRows().
EditWrite frmPricesUpdate::writeEdit(int srcRow, int col, const QString &typed)
{
    const int basis = srcRow;
    if (col == ColName) {
        // The new name goes into settings().Heading at once, but reaches the file only in
        // saveNamesIfChanged().
        const QString name = typed.left(8);
        // bNamesChanged is set only when rename reports a real change, so retyping the same name
        // saves nothing.
        if (rows_.rename(basis, name))
            bNamesChanged = true;
        settings().Heading[size_t(basis)] = name;
    } else if (col == ColPrice || col == ColPercent) {
        // A price outside what the file takes, typed or following a typed percentage, is taken
        // back at once: the rows show what they held before.
        const PricesUpdateRows before = rows_;
        // Typing a price recomputes the percentage, and typing a percentage recomputes the price,
        // inside rows_. The check compares every changed price against the snapshot.
        if (col == ColPrice)
            rows_.typePrice(basis, numericValue(typed.left(10)));
        else
            rows_.typePercent(basis, numericValue(typed.left(10)));
        if (!rows_.changedPricesWithinLimits(before)) {
            rows_ = before;
            showRows();
            MessageBox::show(this, QMessageBox::Warning, QStringLiteral("Price"), priceLimitsText());
            return EditWrite::NotWritten;
        }
    }
    showRows();
    return EditWrite::WrittenShown;
}

// ---- Commands --------------------------------------------------------------------------------------

void frmPricesUpdate::commitPendingEdit()
{
    // With no open editor there is nothing to commit.
    if (!vsFlexGrd->isEditing())
        return;
    if (QWidget *e = vsFlexGrd->editor()) {
        // commitData sends the typed text through writeEdit() before closeEditor closes the
        // editor. In the other order the text would be dropped.
        emit vsFlexGrd->itemDelegate()->commitData(e);
        emit vsFlexGrd->itemDelegate()->closeEditor(e);
    }
}

void frmPricesUpdate::UpdateClicked()
{
    // Text still in the editor joins rows_ before it is written, or the dialog closes with it.
    commitPendingEdit();
    const QString question = QStringLiteral("Select Yes to update prices by the percentage change(s) or values entered "
                                            "above.\r\n\r\nSelect No to not update");
    // No is the default button, so pressing Enter on the question writes nothing.
    if (MessageBox::show(this, QMessageBox::Question, programTitle(), question,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Held in an optional so the busy pointer can be dropped before each message box.
    std::optional<BusyPointer> busy(std::in_place);
    // All or nothing: a statement that fails undoes the ones before it, and the dialog stays
    // open with what was typed.
    bool written = false;
    try {
        db::Transaction tx(cnn_);
        // A price outside the limits leaves the transaction uncommitted, which undoes it.
        written = rows_.writeUpdate(cnn_, lProductID);
        if (written)
            tx.commit();
    } catch (const db::DbError &e) {
        qCWarning(korPricesUpdate) << "prices update not written:" << e.message();
        // The busy pointer is restored before the error box, and the dialog stays open with rows_
        // unchanged.
        busy.reset();
        MessageBox::critical(this, QApplication::applicationName(), writeFailureText(e));
        return;
    }
    if (!written) {
        busy.reset();
        MessageBox::show(this, QMessageBox::Warning, QStringLiteral("Price"),
                         QStringLiteral("The prices were not updated: an item of this product would get a price "
                                        "outside the limits.\n\n") +
                             priceLimitsText());
        return;
    }
    busy.reset();

    // Names are saved only after the prices have been committed.
    saveNamesIfChanged();
    bPricesUpdated = true;
    // done_ tells reject() that the names are already handled.
    done_ = true;
    accept();
}

void frmPricesUpdate::saveNamesIfChanged()
{
    if (!bNamesChanged)
        return;
    // Cleared before saving, so a failed save is neither retried nor repeated by reject().
    bNamesChanged = false;
    QString failure;
    if (!SaveSettings(sharedConnection(), settings(), &failure)) {
        // The names go back to what the file holds; the menus never showed the new ones.
        settings().Heading = namesAtLoad_;
        MessageBox::critical(this, QApplication::applicationName(),
                             QStringLiteral("The names of the price bases were not saved.\n\n") + failure);
        return;
    }
    // Called only after a successful save.
    if (onNamesChanged)
        onNamesChanged();
}

void frmPricesUpdate::CloseClicked()
{
    commitPendingEdit();
    reject();
}

void frmPricesUpdate::reject()
{
    // Esc, the Close button and the window's close box all end here: names are kept, price and
    // percentage edits not sent with Update are dropped.
    if (!done_) {
        // The done_ flag makes sure names are saved at most once, however the dialog ends.
        saveNamesIfChanged();
        done_ = true;
    }
    QDialog::reject();
}

void frmPricesUpdate::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        // Any unmodified F1 opens the help file from the data folder, wherever the focus is.
        kor::OpenFile(this, QStringLiteral("korlist.hlp"), dataFolder(), QString());
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;  // Enter belongs to the table's edits, never to a button
    QDialog::keyPressEvent(event);
}

void frmPricesUpdate::PrintClicked() { printReport(printedTable(), this); }

ReportDocument frmPricesUpdate::printedTable() const
{
    ReportPage page;
    page.setTitle(windowTitle());
    // Margins of 720 twips, half an inch, on every side.
    page.setMargins(720, 720, 720, 720);
    page.StartDoc();
    // Title: the window caption.
    page.setFont(vsFlexGrd->font().family(), 10, true);
    page.paragraph(windowTitle());
    page.paragraph();
    page.setFontBold(false);
    QStringList format, heading;
    for (int c = 0; c < 6; ++c) {
        const Qt::Alignment a = model_->alignment(c);
        // Each column's format is an alignment mark and its width: the centred number column gives
        // "^+500" and the left-aligned name column "<+1250". The formats are joined with '|'.
        const QChar mark = (a & Qt::AlignRight) ? QLatin1Char('>') : (a & Qt::AlignHCenter) ? QLatin1Char('^') : QLatin1Char('<');
        format << mark + QStringLiteral("+%1").arg(kWidths[c]);
        heading << QString::fromLatin1(kHeadings[c]).trimmed();
    }
    page.startTable();
    for (int r = 0; r < kRows; ++r) {
        QStringList cells;
        // cellText gives the rounded, displayed text, so the print matches the screen.
        for (int c = 0; c < 6; ++c)
            cells << model_->cellText(r, c);
        page.addTableRow(format.join(QLatin1Char('|')), heading, cells);
    }
    page.endTable();
    return page.EndDoc();
}

}  // namespace kor

#include "moc_frmPricesUpdate.cpp"
