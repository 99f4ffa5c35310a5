/*
 * Shows and edits the user's own company record as a three-column table of label, value and
 * "Reqd.", with one row for each entry of companyFormRows(), in that order. Because of that order,
 * a table row number is also an index into that list. The constructor builds the table, its merged
 * heading, its editors and the logo browse button, and then load() fills the value column from
 * readCompany(). Each finished edit, whether typed or picked by BrowseLogo(), reaches writeEdit()
 * through the model's edit store and is written to the record at once. done() commits an edit
 * still open, and fitTable() with placeBrowseButton() size the table and keep the button on the
 * logo cell.
 */
#include "company/ui/frmCompany.h"

#include "company/Company.h"
#include "company/CompanyForm.h"
#include "data/Database.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "table/ui/KorCellEditors.h"
#include "table/ui/KorTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// The category that load() and writeEdit() log their read and write failures under.
Q_LOGGING_CATEGORY(korCompany, "kor.company")

namespace kor {

namespace {

// Serves as the window title and as the caption of every message box this dialog shows.
const char *kCaption = "Company Details";
// Qt file-dialog filter string: ";;" separates the choices, and the first one is selected when the
// dialog opens.
const char *kLogoFilter = "All image files (*.bmp *.jpg *.jpeg *.gif *.wmf);;All Files (*)";
// Column widths in twips for label, value and Reqd. They are used both as model width weights and,
// summed to 5700, as the total that fitColumns() spreads.
constexpr int kColumnTwips[3] = {1500, 3500, 700};

// A heading row whose neighbouring sections with the same text are drawn as one cell, so
// "COMPANY DETAILS" stands across the label and value columns.
class MergedHeading : public QHeaderView {
public:
    explicit MergedHeading(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // Finds the run of neighbouring sections with this section's text and paints the whole run's
    // cell, clipped to this section. For the headings "COMPANY DETAILS", "COMPANY DETAILS",
    // "Reqd.", painting section 1 gives first 0 and last 1. The cell then spans the sizes of
    // sections 0 and 1 from section 0's position, and only section 1's share of it is drawn.
    // Section 2 has no equal neighbour and is painted as usual.
    void paintSection(QPainter *p, const QRect &rect, int logical) const override
    {
        const QString text = heading(logical);
        int first = logical;
        int last = logical;
        while (first > 0 && heading(first - 1) == text)
            --first;
        while (last + 1 < count() && heading(last + 1) == text)
            ++last;
        // A section with no equal neighbour keeps the default painting.
        if (first == last) {
            QHeaderView::paintSection(p, rect, logical);
            return;
        }
        int width = 0;
        for (int s = first; s <= last; ++s)
            width += sectionSize(s);
        // Each part draws the whole cell, clipped to its own section.
        const QRect whole(sectionViewportPosition(first), rect.top(), width, rect.height());
        // save/restore keeps the clip from leaking into the sections painted after this one.
        p->save();
        p->setClipRect(rect);
        QHeaderView::paintSection(p, whole, first);
        p->restore();
    }

private:
    // Returns an empty string when no model is set.
    QString heading(int section) const { return model() ? model()->headerData(section, orientation()).toString() : QString(); }
};

}  // namespace

// Searches companyFormRows() in order, comparing against its column names. The constructor appends
// exactly one row per entry in that same order, so the index found is the table row.
int frmCompany::rowOf(const QString &column)
{
    const auto &rows = companyFormRows();
    for (size_t r = 0; r < rows.size(); ++r)
        if (column == QLatin1String(rows[r].column))
            return int(r);
    return -1;
}

// The model is parented to the dialog, so it lives and dies with it.
frmCompany::frmCompany(QWidget *parent) : QDialog(parent), model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("frmCompany"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(true);

    vg = new KorTableView(this);
    vg->setObjectName(QStringLiteral("vg"));
    vg->setAccessibleName(QStringLiteral("Company details"));
    auto *header = new MergedHeading(vg);
    // Fixed sections stop the user from dragging the widths that fitTable() measures to size the
    // whole table.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    vg->setHorizontalHeader(header);
    vg->setSelectionMode(QAbstractItemView::SingleSelection);
    vg->setTableModel(model_);
    // No scroll bars are needed, because fitTable() makes the table exactly as large as its rows
    // and columns.
    vg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Label, value, "Reqd.": the value alone can be edited; label and Reqd. look like buttons.
    const char *keys[3] = {"Item", "Value", "Reqd"};
    // Every column aligns to the top, so a multi-line address stays level with its label. Only
    // Reqd is centred.
    for (int c = 0; c < 3; ++c) {
        model_->addColumn(QString::fromLatin1(keys[c]));
        model_->setWidthWeight(c, kColumnTwips[c]);
        model_->setAlignment(c, (c == RequiredColumn ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    }
    // Both headings must hold the same text for MergedHeading to draw them as one cell.
    model_->setHeading(LabelColumn, QStringLiteral("COMPANY DETAILS"));
    model_->setHeading(ValueColumn, QStringLiteral("COMPANY DETAILS"));
    model_->setHeading(RequiredColumn, QStringLiteral("Reqd."));
    // The button colours of the current palette make the two read-only columns look like buttons.
    const QColor face = palette().color(QPalette::Button);
    const QColor faceText = palette().color(QPalette::ButtonText);
    model_->setColumnColours(LabelColumn, face, faceText);
    model_->setColumnColours(RequiredColumn, face, faceText);
    // Only the label and Reqd cells are filled here; load() fills the value column afterwards.
    for (const CompanyFormRow &spec : companyFormRows()) {
        const int r = model_->appendRow();
        model_->setText(r, LabelColumn, QString::fromLatin1(spec.label));
        model_->setText(r, RequiredColumn, spec.required ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    // Both row numbers are worked out once and captured by value in the lambdas below.
    const int warehouseRow = rowOf(QStringLiteral("WarehouseCode"));
    const int logoRow = rowOf(QStringLiteral("Logo"));
    // The warehouse cell shows the state its code stands for.
    model_->setOwnerText([this, warehouseRow](int row, int col, QString &text) {
        // Returning false leaves every other cell, and a warehouse code with no matching state,
        // showing its raw text.
        if (row != warehouseRow || col != ValueColumn)
            return false;
        text = warehouseStateOf(model_->rawText(row, col));
        return !text.isEmpty();
    });

    vg->applyLook(plainTableLook(*this), 0, 1);
    vg->fitColumns(kColumnTwips[0] + kColumnTwips[1] + kColumnTwips[2]);
    // The labels are never cut short, whatever the font.
    const int labels = static_cast<QAbstractItemView *>(vg)->sizeHintForColumn(LabelColumn) + 12;
    if (vg->columnWidth(LabelColumn) < labels)
        vg->setColumnWidth(LabelColumn, labels);

    // Editors: the address takes several lines, the warehouse is picked from the list.
    auto editorName = [](int row, int) {
        // Maps a row to its form label for the editor's name, and returns an empty string outside
        // the list.
        return row >= 0 && row < int(companyFormRows().size()) ? QString::fromLatin1(companyFormRows()[size_t(row)].label)
                                                               : QString();
    };
    // The address row gets a multi-line editor, the one the note's Shift + Enter refers to.
    auto *lines = new KorMultiLineDelegate(vg);
    lines->editorName = editorName;
    vg->setItemDelegateForRow(rowOf(QStringLiteral("Address")), lines);
    // Both lists are built in step, so index i pairs the state at i with the code at i.
    QStringList states, codes;
    for (const WarehouseEntry &e : warehouseEntries()) {
        states << QString::fromLatin1(e.state);
        codes << QString::fromLatin1(e.code);
    }
    auto *pick = new KorPickListDelegate(vg, states, codes);
    pick->editorName = editorName;
    vg->setItemDelegateForRow(warehouseRow, pick);

    // Through the TableEditStore base, the model asks editable() which cells may edit and passes
    // finished edits to writeEdit().
    model_->setEditStore(this);
    // The handler returns true when it has used the key, and false to let the table handle it as
    // usual.
    vg->keyHandler = [this](QKeyEvent *e) { return tableKey(e); };
    // The value column stays the current column.
    connect(vg, &KorTableView::currentCellChanged, this, [this](int row, int col) {
        // Any move to the label or Reqd column is sent back to the value cell of the same row; row
        // -1, meaning no current cell, is left alone.
        if (row >= 0 && col != ValueColumn)
            vg->setCurrentCell(row, ValueColumn);
    });
    // A left-button release on any column of the logo row opens the file dialog.
    connect(vg, &KorTableView::mouseReleasedOnTable, this, [this, logoRow](Qt::MouseButton b, int row, int) {
        if (b == Qt::LeftButton && row == logoRow)
            BrowseLogo();
    });

    // The "Browse" picture at the right edge of the logo cell.
    cmdBrowse = new QToolButton(vg->viewport());
    // As a child of the viewport, the button lives in the same coordinates as cellRect();
    // placeBrowseButton() positions it.
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdBrowse->setToolTip(QStringLiteral("Browse (F4)"));
    cmdBrowse->setAccessibleName(QStringLiteral("Browse for the company logo"));
    cmdBrowse->setAutoRaise(true);
    connect(cmdBrowse, &QToolButton::clicked, this, &frmCompany::BrowseLogo);

    auto *note = new QLabel(QStringLiteral("Note: Enter above your company details for inclusion on orders. For a new "
                                           "Address line, press Shift + Enter."),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Keeps the button from becoming the default when it takes focus.
    cmdOK->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vg);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(cmdOK, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    // The dialog takes the size of its layout and cannot be resized, following the table's fixed
    // size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The values are loaded first, then the rows and the button are sized, and only then is the
    // first value cell made current.
    load();
    fitTable();
    vg->setCurrentCell(0, ValueColumn);
    vg->setFocus();
}

// A read failure is reported but does not stop the dialog. The loop still runs with the
// default-constructed record.
void frmCompany::load()
{
    CompanyRecord company;
    try {
        company = readCompany();
    } catch (const db::DbError &e) {
        qCWarning(korCompany) << "company record unreadable:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The company details could not be read.\n%1").arg(openErrorText(e)));
    }
    const auto &rows = companyFormRows();
    for (size_t r = 0; r < rows.size(); ++r)
        model_->setText(int(r), ValueColumn, company.value(QString::fromLatin1(rows[r].column)));
}

// An out-of-range row or unchanged text writes nothing. The comparison with rawText() relies on
// the model still holding the old text when this is called.
EditWrite frmCompany::writeEdit(int row, int, const QString &text)
{
    if (row < 0 || row >= int(companyFormRows().size()) || text == model_->rawText(row, ValueColumn))
        return EditWrite::NotWritten;  // nothing to write
    const QString column = QString::fromLatin1(companyFormRows()[size_t(row)].column);
    try {
        // Bound value: the text is stored exactly as typed, apostrophes included.
        writeCompanyValue(column, text);
    } catch (const db::DbError &e) {
        // After a failed write, the one column is read back so the cell matches the stored record.
        // If that read also fails, it is only logged.
        qCWarning(korCompany) << "company value not stored:" << column << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption), writeFailureText(e));
        // The cell shows what the file holds.
        try {
            model_->setText(row, ValueColumn, readCompany().value(column));
        } catch (const db::DbError &again) {
            qCWarning(korCompany) << "company record unreadable:" << again.message();
        }
        return EditWrite::NotWritten;
    }
    return EditWrite::Written;
}

// Works on the current row only and returns false when there is none.
bool frmCompany::tableKey(QKeyEvent *e)
{
    const int row = vg->currentSourceRow();
    if (row < 0)
        return false;
    // F4 is consumed on every row but opens the browse dialog only on the logo row.
    if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
        if (row == rowOf(QStringLiteral("Logo")))
            BrowseLogo();
        return true;
    }
    // Plain Return or Enter opens the value editor. With a modifier, the key falls through,
    // because its text is not printable.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        vg->startEdit(row, ValueColumn);
        return true;
    }
    const QString text = e->text();
    // A printable key without Ctrl or Alt opens the editor and passes the event on, so the
    // character typed becomes the first one in the cell. Shift is allowed for capitals. Ctrl+C is
    // not consumed.
    if (!text.isEmpty() && text.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        vg->startEdit(row, ValueColumn, e);
        return true;
    }
    return false;
}

// Cancelling the file dialog returns an empty path and changes nothing.
void frmCompany::BrowseLogo()
{
    const QString path = FileDialog::getOpenFileName(this, QStringLiteral("Open"), documentsFolder(),
                                                     QString::fromLatin1(kLogoFilter));
    if (path.isEmpty())
        return;
    const int row = rowOf(QStringLiteral("Logo"));
    // The logo cell becomes current so the stored path is in view.
    vg->setCurrentCell(row, ValueColumn);
    // Stored as a typed path is.
    if (!model_->setData(model_->viewIndex(row, ValueColumn), path))
        return;  // the user was told, or the file already held it
}

// Each row takes the larger of the normal height and its spec's heightTwips converted, and a spec
// of 0 keeps the normal height. With a normal height of 20 pixels and a spec converting to 40, the
// row is 40 pixels high.
void frmCompany::fitTable()
{
    const int normal = vg->rowHeightPixels();
    const auto &rows = companyFormRows();
    int height = vg->horizontalHeader()->height();
    for (size_t r = 0; r < rows.size(); ++r) {
        const int h = std::max(normal, rows[r].heightTwips ? twipsToPixelsY(rows[r].heightTwips) : 0);
        vg->verticalHeader()->resizeSection(int(r), h);
        height += h;
    }
    int width = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        width += vg->horizontalHeader()->sectionSize(c);
    // Exactly as high as its rows, and as wide as its columns.
    const int frame = 2 * vg->frameWidth();
    // The table's frame is counted on both sides of each dimension.
    vg->setFixedSize(width + frame, height + frame);
    // The row heights have just changed the logo cell's rectangle.
    placeBrowseButton();
}

void frmCompany::placeBrowseButton()
{
    const QRect cell = vg->cellRect(rowOf(QStringLiteral("Logo")), ValueColumn);
    // The button side is the cell height less 2, clamped to 12..22 pixels: a 30-pixel cell gives
    // 22, and a 10-pixel cell gives 12. It sits inside the cell's right edge, one pixel below its
    // top.
    const int side = std::max(12, std::min(cell.height() - 2, 22));
    cmdBrowse->setGeometry(cell.right() - side, cell.top() + 1, side, side);
    cmdBrowse->raise();
}

void frmCompany::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cell rectangles can change once the dialog is laid out for showing, so the button is placed
    // again.
    placeBrowseButton();
}

// This runs for accept and reject alike, so an open edit is committed before the dialog closes
// either way.
void frmCompany::done(int result)
{
    // OK by its key leaves an open edit behind: it is stored as leaving the cell would.
    commitOpenEdit(*vg);
    QDialog::done(result);
}

void ShowCompany(QWidget *parent)
{
    // No result is checked, because every value has already been written when its edit ended.
    frmCompany dlg(parent);
    dlg.exec();
}

}  // namespace kor

#include "moc_frmCompany.cpp"
