#pragma once
// The tool-bar and panel icons of the sales order creator, drawn at run time so they follow the
// screen's resolution.
#include <QColor>
#include <QIcon>
#include <QString>

namespace kor {

// A rounded tile in `colour` with a white glyph (one or two characters) on it.
QIcon glyphIcon(const QString &glyph, const QColor &colour, int size = 24);

}  // namespace kor
