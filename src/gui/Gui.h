#pragma once
// Program-wide window helpers: the screen's work area in twips, the busy pointer, the busy-database
// message, twips to pixels.
#include "data/Settings.h"

#include <QString>
#include <functional>

class QAbstractScrollArea;
class QAction;
class QKeySequence;
class QWidget;

namespace kor {

// The desktop work area (without task bars) and the whole screen, in twips.
WorkArea screenWorkArea();
WorkArea screenArea();
// Twips (1/1440 inch) to pixels on the primary screen.
int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
// Installs the busy pointer hook and the busy-database message box.
void installGuiHooks();
// Tells the user, in a box over `parent` (or the active window) once the current write has
// returned, that another program removed the price list's log (logLostText()).
void tellLogLost(QWidget *parent);
// Lets pending window events run `times` times.
void doEvents(int times = 1);

// Gives `input` a key that moves the focus to it from anywhere in its window (for a box whose
// label has no room for a mnemonic of its own). The key is kept on the input, as the property
// "focusShortcut", for whoever lists how a window is reached from the keyboard. Returns the
// action that moves the focus (owned by `input`).
QAction *setFocusShortcut(QWidget *input, const QKeySequence &key);

// Moves `dialog` (sized as it will show) to the lower right of `table`'s rows, clear of the top
// rows where a find or a restriction brings what it found, and within the screen's work area.
void placeClearOfTopRows(QWidget *dialog, const QAbstractScrollArea &table, int topRowHeight);

// Opens `filetoopen` in `filepath` with the desktop's associated program ("Unable to open file"
// when it cannot). A missing file or an opener that does not start is reported at once and returns
// false. Whether the desktop found a program for the file (a PDF viewer, say) is known only when
// its opener ends, which may be after that program: a refusal is reported then, and the call has
// returned true.
bool OpenFile(QWidget *parent, const QString &filetoopen, const QString &filepath, const QString &fileparams);
// How documents are opened (tests replace it); null restores the desktop's opener.
void setOpenDocumentHook(std::function<bool(const QString &path)> hook);
// The desktop's opener program, given the file's path ("xdg-open"; tests use their own); empty
// restores it.
void setDocumentOpenerProgram(const QString &program);
// Tests: how many openers started by OpenFile have not ended yet.
int documentOpenersRunning();

}  // namespace kor
