#pragma once
// The table style shared by every product-style table: ten colour slots and two fonts, stored in
// the settings record as colour values and font specification texts.
#include "data/NumericValue.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <array>

namespace kor {

struct SettingsRecord;

// A stored colour value: 0x00BBGGRR, or 0x80000000 plus a system colour index.
constexpr quint32 kSystemColourFlag = 0x80000000u;

enum SystemColour : int {
    SysWindow = 5,
    SysWindowText = 8,
    SysHighlight = 13,
    SysHighlightText = 14,
    SysButtonFace = 15,
    SysButtonShadow = 16,
    SysButtonText = 18,
};

constexpr quint32 rgbValue(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }
constexpr quint32 systemColourValue(int index) { return kSystemColourFlag | quint32(index); }

enum TableColourSlot {
    HeadingBackground = 0,
    HeadingForeground,
    HeadingGrid,
    GridColour,
    TextBackground,
    TextForeground,
    TextBackAlternative,
    SelectedBackground,
    SelectedForeground,
    TableBackground,
    kTableColourSlots
};

// Button captions of the ten slots, in slot order.
extern const std::array<const char *, kTableColourSlots> kTableColourCaptions;
// The defaults of the ten slots.
inline constexpr std::array<quint32, kTableColourSlots> kDefaultTableColours = {
    rgbValue(255, 255, 160),          systemColourValue(SysButtonText), systemColourValue(SysButtonShadow),
    rgbValue(255, 255, 160),          systemColourValue(SysWindow),     systemColourValue(SysWindowText),
    rgbValue(240, 240, 240),          systemColourValue(SysHighlight),  systemColourValue(SysHighlightText),
    systemColourValue(SysButtonFace)};

constexpr const char *kDefaultHeaderFont = "MS Sans Serif; 8 cp; Bold;";
constexpr const char *kDefaultTableFont = "MS Sans Serif; 8 cp;";

// The style of one table as stored: the ten colour values in slot order and the two font
// specification texts. A table keeps the values, not the colours they resolve to, so that a
// system colour stays a system colour when the style is copied back into the settings.
struct TableStyle {
    std::array<quint32, kTableColourSlots> colours = kDefaultTableColours;
    QString headerFont = QString::fromLatin1(kDefaultHeaderFont);
    QString tableFont = QString::fromLatin1(kDefaultTableFont);
    bool operator==(const TableStyle &) const = default;
};

// The style the settings record holds; an empty font text stands for the default font.
TableStyle tableStyleFromSettings(const SettingsRecord &s);

// Resolves a stored colour value: RGB as it is, a system colour through the palette role that
// matches it.
QColor resolveColour(quint32 value, const QPalette &palette);
QPalette::ColorRole paletteRoleFor(int systemIndex);
// The stored form of an RGB colour.
quint32 colourValue(const QColor &c);

// Font specification text: "<name>; <size> cp;" then " Bold;" and " Italic;" when set.
QString FontSpecification(const QString &name, float size, bool bold, bool italic);
QString GetFontName(const QString &spec);
bool GetFontBold(const QString &spec);
bool GetFontItalic(const QString &spec);
float GetFontSize(const QString &spec);

// The font a font text names, on top of `fallback` (for whatever the text leaves out).
// "MS Sans Serif", which this platform does not have, becomes the desktop's sans-serif font.
QFont fontOfSpecification(const QString &spec, const QFont &fallback);
// The specification text of a font: its family, point size, bold and italic.
QString specificationOfFont(const QFont &font);

}  // namespace kor
