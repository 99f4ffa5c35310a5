#pragma once
// The "Filter:" box above a product table: as the user types, the table shows only the rows that
// contain the text (RowFilter), within whatever its view shows. Ctrl+Shift+F puts the cursor in
// the box; Esc in the box, or an empty box, shows the view's rows again. The current row stays
// current while it is shown. Nothing is written.
#include "find/RowFilter.h"

#include <QWidget>

class QAction;
class QLineEdit;

namespace kor {

class KorTableView;

class FilterBox : public QWidget {
    Q_OBJECT
public:
    FilterBox(KorTableView &table, QWidget *parent = nullptr);

    QLineEdit *edit() const { return txtFilter; }
    QAction *focusAction() const { return focus_; }
    const RowFilter &filter() const { return filter_; }
    // The table was read again (or the alternative names edited): the text applies again.
    void reapply();

signals:
    // The rows shown changed.
    void filtered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);
    // Ready for the first keystroke: the alternative names read, the rows made searchable.
    void prepare();
    void readAlternativeNames();
    // Runs a change of the shown rows and puts the current cell back (or on the first row).
    void keepingCurrentCell(const std::function<void()> &change);

    KorTableView &table_;
    RowFilter filter_;
    QLineEdit *txtFilter = nullptr;
    QAction *focus_ = nullptr;
};

}  // namespace kor
