#include "KeyboardWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

namespace kortest {

namespace {

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Qt's own inner parts (a spin box's text box, a combo box's list, a table's cell editor) are
// reached through their owner; so are the buttons of a tool bar, whose commands are in the menus.
bool isInnerPart(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QToolBar *>(p))
            return true;
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// The input a focused widget belongs to.
QWidget *ownerOf(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractItemView *>(p))
            return ownerOf(p);
    return w;
}

bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSlider *>(w);
}

// The inputs a user can act on: shown, enabled, taking the focus by Tab, not read-only text.
QList<QWidget *> inputsOf(QWidget *window)
{
    QList<QWidget *> inputs;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!isInput(w) || isInnerPart(w) || !w->isVisibleTo(window) || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || w->window() != window)
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w); e && e->isReadOnly())
            continue;
        inputs << w;
    }
    return inputs;
}

QChar mnemonicOf(const QString &caption)
{
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty())
        return {};
    return QKeySequence(key[0].key()).toString().at(0).toUpper();
}

// The option boxes that share one Tab stop with `w` (its exclusive group), or `w` alone.
QList<QWidget *> tabStopOf(QWidget *w, const QList<QWidget *> &inputs)
{
    auto *radio = qobject_cast<QRadioButton *>(w);
    if (!radio || !radio->autoExclusive())
        return {w};
    QList<QWidget *> group;
    for (QWidget *other : inputs)
        if (qobject_cast<QRadioButton *>(other) && other->parentWidget() == w->parentWidget())
            group << other;
    return group;
}

}  // namespace

QStringList keyboardProblems(QWidget *window, int checks)
{
    QStringList problems;
    const QList<QWidget *> inputs = inputsOf(window);

    // Tab, as a user presses it, from where the focus is (the first input when nothing has it).
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window, 5000))
        problems << QStringLiteral("%1: the window did not become active").arg(nameOf(window));
    QPointer<QWidget> start = window->focusWidget();
    if (!start && !inputs.isEmpty())
        inputs.first()->setFocus(Qt::OtherFocusReason);
    QSet<QWidget *> reached;
    const int presses = int(inputs.size()) * 4 + 8;
    for (int i = 0; i < presses; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != window)
            break;
        QWidget *owner = ownerOf(focus);
        reached.insert(owner);
        const auto *table = qobject_cast<QAbstractItemView *>(owner);
        const bool ctrl = table && table->tabKeyNavigation();
        QTest::keyClick(focus, Qt::Key_Tab, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        // A date box moves between its parts first; anything else that keeps Tab traps the user.
        if (QApplication::focusWidget() == focus && inputs.size() > 1 && !qobject_cast<QAbstractSpinBox *>(owner)) {
            problems << QStringLiteral("%1: Tab does not leave it").arg(nameOf(owner));
            break;
        }
    }
    for (QWidget *w : (checks & TabReach) ? inputs : QList<QWidget *>()) {
        bool found = false;
        for (QWidget *stop : tabStopOf(w, inputs))
            found = found || reached.contains(stop);
        if (!found)
            problems << QStringLiteral("%1: not reached by Tab").arg(nameOf(w));
    }
    if (start)
        start->setFocus(Qt::OtherFocusReason);

    // Mnemonics and focus keys.
    QMap<QChar, QStringList> captionsByKey;
    QSet<QWidget *> withKey;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->buddy() || !label->isVisibleTo(window))
            continue;
        const QChar key = mnemonicOf(label->text());
        if (key.isNull())
            continue;
        captionsByKey[key] << label->text();
        QWidget *buddy = label->buddy();
        withKey.insert(buddy);
        if (buddy->focusProxy())
            withKey.insert(buddy->focusProxy());
    }
    for (QWidget *w : inputs) {
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            const QChar key = mnemonicOf(b->text());
            if (!key.isNull())
                withKey.insert(w);
            else if (!b->shortcut().isEmpty())
                withKey.insert(w);
        }
        if (w->property("focusShortcut").isValid())
            withKey.insert(w);
    }
    // A button that is disabled now is enabled later (Save Order, once there is an order number),
    // and its key then meets the others: every shown button's caption counts.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (isInnerPart(b) || !b->isVisibleTo(window) || b->window() != window)
            continue;
        const QChar key = mnemonicOf(b->text());
        if (!key.isNull())
            captionsByKey[key] << b->text();
    }
    if (auto *bar = window->findChild<QMenuBar *>()) {
        for (QAction *menu : bar->actions()) {
            const QChar key = menu->isVisible() ? mnemonicOf(menu->text()) : QChar();
            if (!key.isNull())
                captionsByKey[key] << menu->text();
        }
    }
    for (QWidget *w : (checks & OwnKeys) ? inputs : QList<QWidget *>())
        if (!qobject_cast<QAbstractItemView *>(w) && !withKey.contains(w))
            problems << QStringLiteral("%1: no mnemonic or focus key").arg(nameOf(w));
    for (auto it = captionsByKey.cbegin(); it != captionsByKey.cend(); ++it)
        if ((checks & SharedKeys) && it.value().size() > 1)
            problems << QStringLiteral("Alt+%1 is shared by %2").arg(it.key()).arg(it.value().join(QStringLiteral(", ")));
    return problems;
}

}  // namespace kortest
