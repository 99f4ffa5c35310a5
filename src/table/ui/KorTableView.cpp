/*
 * KorTableView shows a KorTableModel whose view rows and columns differ from source rows and
 * columns. Every public method takes or returns source coordinates and maps them through model_.
 * KorTableDelegate paints each cell from the view's TableLook and edits it in a QLineEdit. Typed
 * and pasted characters pass the view's editKeyFilter and editTextAccepted callbacks, and Enter
 * passes the model's editAccepted before setData stores the text. The delegate's committing_ flag
 * keeps an editor open and inert while a refusal is shown. A style becomes a TableLook in
 * applyTableStyle and goes to the model and palette in applyLook. restoreHeaderSizes then
 * recomputes row and heading heights and refits columns to the last width given to fitColumns.
 */
#include "table/ui/KorTableView.h"

#include "data/Settings.h"
#include "gui/Gui.h"
#include "table/TableStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <cmath>
#include <memory>

namespace kor {

// Each colour slot of the style is resolved against the given palette. Fonts are built on the
// application font, so parts the specification leaves open follow it.
TableLook tableLookFromStyle(const TableStyle &style, const QPalette &palette)
{
    TableLook look;
    auto colour = [&](int slot) { return resolveColour(style.colours[size_t(slot)], palette); };
    look.headingBack = colour(HeadingBackground);
    look.headingFore = colour(HeadingForeground);
    look.headingGrid = colour(HeadingGrid);
    look.grid = colour(GridColour);
    look.textBack = colour(TextBackground);
    look.textFore = colour(TextForeground);
    look.alternateBack = colour(TextBackAlternative);
    look.selectedBack = colour(SelectedBackground);
    look.selectedFore = colour(SelectedForeground);
    look.tableBack = colour(TableBackground);
    const QFont base = QApplication::font();
    look.tableFont = fontOfSpecification(style.tableFont, base);
    look.headerFont = fontOfSpecification(style.headerFont, base);
    return look;
}

TableLook tableLookFromSettings(const SettingsRecord &s, const QPalette &palette)
{
    return tableLookFromStyle(tableStyleFromSettings(s), palette);
}

// ---- Delegate ------------------------------------------------------------------------------

KorTableDelegate::KorTableDelegate(KorTableView *view) : QStyledItemDelegate(view), view_(view) {}

// The source column is kept in the "korColumn" property, where eventFilter reads it back to choose
// the column's key filter.
QWidget *KorTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *e = new QLineEdit(parent);
    e->setFrame(false);
    e->setFont(view_->look_.tableFont);
    if (view_->model_) {
        const int col = view_->model_->sourceColumn(index);
        if (col >= 0) {
            e->setAlignment(view_->model_->alignment(col));
            e->setProperty("korColumn", col);
            e->setAccessibleName(view_->model_->headerData(index.column(), Qt::Horizontal, Qt::AccessibleTextRole).toString());
        }
    }
    // Dropped text would get round the key filter; pasting goes through pasteInto instead.
    e->setAcceptDrops(false);
    e->installEventFilter(const_cast<KorTableDelegate *>(this));
    return e;
}

void KorTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (!e || !view_->model_)
        return;
    const int row = view_->model_->sourceRow(index);
    const int col = view_->model_->sourceColumn(index);
    if (row < 0 || col < 0)
        return;
    QString t = view_->model_->rawText(row, col);
    const CellFormat f = view_->model_->format(col);
    // Number columns in the WholeNumber or BlankZero format start the edit from the displayed text
    // rather than the raw stored text.
    if (view_->model_->columnKind(col) == CellKind::Number && (f == CellFormat::WholeNumber || f == CellFormat::BlankZero))
        t = view_->model_->cellText(row, col);
    e->setText(t);
    e->selectAll();
}

void KorTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        commit(model, index, e->text());
}

void KorTableDelegate::commit(QAbstractItemModel *model, const QModelIndex &index, const QString &text) const
{
    // A refusal or a failed write shows a message, and the editor loses the focus to it: that must
    // not commit the same text a second time, nor close the editor under the message.
    const QScopedValueRollback<bool> busy(committing_, true);
    if (!model->setData(index, text, Qt::EditRole))
        return;  // the store told the user; the cell keeps what it held
}

bool KorTableDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // While a refusal or a failed write is on the screen the editor, whatever its kind, stays open
    // and uncommitted.
    if (committing_ && event->type() == QEvent::FocusOut)
        return false;
    if (committing_ && event->type() == QEvent::KeyPress)
        return true;
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QStyledItemDelegate::eventFilter(watched, event);
    // Non-line-edit editors returned above, so only QLineEdit editors reach this point.
    const int col = e->property("korColumn").toInt();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        // Both paste keys are routed through pasteInto, so a paste obeys the same filters as
        // typing.
        if (k->matches(QKeySequence::Paste) ||
            (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier)) {
            pasteInto(e, col, QGuiApplication::clipboard()->text());
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // A value the store refuses keeps the editor open; the store said why.
            if (view_->model_) {
                // editAccepted may show a message, and the editor can be destroyed meanwhile. The
                // QPointer lets that case be detected, and the key is then consumed. Holding
                // committing_ during the call stops the message's focus change from committing.
                QPointer<QLineEdit> editor(e);
                bool accepted = true;
                {
                    const QScopedValueRollback<bool> busy(committing_, true);
                    // The row is the view's current row because the open editor belongs to the
                    // current index.
                    accepted = view_->model_->editAccepted(view_->currentSourceRow(), col, e->text());
                }
                if (!editor)
                    return true;
                // When accepted, control falls through to QStyledItemDelegate's filter, which
                // commits and closes on Enter. Returning true here skips that.
                if (!accepted) {
                    editor->setFocus();
                    editor->selectAll();
                    return true;
                }
            }
        } else if (!k->text().isEmpty() && k->text().at(0).isPrint() && view_->editKeyFilter) {
            // One refused character drops the whole key event, not just that character.
            for (QChar ch : k->text())
                if (!view_->editKeyFilter(col, ch))
                    return true;  // dropped
        }
        break;
    }
    case QEvent::ContextMenu: {
        // The editor's own menu, with its Paste going through the same rules as Ctrl+V.
        QPointer<QLineEdit> editor(e);
        // The menu is deleted when exec returns and the unique_ptr goes out of scope.
        std::unique_ptr<QMenu> menu(e->createStandardContextMenu());
        if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
            // Removing every connection to triggered drops the line edit's built-in paste, so only
            // the replacement below runs.
            disconnect(paste, &QAction::triggered, nullptr, nullptr);
            connect(paste, &QAction::triggered, this, [this, editor, col] {
                if (editor)
                    pasteInto(editor, col, QGuiApplication::clipboard()->text());
            });
        }
        menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection clipboard, under the same rules.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            // The click is swallowed even where there is no selection clipboard, so it never
            // reaches the line edit.
            if (QGuiApplication::clipboard()->supportsSelection())
                pasteInto(e, col, QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        break;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// Example: pasting "12\n34" into a digits-only column keeps "1234", since "\n" is not printable.
// The whole resulting text is built first and checked with editTextAccepted. A refusal inserts
// nothing, and insert replaces any selection just as the preview assumed.
void KorTableDelegate::pasteInto(QLineEdit *e, int col, const QString &pasted) const
{
    // The characters a key would have typed: the column's filter drops the others, and line
    // breaks and tabs never go into a cell.
    QString kept;
    for (QChar ch : pasted)
        if (ch.isPrint() && (!view_->editKeyFilter || view_->editKeyFilter(col, ch)))
            kept += ch;
    if (kept.isEmpty())
        return;
    QString after = e->text();
    if (e->hasSelectedText())
        after.replace(e->selectionStart(), e->selectionLength(), kept);
    else
        after.insert(e->cursorPosition(), kept);
    if (view_->editTextAccepted && !view_->editTextAccepted(col, after))
        return;  // the editor keeps its text
    e->insert(kept);
}

void KorTableDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintCell(p, option, index, [](QPainter *painter, const QRect &r, const QString &text, int align) {
        const QRect tr = r.adjusted(4, 0, -4, 0);
        // Text wider than the cell, less 4 px on each side, is cut with an ellipsis at the right.
        const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, tr.width());
        painter->drawText(tr, align | Qt::AlignVCenter, shown);
    });
}

// Background and foreground come from the model's roles, unless the cell is selected, when the
// look's selected colours win. Each cell draws only its own right and bottom grid lines, which
// together with its neighbours' form the full grid that setShowGrid(false) turns off. The dotted
// focus frame appears only while the view itself has focus.
void KorTableDelegate::paintCell(
    QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index,
    const std::function<void(QPainter *, const QRect &, const QString &, int)> &drawText) const
{
    const TableLook &look = view_->look_;
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect;
    QColor back = index.data(Qt::BackgroundRole).value<QColor>();
    QColor fore = index.data(Qt::ForegroundRole).value<QColor>();
    if (selected) {
        back = look.selectedBack;
        fore = look.selectedFore;
    }
    p->fillRect(r, back);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        p->setPen(fore);
        p->setFont(look.tableFont);
        // The draw callback gets the alignment from TextAlignmentRole and decides how to lay out
        // the text.
        drawText(p, r, text, index.data(Qt::TextAlignmentRole).toInt());
    }
    p->setPen(look.grid);
    p->drawLine(r.topRight(), r.bottomRight());
    p->drawLine(r.bottomLeft(), r.bottomRight());
    if ((option.state & QStyle::State_HasFocus) && view_->hasFocus()) {
        QPen pen(selected ? look.selectedFore : look.textFore);
        pen.setStyle(Qt::DotLine);
        p->setPen(pen);
        p->drawRect(r.adjusted(1, 1, -2, -2));
    }
}

// ---- View ----------------------------------------------------------------------------------

KorTableView::KorTableView(QWidget *parent) : QTableView(parent)
{
    // delegate_ serves every cell that has no per-row or per-column delegate, and finishEdit talks
    // to it alone.
    delegate_ = new KorTableDelegate(this);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed is listed, but keyPressEvent swallows plain printable keys, so typing opens an
    // editor only through keyHandler and startEdit.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Row heights are fixed here and set only by restoreHeaderSizes.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setMinimumSectionSize(8);
    // The clicked section is reported as a source column.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (model_)
            emit headingClicked(model_->sourceColumnOf(section));
    });
    setFocusPolicy(Qt::StrongFocus);
}

void KorTableView::setTableModel(KorTableModel *model)
{
    model_ = model;
    setModel(model);
    // Heights and fitted widths are reapplied whenever the model's columns change or it is reset.
    connect(model, &KorTableModel::structureChanged, this, &KorTableView::restoreHeaderSizes);
    connect(model, &QAbstractItemModel::modelReset, this, &KorTableView::restoreHeaderSizes);
}

// The palette takes the table colours, and the heading colours go in through a style sheet on the
// sections. Sizes are redone last because both fonts affect the heights.
void KorTableView::applyLook(const TableLook &look, int minRowHeightTwips, int headerRows)
{
    look_ = look;
    minRowHeightTwips_ = minRowHeightTwips;
    headerRows_ = headerRows;
    if (model_)
        model_->setLook(look);
    setFont(look.tableFont);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, look.tableBack);
    pal.setColor(QPalette::Window, look.tableBack);
    pal.setColor(QPalette::Text, look.textFore);
    pal.setColor(QPalette::Highlight, look.selectedBack);
    pal.setColor(QPalette::HighlightedText, look.selectedFore);
    setPalette(pal);
    horizontalHeader()->setFont(look.headerFont);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; color: %2; "
                                                     "border: 0px; border-right: 1px solid %3; "
                                                     "border-bottom: 1px solid %3; padding: 1px 2px; }")
                                          .arg(look.headingBack.name(), look.headingFore.name(), look.headingGrid.name()));
    restoreHeaderSizes();
}

void KorTableView::applyTableStyle(const TableStyle &style)
{
    style_ = style;
    // The application's palette: the view's own holds the table colours once a style is applied.
    applyLook(tableLookFromStyle(style, QGuiApplication::palette()), minRowHeightTwips_, headerRows_);
    emit tableStyleChanged();
}

void KorTableView::setMinimumRowHeight(int twips)
{
    // Zero or less means no minimum beyond the font height.
    minRowHeightTwips_ = std::max(0, twips);
    restoreHeaderSizes();
}

void KorTableView::setHeaderRows(int rows)
{
    headerRows_ = std::max(1, rows);
    restoreHeaderSizes();
}

void KorTableView::setHeaderHeightTwips(int twips)
{
    headerTwips_ = std::max(0, twips);
    restoreHeaderSizes();
}

int KorTableView::rowHeightPixels() const
{
    // Example: a font height of 16 px gives 22 px. A minimum that converts to 30 px would raise it
    // to 30 px.
    const int byFont = QFontMetrics(look_.tableFont).height() + 6;
    return std::max(byFont, minRowHeightTwips_ > 0 ? twipsToPixelsY(minRowHeightTwips_) : 0);
}

void KorTableView::restoreHeaderSizes()
{
    const int h = rowHeightPixels();
    // The minimum section size is held at no more than 4 px.
    verticalHeader()->setMinimumSectionSize(std::min(h, 4));
    verticalHeader()->setDefaultSectionSize(h);
    // Example: h = 22 and two heading rows with a 16 px heading font give 40 px by font and 44 px
    // by rows. With no explicit heading height the header is 44 px; an explicit height still
    // cannot go below 40 px.
    const int headerByFont = QFontMetrics(look_.headerFont).height() * headerRows_ + 8;
    const int headerHeight = headerTwips_ > 0 ? twipsToPixelsY(headerTwips_) : h * headerRows_;
    horizontalHeader()->setFixedHeight(std::max(headerHeight, headerByFont));
    // fitColumns works in pixels derived from twips, so it is rerun with the stored width whenever
    // sizes change.
    if (fitWidthTwips_ > 0)
        fitColumns(fitWidthTwips_);
}

// The width is shared among the shown columns in proportion to their weights. Example: 9000 twips
// and weights 1 and 2 give 3000 and 6000. Each share is rounded separately, so the sum can differ
// slightly: 1000 over three equal weights gives 333 each. Hidden columns keep zero in widthTwips_.
// If the total weight is not positive, widths stay zero and sections are left as they were.
void KorTableView::fitColumns(int widthTwips)
{
    fitWidthTwips_ = widthTwips;
    if (!model_)
        return;
    const QVector<int> &shown = model_->shownColumns();
    widthTwips_.fill(0, model_->columnCountAll());
    long long totalWeight = 0;
    for (int c : shown)
        totalWeight += model_->widthWeight(c);
    if (totalWeight <= 0)
        return;
    for (int i = 0; i < shown.size(); ++i) {
        const int c = shown[i];
        const int tw = int(std::lround(double(widthTwips) * model_->widthWeight(c) / double(totalWeight)));
        widthTwips_[c] = tw;
        // Section i is the view column of shown[i]. Each section gets at least 1 px.
        horizontalHeader()->resizeSection(i, std::max(1, twipsToPixelsX(tw)));
    }
}

// Unknown columns report 0.
int KorTableView::columnWidthTwips(int col) const { return widthTwips_.value(col, 0); }

int KorTableView::currentSourceRow() const { return model_ ? model_->sourceRow(currentIndex()) : -1; }

int KorTableView::currentSourceColumn() const { return model_ ? model_->sourceColumn(currentIndex()) : -1; }

bool KorTableView::setCurrentCell(int row, int col)
{
    if (!model_)
        return false;
    const QModelIndex idx = model_->viewIndex(row, col);
    if (!idx.isValid())
        return false;
    // The whole row becomes current and selected, as the SelectRows behaviour expects.
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

void KorTableView::scrollRowToTop(int row)
{
    if (!model_)
        return;
    const int vr = model_->viewRowOf(row);
    if (vr < 0)
        return;
    // The current column is kept so the horizontal scroll does not jump; with no current cell it
    // is 0.
    QModelIndex idx = model_->index(vr, std::max(0, currentIndex().column()));
    scrollTo(idx, QAbstractItemView::PositionAtTop);
}

QVector<int> KorTableView::selectedSourceRows() const
{
    QVector<int> rows;
    if (!model_ || !selectionModel())
        return rows;
    // Rows come in selection order, not sorted. The contains check drops rows covered by more than
    // one range, at quadratic cost.
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const int s = model_->sourceRowOf(r);
            if (s >= 0 && !rows.contains(s))
                rows.push_back(s);
        }
    return rows;
}

void KorTableView::selectSourceRow(int row, QItemSelectionModel::SelectionFlags how)
{
    if (!model_)
        return;
    const int vr = model_->viewRowOf(row);
    // A model with no columns has no index to select.
    if (vr < 0 || model_->columnCount() == 0)
        return;
    selectionModel()->select(model_->index(vr, 0), how | QItemSelectionModel::Rows);
}

int KorTableView::sourceRowAt(const QPoint &pos) const
{
    const int vr = rowAt(pos.y());
    return vr < 0 || !model_ ? -1 : model_->sourceRowOf(vr);
}

int KorTableView::sourceColumnAt(const QPoint &pos) const
{
    const int vc = columnAt(pos.x());
    return vc < 0 || !model_ ? -1 : model_->sourceColumnOf(vc);
}

QRect KorTableView::cellRect(int row, int col) const
{
    return model_ ? visualRect(model_->viewIndex(row, col)) : QRect();
}

bool KorTableView::startEdit(int row, int col, QKeyEvent *initialKey)
{
    if (!model_)
        return false;
    const QModelIndex idx = model_->viewIndex(row, col);
    if (!idx.isValid())
        return false;
    if (currentIndex() != idx)
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // With a key the AnyKeyPressed trigger hands it to the new editor as its first input; without
    // one the edit opens as if by F2.
    return edit(idx, initialKey ? QAbstractItemView::AnyKeyPressed : QAbstractItemView::EditKeyPressed, initialKey);
}

void KorTableView::finishEdit(bool keep)
{
    // editor() returns only a QLineEdit, so editors of other kinds are left alone here;
    // commitOpenEdit handles those.
    QLineEdit *e = editor();
    if (!e)
        return;
    if (keep)
        emit delegate_->commitData(e);
    // Without keep, nothing is committed and RevertModelCache asks the view to drop the edit.
    emit delegate_->closeEditor(e, keep ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

QLineEdit *KorTableView::editor() const
{
    if (!isEditing())
        return nullptr;
    // When the current index has no index widget, the focused widget is taken instead, provided it
    // is a QLineEdit.
    return qobject_cast<QLineEdit *>(indexWidget(currentIndex()) ? indexWidget(currentIndex())
                                                                   : QApplication::focusWidget());
}

bool KorTableView::startEditByKey(QKeyEvent *event)
{
    const int row = currentSourceRow();
    const int col = currentSourceColumn();
    if (row < 0 || col < 0)
        return false;
    // Enter, Return and F2 open an empty-handed edit; a printable key opens one that receives the
    // key.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_F2) {
        startEdit(row, col);
        return true;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        startEdit(row, col, event);
        return true;
    }
    return false;
}

bool KorTableView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The check applies to any of these triggers, and only when no edit is already open.
    if (trigger == QAbstractItemView::AllEditTriggers || trigger == QAbstractItemView::DoubleClicked ||
        trigger == QAbstractItemView::EditKeyPressed || trigger == QAbstractItemView::AnyKeyPressed ||
        trigger == QAbstractItemView::SelectedClicked || trigger == QAbstractItemView::CurrentChanged) {
        if (state() != QAbstractItemView::EditingState && model_ && index.isValid()) {
            // A table without a store is read-only; with one, the store says which cells take an edit.
            if (!(model_->flags(index) & Qt::ItemIsEditable))
                return false;
            // editStarting is emitted before the base class creates the editor, with source
            // coordinates.
            emit editStarting(model_->sourceRow(index), model_->sourceColumn(index));
        }
    }
    return QTableView::edit(index, trigger, event);
}

bool KorTableView::focusNextPrevChild(bool next)
{
    // Without an edit store, Tab leaves the table like any widget instead of moving between cells.
    if (!model_ || !model_->editStore())
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void KorTableView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier)) {
        // Ctrl+Tab and Ctrl+Shift+Tab (or Ctrl+Backtab) always move focus out of the table, even
        // with a store.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(!back);
        event->accept();
        return;
    }
    // keyHandler sees keys only while no editor is open; a true result means it handled the key.
    if (state() != QAbstractItemView::EditingState && keyHandler && keyHandler(event))
        return;
    // Typed characters start edits only through the owner's key handler.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        // Swallowing the key also prevents QAbstractItemView's keyboard search by typed letters.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void KorTableView::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    // Positions outside any cell report -1 for row, column or both.
    emit mouseOverCell(sourceRowAt(pos), sourceColumnAt(pos));
}

void KorTableView::mousePressEvent(QMouseEvent *event)
{
    // Emitted before the base class moves the current cell or selection.
    emit tableClicked();
    QTableView::mousePressEvent(event);
}

void KorTableView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    // Emitted after the base class has handled the release, so selection changes are already made.
    emit mouseReleasedOnTable(event->button(), sourceRowAt(pos), sourceColumnAt(pos), event->globalPosition().toPoint());
}

void KorTableView::leaveEvent(QEvent *event)
{
    QTableView::leaveEvent(event);
}

bool KorTableView::viewportEvent(QEvent *event)
{
    // Leaving the viewport reports -1, -1 so listeners can clear any hover state.
    if (event->type() == QEvent::Leave)
        emit mouseOverCell(-1, -1);
    return QTableView::viewportEvent(event);
}

void KorTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Coordinates are source ones; an invalid current index maps through the model.
    if (model_)
        emit currentCellChanged(model_->sourceRow(current), model_->sourceColumn(current));
}

void KorTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Emitted after the contents have moved.
    emit scrolled();
}

}  // namespace kor

#include "moc_KorTableView.cpp"
