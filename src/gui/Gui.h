#pragma once
// Program-wide window helpers: the screen's work area in twips, the busy pointer, the busy-database
// message, twips to pixels.
#include "data/Settings.h"

#include <QString>
#include <functional>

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
// Lets pending window events run `times` times.
void doEvents(int times = 1);

// Opens `filetoopen` in `filepath` with the desktop's associated program; a failure is reported
// ("Unable to open file") and returns false.
bool OpenFile(QWidget *parent, const QString &filetoopen, const QString &filepath, const QString &fileparams);
// How documents are opened (tests replace it); null restores the desktop's opener.
void setOpenDocumentHook(std::function<bool(const QString &path)> hook);

}  // namespace kor
