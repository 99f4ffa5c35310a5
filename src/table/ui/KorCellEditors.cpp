/*
 * Adds two cell editors to KorTableDelegate: one for text of several lines and one that picks a
 * value from a fixed list. It also adds a plain table look taken from a widget's palette and a
 * helper that commits whatever edit is open. Multi-line text is held with "\n" in the editor and
 * "\r\n" in the store; storedLines and boxLines convert between the two. Both delegates install
 * themselves as event filters on their editors and write through the inherited commit. So while a
 * refusal from the store is on screen, the base filter's committing guard keeps the editor open.
 */
#include "table/ui/KorCellEditors.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace kor {

// Every break becomes "\n" first, so "\r\n" already present is not doubled. For example,
// "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc". Replacing "\n" first would turn "\r\n"
// into "\r\r\n".
QString storedLines(const QString &boxText)
{
    QString t = boxText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// The "\r\n" pass must run before the lone-"\r" pass; in the other order each "\r\n" would become
// "\n\n". Example: "a\r\nb\rc" gives "a\nb\nc".
QString boxLines(const QString &storedText)
{
    QString t = storedText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {

// editorName gets source coordinates when both it and a table model exist. Otherwise the name is
// the heading's accessible text for the view column, or empty when the view has no model.
QString nameOf(const std::function<QString(int, int)> &editorName, KorTableView *view, const QModelIndex &index)
{
    KorTableModel *m = view->tableModel();
    if (editorName && m)
        return editorName(m->sourceRow(index), m->sourceColumn(index));
    return view->model() ? view->model()->headerData(index.column(), Qt::Horizontal, Qt::AccessibleTextRole).toString()
                         : QString();
}

}  // namespace

// ---- Several lines ------------------------------------------------------------------------

KorMultiLineDelegate::KorMultiLineDelegate(KorTableView *view) : KorTableDelegate(view), table_(view) {}

// No wrapping and no scroll bars, so the box lays lines out as paint draws them. Tab moves focus
// instead of inserting a tab. The filter supplies the Enter handling below.
QWidget *KorMultiLineDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *e = new QPlainTextEdit(parent);
    e->setFrameShape(QFrame::NoFrame);
    e->setTabChangesFocus(true);
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (table_->tableModel())
        e->setFont(table_->tableModel()->look().tableFont);
    e->setAccessibleName(nameOf(editorName, table_, index));
    e->installEventFilter(const_cast<KorMultiLineDelegate *>(this));
    return e;
}

void KorMultiLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = qobject_cast<QPlainTextEdit *>(editor);
    KorTableModel *m = table_->tableModel();
    if (!e || !m)
        return;
    const int row = m->sourceRow(index);
    const int col = m->sourceColumn(index);
    if (row < 0 || col < 0)
        return;
    // selectAll makes the first typed key replace the whole value.
    e->setPlainText(boxLines(m->rawText(row, col)));
    e->selectAll();
}

void KorMultiLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *e = qobject_cast<QPlainTextEdit *>(editor))
        commit(model, index, storedLines(e->toPlainText()));
}

void KorMultiLineDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Line by line from the top of the cell; what does not fit is cut off at the cell's edge.
    paintCell(p, option, index, [](QPainter *painter, const QRect &r, const QString &text, int align) {
        painter->save();
        painter->setClipRect(r);
        // The text keeps the model's horizontal alignment, but its vertical alignment is forced to
        // the top, inside a margin of 4 px at the sides and 2 px at top and bottom.
        painter->drawText(r.adjusted(4, 2, -4, -2), (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop, boxLines(text));
        painter->restore();
    });
}

bool KorMultiLineDelegate::eventFilter(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<QPlainTextEdit *>(watched);
    // While commit is showing a message, key presses skip this branch; the base filter then
    // swallows them.
    if (e && event->type() == QEvent::KeyPress && !committing()) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (k->modifiers() & Qt::ShiftModifier) {
                // The newline is inserted by hand, and returning true keeps QPlainTextEdit from
                // also handling the Enter.
                e->insertPlainText(QStringLiteral("\n"));
            } else {
                // commitData must come before closeEditor so the text is written before the editor
                // goes away.
                emit commitData(e);
                emit closeEditor(e, QAbstractItemDelegate::NoHint);
            }
            return true;
        }
    }
    return KorTableDelegate::eventFilter(watched, event);
}

// ---- Pick list ----------------------------------------------------------------------------

namespace {

// A drop-down box that tells a choice made in its open list from a step with the arrow keys
// (both are "activated"): only the first ends the edit.
class PickListBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // listJustClosed_ is set each time the list closes and cleared by each key press on the box.
    // An activation caused by an arrow key therefore reads false.
    bool chosenFromList() const { return listJustClosed_; }
    void hidePopup() override
    {
        listJustClosed_ = true;
        QComboBox::hidePopup();
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        listJustClosed_ = false;
        QComboBox::keyPressEvent(e);
    }

private:
    bool listJustClosed_ = false;
};

}  // namespace

KorPickListDelegate::KorPickListDelegate(KorTableView *view, QStringList shown, QStringList stored)
    : KorTableDelegate(view), table_(view), shown_(std::move(shown)), stored_(std::move(stored))
{
}

QWidget *KorPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *box = new PickListBox(parent);
    box->addItems(shown_);
    if (table_->tableModel())
        box->setFont(table_->tableModel()->look().tableFont);
    box->setAccessibleName(nameOf(editorName, table_, index));
    // A choice made in the open list ends the edit at once.
    connect(box, &QComboBox::activated, this, [this, box] {
        // An arrow-key step only changes the current entry; the value is written later, when the
        // edit ends another way.
        if (!box->chosenFromList())
            return;
        emit const_cast<KorPickListDelegate *>(this)->commitData(box);
        emit const_cast<KorPickListDelegate *>(this)->closeEditor(box, QAbstractItemDelegate::NoHint);
    });
    box->installEventFilter(const_cast<KorPickListDelegate *>(this));
    return box;
}

void KorPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    KorTableModel *m = table_->tableModel();
    if (!box || !m)
        return;
    const int row = m->sourceRow(index);
    const int col = m->sourceColumn(index);
    if (row < 0 || col < 0)
        return;
    // shown_ and stored_ are paired by position. A stored value not found in stored_ gives index
    // -1, which leaves the box with no entry chosen.
    box->setCurrentIndex(int(stored_.indexOf(m->rawText(row, col))));
}

void KorPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    // A shown_ entry without a matching stored_ entry is also refused here.
    if (!box || box->currentIndex() < 0 || box->currentIndex() >= stored_.size())
        return;  // nothing picked: the cell keeps its value
    commit(model, index, stored_.at(box->currentIndex()));
}

// alternateBack equals textBack, so rows do not alternate in colour. The cell grid and the heading
// grid share the Mid colour.
TableLook plainTableLook(const QWidget &w)
{
    const QPalette &pal = w.palette();
    TableLook look;
    look.headingBack = pal.color(QPalette::Button);
    look.headingFore = pal.color(QPalette::ButtonText);
    look.headingGrid = pal.color(QPalette::Mid);
    look.grid = pal.color(QPalette::Mid);
    look.textBack = pal.color(QPalette::Base);
    look.textFore = pal.color(QPalette::Text);
    look.alternateBack = look.textBack;
    look.selectedBack = pal.color(QPalette::Highlight);
    look.selectedFore = pal.color(QPalette::HighlightedText);
    look.tableBack = pal.color(QPalette::Window);
    look.tableFont = w.font();
    look.headerFont = w.font();
    look.headerFont.setBold(true);
    return look;
}

// ---- Ending an edit -------------------------------------------------------------------------

void commitOpenEdit(KorTableView &view)
{
    if (!view.isEditing())
        return;
    // The editor and delegate are looked up for the current index, so per-row or per-column
    // delegates are found as well as the view's default.
    const QModelIndex index = view.currentIndex();
    QWidget *editor = view.indexWidget(index);
    QAbstractItemDelegate *delegate = view.itemDelegateForIndex(index);
    if (!editor || !delegate)
        return;
    // Commit first, then close, the same order the delegates use for Enter.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

}  // namespace kor

#include "moc_KorCellEditors.cpp"
