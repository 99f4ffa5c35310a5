#pragma once
// What a user who has only a keyboard can reach in a window, found by pressing the keys they press.
#include <QStringList>

class QWidget;

namespace kortest {

// Walks `window` (shown and active) and returns what a keyboard user could not do, one line per
// fault naming the widget:
// - an input (text box, combo box, spin box, date box, check or option box, list, table, button)
//   that Tab never reaches, starting from the widget that has the focus and pressing Tab as a user
//   does (Ctrl+Tab out of a table, whose Tab may move between its cells; one option box of a group
//   stands for the group, as arrows move between them), or that keeps Tab;
// - an input other than a table with neither a mnemonic (its own caption's, or its buddy label's)
//   nor a focus shortcut (kor::setFocusShortcut);
// - two visible captions (of buttons enabled or not), or a caption and a menu title, with the same
//   Alt mnemonic.
// The focus is left where the walk started. `checks` picks which of the three are made.
enum KeyboardCheck { TabReach = 1, OwnKeys = 2, SharedKeys = 4, AllKeyboardChecks = 7 };
QStringList keyboardProblems(QWidget *window, int checks = AllKeyboardChecks);

}  // namespace kortest
