/*
 * Draws icons at run time: a rounded, outlined tile of one colour with a bold glyph centred on it.
 * Each icon gets a normal pixmap and a grey disabled one.
 */
#include "creator/ui/CreatorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kor {

static QPixmap tile(const QString &glyph, const QColor &colour, int size, bool disabled)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = disabled ? QColor(190, 190, 190) : colour;
    QPainterPath path;
    // The 1.5 px inset keeps the 1 px antialiased outline inside the pixmap.
    path.addRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), 4, 4);
    p.fillPath(path, fill);
    p.setPen(QPen(fill.darker(140), 1));
    p.drawPath(path);
    QFont f;
    f.setBold(true);
    // A glyph of two or more characters gets the smaller font. With integer division at size 32,
    // that is 12 px for two characters and 18 px for one.
    f.setPixelSize(glyph.size() > 1 ? size * 9 / 24 : size * 14 / 24);
    p.setFont(f);
    p.setPen(disabled ? QColor(240, 240, 240) : Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pm;
}

QIcon glyphIcon(const QString &glyph, const QColor &colour, int size)
{
    QIcon icon;
    icon.addPixmap(tile(glyph, colour, size, false), QIcon::Normal);
    // The disabled pixmap ignores colour and uses a grey tile with a light glyph.
    icon.addPixmap(tile(glyph, colour, size, true), QIcon::Disabled);
    return icon;
}

}  // namespace kor
