/*
 * Turns the stored table style into what Qt draws with. A colour value becomes a QColor, either
 * from its RGB bytes or, for a system colour, through a palette role. Font specification texts
 * become QFonts and back again: the Get readers pull the name, size and style words out of a text
 * that FontSpecification built.
 */
#include "table/TableStyle.h"

#include "data/Settings.h"

#include <QFontInfo>

#include <cstdio>

namespace kor {

const std::array<const char *, kTableColourSlots> kTableColourCaptions = {
    "Heading Backgroud", "Heading Foreground", "Heading Grid Colour", "Grid Colour",
    "Text Background",   "Text Foreground",    "Text Back-Alternative", "Selected Text Background",
    "Selected Text Foreground", "Table Background"};

QPalette::ColorRole paletteRoleFor(int systemIndex)
{
    switch (systemIndex) {
    case SysWindow:
        return QPalette::Base;
    case SysWindowText:
        return QPalette::Text;
    case SysHighlight:
        return QPalette::Highlight;
    case SysHighlightText:
        return QPalette::HighlightedText;
    case SysButtonFace:
        return QPalette::Button;
    case SysButtonShadow:
        return QPalette::Mid;
    case SysButtonText:
        return QPalette::ButtonText;
    case 1:  // desktop
    case 4:  // menu
        return QPalette::Window;
    case 7:  // menu text
        return QPalette::WindowText;
    case 17:  // grey text
        return QPalette::PlaceholderText;
    case 20:  // 3-D highlight
        return QPalette::Light;
    case 21:  // 3-D dark shadow
        return QPalette::Shadow;
    case 22:  // 3-D light
        return QPalette::Midlight;
    case 23:  // tooltip text
        return QPalette::ToolTipText;
    case 24:  // tooltip background
        return QPalette::ToolTipBase;
    // Any index not listed falls back to the window colour.
    default:
        return QPalette::Window;
    }
}

QColor resolveColour(quint32 value, const QPalette &palette)
{
    // Only the low byte names the system colour; any other bits under the flag are ignored.
    if (value & kSystemColourFlag)
        return palette.color(QPalette::Active, paletteRoleFor(static_cast<int>(value & 0xFFu)));
    // Red is the low byte: rgbValue(255, 255, 160) is 0x00A0FFFF, which comes back as red 255,
    // green 255, blue 160.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Alpha is dropped, and the result is always an RGB value, never a system colour.
quint32 colourValue(const QColor &c) { return rgbValue(c.red(), c.green(), c.blue()); }

static QString singleText(float v)
{
    // A single-precision number as it is usually written: at most 7 significant digits, no
    // trailing zeros.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return QString::fromLatin1(buf);
}

QString FontSpecification(const QString &name, float size, bool bold, bool italic)
{
    // With the default header values this gives "MS Sans Serif; 8 cp; Bold;", since 8.0 prints as
    // "8".
    QString s = name + QStringLiteral("; ") + singleText(size) + QStringLiteral(" cp;");
    if (bold)
        s += QStringLiteral(" Bold;");
    if (italic)
        s += QStringLiteral(" Italic;");
    return s;
}

QString GetFontName(const QString &spec)
{
    const int i = spec.indexOf(QLatin1Char(';'));
    return i < 0 ? spec : spec.left(i);
}

// The word is looked for anywhere in the text, including the name, and its case must match.
bool GetFontBold(const QString &spec) { return spec.contains(QLatin1String("Bold"), Qt::CaseSensitive); }

bool GetFontItalic(const QString &spec) { return spec.contains(QLatin1String("Italic"), Qt::CaseSensitive); }

float GetFontSize(const QString &spec)
{
    const int i = spec.indexOf(QLatin1Char(';'));
    if (i < 0)
        return 0.0f;
    // Passes the six characters after the first semicolon to numericValue, for example " 8 cp;"
    // from the default table font.
    return static_cast<float>(numericValue(spec.mid(i + 1, 6)));
}

TableStyle tableStyleFromSettings(const SettingsRecord &s)
{
    TableStyle style;
    style.colours = s.GridColor;
    // An empty font text keeps the default specification.
    if (!s.HeaderFont.isEmpty())
        style.headerFont = s.HeaderFont;
    if (!s.TableFont.isEmpty())
        style.tableFont = s.TableFont;
    return style;
}

QFont fontOfSpecification(const QString &spec, const QFont &fallback)
{
    QFont f = fallback;
    const QString name = GetFontName(spec).trimmed();
    if (!name.isEmpty())
        f.setFamily(name == QLatin1String("MS Sans Serif") ? QStringLiteral("Sans Serif") : name);
    const float size = GetFontSize(spec);
    // A size of zero or less keeps the fallback's size. Bold and italic always come from the text,
    // so a bold fallback loses its bold when the text lacks the word.
    if (size > 0)
        f.setPointSizeF(size);
    f.setBold(GetFontBold(spec));
    f.setItalic(GetFontItalic(spec));
    return f;
}

QString specificationOfFont(const QFont &font)
{
    // A font sized in pixels has no point size of its own: the size it is drawn at counts.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return FontSpecification(font.family(), float(points), font.bold(), font.italic());
}

}  // namespace kor
