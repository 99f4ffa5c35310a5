#pragma once
// What an assistive technology (a screen reader, any accessibility client) learns from a window,
// read through QAccessible as such a client reads it.
#include <QStringList>

class QWidget;

namespace kortest {

// Walks `window` and every widget shown in it through QAccessible::queryAccessibleInterface and
// returns what a client could not learn, one line per fault naming the widget:
// - an input (text box, combo box, spin box, slider, check or option box, list, table) or a button
//   without an accessible name;
// - a label showing a text (a result, a status, a total) that is not in its accessible name,
//   description or value.
// Qt's own inner parts (object names starting "qt_") are left out.
QStringList accessibilityProblems(QWidget *window);

// The same for every visible top-level window of the program.
QStringList accessibilityProblemsOfEveryWindow();

}  // namespace kortest
