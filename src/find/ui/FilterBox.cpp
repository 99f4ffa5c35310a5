#include "find/ui/FilterBox.h"

#include "data/Database.h"
#include "gui/Gui.h"
#include "table/ui/KorTableView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(korFilter, "kor.filter")

namespace kor {

FilterBox::FilterBox(KorTableView &table, QWidget *parent)
    : QWidget(parent), table_(table), filter_(*table.tableModel())
{
    setObjectName(QStringLiteral("fraFilter"));
    auto *label = new QLabel(QStringLiteral("Filter:"), this);
    label->setObjectName(QStringLiteral("lblFilter"));
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setAccessibleName(QStringLiteral("Filter"));
    txtFilter->setToolTip(QStringLiteral("Show only the rows whose code, ID number, name, article and size or "
                                         "alternative name contain this text (Ctrl+Shift+F)"));
    txtFilter->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QLatin1Char('M')) * 16);
    txtFilter->installEventFilter(this);
    label->setBuddy(txtFilter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(txtFilter, 1);

    focus_ = setFocusShortcut(txtFilter, QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    focus_->setObjectName(QStringLiteral("actionFilter"));
    connect(focus_, &QAction::triggered, txtFilter, &QLineEdit::selectAll);
    connect(txtFilter, &QLineEdit::textChanged, this, &FilterBox::textChanged);
}

void FilterBox::readAlternativeNames()
{
    try {
        filter_.setAlternativeNames(alternativeNamesOfCatalogue(sharedConnection()));
    } catch (const db::DbError &e) {
        qCWarning(korFilter) << "alternative names unreadable:" << e.message();
        filter_.setAlternativeNames({});
    }
}

void FilterBox::prepare()
{
    // The alternative names are read each time the box is entered, so names edited since count.
    if (!filter_.active())
        readAlternativeNames();
    filter_.prepare();
}

void FilterBox::textChanged(const QString &text)
{
    if (!filter_.active() && !text.isEmpty() && !txtFilter->hasFocus())
        prepare();  // a text set without the box being entered
    keepingCurrentCell([this, &text] { filter_.apply(text); });
}

void FilterBox::reapply()
{
    if (!filter_.active()) {
        if (txtFilter->hasFocus())
            prepare();
        return;
    }
    readAlternativeNames();
    keepingCurrentCell([this] { filter_.reapply(); });
}

void FilterBox::keepingCurrentCell(const std::function<void()> &change)
{
    const int row = table_.currentSourceRow();
    int col = table_.currentSourceColumn();
    change();
    KorTableModel &m = *table_.tableModel();
    if (col < 0 || m.isColumnHidden(col))
        col = m.sourceColumnOf(0);
    const int shownRow = row >= 0 && !m.isRowHidden(row) ? row : m.sourceRowOf(0);
    if (shownRow >= 0 && col >= 0) {
        table_.setCurrentCell(shownRow, col);
        table_.scrollTo(table_.currentIndex());
    }
    emit filtered();
}

namespace {

// Whether `key` is the shortcut of one of `window`'s commands that can run now.
bool isWindowShortcut(QWidget *window, const QKeyEvent *key)
{
    const QKeySequence pressed(key->keyCombination());
    QList<QAction *> actions = window->findChildren<QAction *>();
    actions << window->actions();
    for (const QAction *a : std::as_const(actions))
        if (a->isEnabled() && a->shortcutContext() != Qt::WidgetShortcut && a->shortcuts().contains(pressed))
            return true;
    return false;
}

// The keys every text box keeps for its own text.
bool isTextEditingKey(const QKeyEvent *key)
{
    for (const QKeySequence::StandardKey k : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                              QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll})
        if (key->matches(k))
            return true;
    return false;
}

}  // namespace

bool FilterBox::eventFilter(QObject *watched, QEvent *event)
{
    // The window's commands win over the box's own use of their keys (a text box takes Ctrl+E,
    // Ctrl+D, Ctrl+F and others for moving its cursor), so Ctrl+E enters by code wherever the
    // focus is. The keys of the clipboard, undo and select all stay with the box's text.
    if (watched == txtFilter && event->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !isTextEditingKey(k) &&
            isWindowShortcut(window(), k)) {
            event->ignore();
            return true;
        }
    }
    // The rows are made ready for searching before the first keystroke.
    if (watched == txtFilter && event->type() == QEvent::FocusIn)
        prepare();
    // Esc empties a box that holds a text; in an empty box it does what it does in the window.
    if (watched == txtFilter && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier && !txtFilter->text().isEmpty()) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                txtFilter->clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kor

#include "moc_FilterBox.cpp"
