/*
 * Paints two fixed-size pictures: a diagram that sets a beam trussed with one fulcrum beside one
 * trussed with two, with notes underneath, and a logo badge with a name and a line of business.
 * paintEvent lays out two panels side by side and calls paintBeam for each. paintBeam draws in
 * this order: frame and title, wooden beam with grain, fulcrum struts, cable, centre line, bolts,
 * and finally the dimension lines. The helpers below save and restore the painter, so their pen
 * and brush changes never reach the caller. Every drawn length is a fixed pixel value and is never
 * scaled from the numbers the user types.
 */
#include "beamsizer/ui/BeamDiagram.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace beamsizer {

namespace {

// Pixel sizes shared by sizeHint and paintEvent, so the widget's size and the panel placement
// change together: 2*350+14+16 gives 730 wide and 180+62+12 gives 254 high.
constexpr qreal kPanelWidth = 350;
constexpr qreal kPanelHeight = 180;
constexpr qreal kPanelGap = 14;
constexpr qreal kNotesHeight = 62;

const QColor kInk(30, 30, 30);
const QColor kDimension(0, 0, 128);
const QColor kCable(60, 60, 70);
const QColor kSteel(120, 130, 140);

// Arrow head at tip, pointing away from from.
void arrowHead(QPainter &p, QPointF tip, QPointF from)
{
    const QLineF line(tip, from);
    // The y difference is negated because screen y grows downward, which gives an angle in the
    // usual maths sense from the tip toward from.
    const qreal angle = std::atan2(-line.dy(), line.dx());
    const qreal size = 6;
    // The two wing points lie 6 px from the tip, 0.4 rad either side of the line back toward from,
    // so the head's point faces away from from.
    const QPointF a = tip + QPointF(std::cos(angle + 0.4) * size, -std::sin(angle + 0.4) * size);
    const QPointF b = tip + QPointF(std::cos(angle - 0.4) * size, -std::sin(angle - 0.4) * size);
    p.save();
    // The head is filled in the pen's colour so it matches the line, and save/restore keeps the
    // caller's brush.
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF{tip, a, b});
    p.restore();
}

// A dimension line with arrows at both ends and its label set in a gap in the middle
// (or beside the line when the line is too short to hold it).
void dimension(QPainter &p, QPointF a, QPointF b, const QString &label)
{
    p.save();
    p.setPen(QPen(kDimension, 1));
    // Labels are measured with the painter's current font, so callers must set the font before
    // calling this.
    const QFontMetricsF fm(p.font());
    const QSizeF text(fm.horizontalAdvance(label) + 6, fm.height());
    const QPointF mid = (a + b) / 2;
    // Endpoints closer than half a pixel in y count as a horizontal line; anything else is laid
    // out as vertical, as the X dimension is.
    const bool horizontal = std::abs(a.y() - b.y()) < 0.5;
    const qreal length = QLineF(a, b).length();
    // Room is the label's extent along the line; a gap is cut only if the line is at least 16 px
    // longer than that, which leaves space for the two arrowheads.
    const qreal room = horizontal ? text.width() : text.height();
    if (length > room + 16) {
        // Line broken around the label.
        const QPointF dir = (b - a) / length;
        const QPointF gapA = mid - dir * (room / 2);
        const QPointF gapB = mid + dir * (room / 2);
        p.drawLine(a, gapA);
        p.drawLine(gapB, b);
        p.drawText(QRectF(mid.x() - text.width() / 2, mid.y() - text.height() / 2, text.width(),
                          text.height()),
                   Qt::AlignCenter, label);
    } else {
        p.drawLine(a, b);
        // A short horizontal line carries its label just above it; a short vertical line carries
        // it 4 px to the right.
        QRectF box(mid.x() - text.width() / 2, a.y() - text.height() - 1, text.width(),
                   text.height());
        if (!horizontal)
            box = QRectF(a.x() + 4, mid.y() - text.height() / 2, text.width(), text.height());
        p.drawText(box, Qt::AlignCenter, label);
    }
    // Arrowheads are drawn last so they sit on top of the line ends.
    arrowHead(p, a, b);
    arrowHead(p, b, a);
    p.restore();
}

void extensionLine(QPainter &p, QPointF a, QPointF b)
{
    p.save();
    p.setPen(QPen(kDimension, 0.8, Qt::DotLine));
    p.drawLine(a, b);
    p.restore();
}

}  // namespace

BeamDiagram::BeamDiagram(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Beam diagram"));
    // The notes painted under the diagram are also added to the accessible description, so the
    // text drawn as pixels can still be read out.
    setAccessibleDescription(
        tr("A timber beam with one fulcrum and with two fulcrums, marking the distance L, the "
           "fulcrum height X, the 200 mm bolt end distances and the spacing L/3 between two "
           "fulcrums. ")
        + notes().join(u' '));
    // With a fixed policy and minimumSizeHint equal to sizeHint, layouts never stretch or squeeze
    // the pixel-positioned drawing.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BeamDiagram::sizeHint() const
{
    return QSize(int(2 * kPanelWidth + kPanelGap + 16), int(kPanelHeight + kNotesHeight + 12));
}

// Static, so the constructor (for the description) and paintEvent (for drawing) use the same list.
QStringList BeamDiagram::notes()
{
    return {
        tr("X is measured from the centre line of the timber beam to the tip of the steel "
           "fulcrum."),
        tr("X = 400 mm for a single fulcrum; X = 500 mm for a double fulcrum."),
        tr("Bolt end distance = 200 mm at each end of the beam."),
    };
}

// fulcrums == 1 draws the single layout; any other value draws the double one.
void BeamDiagram::paintBeam(QPainter &p, const QRectF &panel, int fulcrums) const
{
    // Panel background and title.
    p.save();
    p.setPen(QPen(QColor(180, 190, 205), 1));
    p.setBrush(QColor(250, 251, 253));
    // The half-pixel inset keeps the 1 px outline inside the panel.
    p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    QFont title = font();
    title.setBold(true);
    p.setFont(title);
    p.setPen(kInk);
    p.drawText(QRectF(panel.left() + 10, panel.top() + 4, panel.width() - 20, 18),
               Qt::AlignLeft | Qt::AlignVCenter,
               fulcrums == 1 ? tr("Single fulcrum") : tr("Double fulcrum"));
    p.restore();

    QFont small = font();
    // The dimension labels use this smaller font, because dimension() measures with the painter's
    // font.
    small.setPointSizeF(font().pointSizeF() * 0.9);
    p.setFont(small);

    const qreal left = panel.left() + 26;
    const qreal right = panel.right() - 26;
    const qreal centre = panel.top() + 78;   // centre line of the beam
    const qreal half = 9;                    // half the beam depth
    const qreal bolt = 38;                   // drawn bolt end distance
    // These drops keep the tips inside the 180 px panel: in the double panel the L/3 row lands at
    // top+78+66+18 = top+162.
    const qreal drop = fulcrums == 1 ? 60 : 66;  // drawn X
    const qreal tipY = centre + drop;
    const qreal boltL = left + bolt;
    const qreal boltR = right - bolt;

    // Timber beam with grain.
    const QRectF beam(left, centre - half, right - left, 2 * half);
    QLinearGradient wood(beam.topLeft(), beam.bottomLeft());
    wood.setColorAt(0, QColor(236, 200, 140));
    wood.setColorAt(1, QColor(205, 160, 95));
    p.setPen(QPen(QColor(120, 80, 30), 1));
    p.setBrush(wood);
    p.drawRect(beam);
    p.save();
    // The 1 px inset clip keeps grain curves off the outline and cuts off a last segment that
    // overruns, since the loop only checks where each segment starts.
    p.setClipRect(beam.adjusted(1, 1, -1, -1));
    p.setPen(QPen(QColor(170, 120, 60, 120), 0.8));
    // Three grain rows sit 4, 9 and 14 px into the 18 px beam. Each is made of 40 px quadratic
    // waves that bow up for rows 0 and 2 and down for row 1.
    for (int i = 0; i < 3; ++i) {
        const qreal y = beam.top() + 4 + i * 5;
        QPainterPath grain(QPointF(beam.left() + 4, y));
        for (qreal x = beam.left() + 4; x < beam.right() - 4; x += 40)
            grain.quadTo(QPointF(x + 20, y + (i % 2 ? 1.5 : -1.5)), QPointF(x + 40, y));
        p.drawPath(grain);
    }
    p.restore();

    // Fulcrum positions: one at mid-span, or two splitting the bolt-to-bolt run in thirds.
    QList<qreal> tips;
    if (fulcrums == 1)
        tips = {(boltL + boltR) / 2};
    else
        tips = {boltL + (boltR - boltL) / 3, boltL + 2 * (boltR - boltL) / 3};

    // Steel fulcrums: a tapered strut from the underside of the beam to a saddle at the tip.
    for (qreal x : tips) {
        const QPolygonF strut{QPointF(x - 6, centre + half), QPointF(x + 6, centre + half),
                              QPointF(x + 2.5, tipY), QPointF(x - 2.5, tipY)};
        QLinearGradient steel(QPointF(x - 6, 0), QPointF(x + 6, 0));
        steel.setColorAt(0, kSteel.darker(130));
        steel.setColorAt(0.5, kSteel.lighter(140));
        steel.setColorAt(1, kSteel.darker(130));
        p.setPen(QPen(kSteel.darker(170), 1));
        p.setBrush(steel);
        p.drawPolygon(strut);
        p.drawEllipse(QPointF(x, tipY), 3.5, 3.5);
    }

    // Cable from bolt to fulcrum tips to bolt.
    QPolygonF cable;
    // The point order (left bolt, each tip left to right, right bolt) makes the polyline a single
    // continuous cable.
    cable << QPointF(boltL, centre);
    for (qreal x : tips)
        cable << QPointF(x, tipY);
    cable << QPointF(boltR, centre);
    p.setPen(QPen(kCable, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(cable);

    // Centre line of the beam.
    p.setPen(QPen(QColor(150, 40, 40), 0.8, Qt::DashDotLine));
    // The centre line runs 14 px past each end of the beam.
    p.drawLine(QPointF(left - 14, centre), QPointF(right + 14, centre));

    // Bolts at the ends.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(70, 70, 80));
    for (qreal x : {boltL, boltR})
        p.drawEllipse(QPointF(x, centre), 3.5, 3.5);

    // L over the whole beam, 200 from each end to its bolt.
    const qreal yL = panel.top() + 34;
    const qreal yEnd = panel.top() + 54;
    extensionLine(p, QPointF(left, centre - half - 2), QPointF(left, yL - 4));
    extensionLine(p, QPointF(right, centre - half - 2), QPointF(right, yL - 4));
    extensionLine(p, QPointF(boltL, centre - 5), QPointF(boltL, yEnd - 4));
    extensionLine(p, QPointF(boltR, centre - 5), QPointF(boltR, yEnd - 4));
    dimension(p, QPointF(left, yL), QPointF(right, yL), QStringLiteral("L"));
    dimension(p, QPointF(left, yEnd), QPointF(boltL, yEnd), QStringLiteral("200"));
    dimension(p, QPointF(boltR, yEnd), QPointF(right, yEnd), QStringLiteral("200"));

    // X from the centre line down to the tip of the last fulcrum.
    const qreal xDim = tips.last() + 24;
    extensionLine(p, QPointF(tips.last() + 5, tipY), QPointF(xDim + 4, tipY));
    dimension(p, QPointF(xDim, centre), QPointF(xDim, tipY), QStringLiteral("X"));

    // L/3 between two fulcrums.
    if (tips.size() == 2) {
        const qreal yThird = tipY + 18;
        extensionLine(p, QPointF(tips[0], tipY + 5), QPointF(tips[0], yThird + 4));
        extensionLine(p, QPointF(tips[1], tipY + 5), QPointF(tips[1], yThird + 4));
        dimension(p, QPointF(tips[0], yThird), QPointF(tips[1], yThird), QStringLiteral("L/3"));
    }
}

void BeamDiagram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The panels sit at x = 8 and x = 8+350+14 = 372, both 4 px from the top.
    const QRectF one(8, 4, kPanelWidth, kPanelHeight);
    const QRectF two(8 + kPanelWidth + kPanelGap, 4, kPanelWidth, kPanelHeight);
    paintBeam(p, one, 1);
    paintBeam(p, two, 2);

    // Notes.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // The notes start 8 px below the panels (y = 192), each row lower by the font height plus 2.
    // Three rows must fit in the 62 px notes area.
    qreal y = 4 + kPanelHeight + 8;
    const QFontMetricsF fm(font());
    for (const QString &note : notes()) {
        p.drawText(QRectF(14, y, width() - 28, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("\u2022  ") + note);
        y += fm.height() + 2;
    }
}

KorvoLogo::KorvoLogo(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Korvo logo"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KorvoLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Badge: a navy square with a white trussed beam.
    const QRectF badge(2, 4, 56, 56);
    QLinearGradient navy(badge.topLeft(), badge.bottomRight());
    navy.setColorAt(0, QColor(20, 40, 150));
    navy.setColorAt(1, QColor(0, 0, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(navy);
    p.drawRoundedRect(badge, 9, 9);
    p.setBrush(QColor(255, 255, 192));
    // A light bar 7 px tall stands for the beam, inset 8 px from the badge sides.
    p.drawRect(QRectF(badge.left() + 8, badge.top() + 16, badge.width() - 16, 7));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The V runs from just under the bar's ends down to a point 10 px above the badge bottom: a
    // cable over one fulcrum.
    p.drawPolyline(QPolygonF{QPointF(badge.left() + 12, badge.top() + 20),
                             QPointF(badge.center().x(), badge.bottom() - 10),
                             QPointF(badge.right() - 12, badge.top() + 20)});
    // The vertical stroke is the fulcrum, from the bar's underside to the V's apex.
    p.drawLine(QPointF(badge.center().x(), badge.top() + 23),
               QPointF(badge.center().x(), badge.bottom() - 10));

    // Name and line of business.
    QFont name(font());
    name.setBold(true);
    name.setItalic(true);
    name.setPixelSize(34);
    name.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(name);
    p.setPen(QColor(0, 0, 128));
    // The name is set right of the badge and bottom-aligned in the top 44 px; the line of business
    // fills the 16 px below it.
    p.drawText(QRectF(66, 0, width() - 66, 44), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Korvo"));
    QFont line(font());
    line.setPixelSize(11);
    line.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(line);
    p.setPen(QColor(90, 90, 110));
    p.drawText(QRectF(68, 44, width() - 68, 16), Qt::AlignLeft | Qt::AlignVCenter,
               tr("TIMBER CONNECTORS"));
}

}  // namespace beamsizer

#include "moc_BeamDiagram.cpp"
