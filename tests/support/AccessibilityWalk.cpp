/*
 * Checks a window the way an accessibility client reads it: accessibilityProblems gathers the
 * window and its descendants, skips hidden ones, Qt's own "qt_" parts and widgets of another
 * top-level window, and asks QAccessible for each one's interface. Widgets whose role needsName
 * picks must have a non-blank name, and labels must carry their on-screen text, as shownText
 * renders it, in the name, description or value. Each fault becomes one line built by describe.
 * accessibilityProblemsOfEveryWindow runs the same walk over every visible top-level window and
 * joins the lists.
 */
#include "AccessibilityWalk.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace kortest {

namespace {

// A label's text as it appears on the screen: rich text as plain text, access-key ampersands
// dropped, white space as single blanks.
QString shownText(const QLabel *label)
{
    QString text = label->text();
    // Auto format counts as rich only when Qt::mightBeRichText guesses markup; an explicit
    // RichText format always goes through the HTML parser.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    } else if (label->textFormat() != Qt::PlainText) {
        QString stripped;
        for (int i = 0; i < text.size(); ++i) {
            // An ampersand is dropped and the character after it is kept, so "Sa&ve && Exit"
            // becomes "Save & Exit"; a trailing lone ampersand stays because nothing follows it.
            if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            stripped += text.at(i);
        }
        text = stripped;
    }
    return text.simplified();
}

bool needsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
        return true;
    default:
        return false;
    }
}

QString describe(const QWidget *w)
{
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(no object name)") : w->objectName();
    const QWidget *window = w->window();
    // Produces a line such as QLineEdit nameEdit in "Order", with "(no object name)" in place of
    // an empty object name.
    return QStringLiteral("%1 %2 in \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), name, window ? window->windowTitle() : QString());
}

bool isQtInner(const QWidget *w)
{
    // Starts at the widget itself, so a "qt_" name on it or on any ancestor excludes it.
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p->objectName().startsWith(QLatin1String("qt_")))
            return true;
    return false;
}

}  // namespace

QStringList accessibilityProblems(QWidget *window)
{
    QStringList problems;
    if (!window || !window->isVisible())
        return problems;
    QList<QWidget *> widgets{window};
    widgets += window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // findChildren also returns widgets of dialogs parented to this window; those belong to
        // their own top-level window and are checked when that window is walked.
        if (!w->isVisible() || isQtInner(w) || (w != window && w->window() != window))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (!iface)
            continue;
        const QString name = iface->text(QAccessible::Name).simplified();
        if (needsName(iface->role()) && name.isEmpty())
            problems << describe(w) + QStringLiteral(" has no accessible name");
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString shown = shownText(label);
            // Only a label with visible text gets the content check; the name check above has
            // already run for it.
            if (shown.isEmpty())
                continue;
            const QString description = iface->text(QAccessible::Description).simplified();
            const QString value = iface->text(QAccessible::Value).simplified();
            // These are substring tests, so a name such as "Total: 12.50" satisfies a label
            // showing "12.50".
            if (!name.contains(shown) && !description.contains(shown) && !value.contains(shown))
                problems << describe(w) + QStringLiteral(" shows \"%1\" but exposes name \"%2\", description \"%3\"")
                                              .arg(shown, name, description);
        }
    }
    return problems;
}

QStringList accessibilityProblemsOfEveryWindow()
{
    QStringList problems;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            problems += accessibilityProblems(w);
    return problems;
}

}  // namespace kortest
