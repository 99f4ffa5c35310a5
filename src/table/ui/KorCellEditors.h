#pragma once
// Cell editors beyond the one-line box of KorTableDelegate: cells of several lines, and cells whose
// value is picked from a short list. Their edits commit through the model's store exactly as typed
// ones do; a table sets them per row or per column
// (setItemDelegateForRow / setItemDelegateForColumn).
#include "table/ui/KorTableView.h"

#include <QStringList>
#include <functional>

namespace kor {

// Cells of several lines, stored with "\r\n" between the lines. They are drawn line by line from
// the top of the cell, and edited in a box where Shift+Enter starts a new line, Enter ends the
// edit and Esc cancels it.
class KorMultiLineDelegate : public KorTableDelegate {
    Q_OBJECT
public:
    explicit KorMultiLineDelegate(KorTableView *view);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The editor's accessible name for a cell (source row and column); without it, the heading.
    std::function<QString(int row, int col)> editorName;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KorTableView *table_;
};

// A cell whose value is picked from a list: each entry shows one text and stores another. The
// edit shows the list as a drop-down box (a typed letter picks the entry it starts); choosing an
// entry with the mouse or Enter ends the edit, Esc cancels it.
class KorPickListDelegate : public KorTableDelegate {
    Q_OBJECT
public:
    KorPickListDelegate(KorTableView *view, QStringList shown, QStringList stored);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    std::function<QString(int row, int col)> editorName;

private:
    KorTableView *table_;
    QStringList shown_;
    QStringList stored_;
};

// The look of a table that is part of a form rather than a product table: the window's own
// colours and font, headings in bold.
TableLook plainTableLook(const QWidget &window);

// Ends an edit that is open in `view` as leaving the cell would: the text is committed.
void commitOpenEdit(KorTableView &view);

// Multi-line text as a text box holds it ("\n") and as it is stored ("\r\n").
QString storedLines(const QString &boxText);
QString boxLines(const QString &storedText);

}  // namespace kor
