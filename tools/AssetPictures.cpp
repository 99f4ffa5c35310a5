/*
 * Draws the build-time pictures with QPainter onto QImages: seven illustrated slides, a square
 * icon and a logo. drawSlide sets up a painter scaled so that every slide function works in fixed
 * slide units (kSlideWidth by kSlideHeight). It then paints the shared gradient background and one
 * slide scene, and each scene ends with a caption band along the bottom. The scenes are built from
 * shared primitives: timber, end grain, steel brushes, nail plates, nail holes, nails, screws and
 * drop shadows. Those primitives that translate or rotate save and restore the painter, so later
 * drawing keeps its own coordinates. Nothing is random: the grain comes from a fixed sine-based
 * sequence, so every build draws identical images.
 */
#include "AssetPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korassets {

namespace {

// Accent red shared by the caption stripe and marker, the labels, arrows and dimension lines, and
// the icon and logo emblems.
const QColor kKorvoRed(209, 0, 0);
const QColor kSteelDark(88, 96, 104);
const QColor kWoodEdge(138, 98, 50);

// Sets the size in pixels rather than points, so text scales with the painter transform and not
// with device resolution. setPixelSize takes an int, so the size is rounded and kept at 1 or more:
// 12.5 becomes 13, and 0.3 becomes 1. The style hint lets Qt fall back to some sans face if the
// named family is missing.
QFont uiFont(double pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setBold(bold);
    return f;
}

// A small deterministic sequence for wood grain, so every build draws the same pictures.
double wave(int i, double a) { return std::sin(i * 12.9898 + a * 78.233) * 0.5 + 0.5; }

// Vertical gradient from near-white to light grey over the whole slide, in slide units because
// drawSlide has already scaled the painter.
void background(QPainter &p)
{
    QLinearGradient g(0, 0, 0, kSlideHeight);
    g.setColorAt(0, QColor(250, 250, 248));
    g.setColorAt(1, QColor(222, 226, 230));
    p.fillRect(QRectF(0, 0, kSlideWidth, kSlideHeight), g);
}

// A 28-unit dark band at the slide bottom, with a 2-unit red rule on its top edge and an 8-unit
// red square at the left. The text starts 26 units in to clear the square, is centred vertically,
// and keeps a 6-unit right margin.
void caption(QPainter &p, const QString &text)
{
    const QRectF band(0, kSlideHeight - 28, kSlideWidth, 28);
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0, QColor(62, 66, 70));
    g.setColorAt(1, QColor(30, 32, 34));
    p.fillRect(band, g);
    p.fillRect(QRectF(0, band.top(), kSlideWidth, 2), kKorvoRed);
    p.fillRect(QRectF(10, band.top() + 9, 8, 8), kKorvoRed);
    p.setPen(Qt::white);
    p.setFont(uiFont(12.5, true));
    p.drawText(band.adjusted(26, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// A piece of timber along the rectangle's long side, rotated by `angle` degrees about its centre.
void timber(QPainter &p, const QRectF &r, double angle = 0, int seed = 1)
{
    // Translating to the centre and rotating makes b a copy of the rectangle centred on the
    // origin. The longer side then sets the grain direction, with ties (width equal to height)
    // treated as running along x.
    p.save();
    p.translate(r.center());
    p.rotate(angle);
    const QRectF b(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    const bool alongX = b.width() >= b.height();
    // The shading runs across the piece, not along it, so a long piece looks evenly lit from end
    // to end.
    QLinearGradient g(alongX ? QPointF(0, b.top()) : QPointF(b.left(), 0),
                      alongX ? QPointF(0, b.bottom()) : QPointF(b.right(), 0));
    g.setColorAt(0, QColor(236, 200, 146));
    g.setColorAt(0.5, QColor(222, 180, 120));
    g.setColorAt(1, QColor(196, 150, 92));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(b);
    // Grain: gently waving lines along the piece.
    p.setPen(QPen(QColor(170, 122, 68, 110), 0.8));
    // One grain line per 5 units across the piece, with the edge positions skipped. For example, a
    // 30-unit-high piece gives lines = 6, so i runs 1 to 5.
    const int lines = static_cast<int>((alongX ? b.height() : b.width()) / 5);
    for (int i = 1; i < lines; ++i) {
        QPainterPath grain;
        // Each line is nudged by up to 2 units using wave, and the seed makes pieces drawn with
        // different seeds look different.
        const double across = (alongX ? b.top() : b.left()) + i * 5 + wave(i, seed) * 2;
        const double len = alongX ? b.width() : b.height();
        // Each grain line is a polyline of 25 points (s = 0..24). Each point is offset across the
        // piece by a sine term of ±0.9 plus a wave term of 0 to 0.6, so off stays within -0.9 to
        // 1.5.
        for (int s = 0; s <= 24; ++s) {
            const double along = (alongX ? b.left() : b.top()) + len * s / 24.0;
            const double off = std::sin(s * 0.7 + i + seed) * 0.9 + wave(i * 7 + s, seed) * 0.6;
            const QPointF pt = alongX ? QPointF(along, across + off) : QPointF(across + off, along);
            if (s == 0)
                grain.moveTo(pt);
            else
                grain.lineTo(pt);
        }
        p.drawPath(grain);
    }
    // The outline is drawn last so it covers the ends of the grain lines; restore then undoes the
    // rotation, the translation and the pen and brush changes.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kWoodEdge, 1.0));
    p.drawRect(b);
    p.restore();
}

// End grain of a piece of timber seen head-on.
void endGrain(QPainter &p, const QRectF &r)
{
    // The radial gradient is centred towards the lower right with a radius equal to the rectangle
    // height, so the face lightens towards the pith.
    QRadialGradient g(r.center() + QPointF(r.width() * 0.3, r.height() * 0.35), r.height());
    g.setColorAt(0, QColor(232, 196, 140));
    g.setColorAt(1, QColor(200, 150, 90));
    p.setPen(QPen(kWoodEdge, 1.0));
    p.setBrush(g);
    p.drawRect(r);
    // The clip keeps the growth rings inside the face. Because it sits between save and restore,
    // the clip is gone again for the caller.
    p.save();
    p.setClipRect(r);
    p.setBrush(Qt::NoBrush);
    // The pith lies 0.35 width and 0.4 height from the centre, which is near or past the
    // lower-right corner, so the rings show as arcs.
    const QPointF pith = r.center() + QPointF(r.width() * 0.35, r.height() * 0.4);
    for (int i = 1; i < 14; ++i) {
        // Thirteen rings whose alpha fades from 115 (i = 1) to 55 (i = 13), with radii growing by
        // 7 and 6.2 units per ring.
        p.setPen(QPen(QColor(160, 110, 60, 120 - i * 5), 0.9));
        p.drawEllipse(pith, i * 7.0, i * 6.2);
    }
    p.restore();
}

// Returns a light–dark–light gradient with a darker middle band, giving a brushed-metal look. The
// gradient is in logical coordinates fixed to r, so it must fill r itself. vertical = true shades
// top to bottom; false shades left to right.
QBrush steel(const QRectF &r, bool vertical = true)
{
    QLinearGradient g(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
    g.setColorAt(0, QColor(222, 226, 230));
    g.setColorAt(0.45, QColor(176, 183, 190));
    g.setColorAt(0.55, QColor(160, 168, 176));
    g.setColorAt(1, QColor(206, 211, 216));
    return g;
}

// A dark disc with a light rim. It leaves the pen and brush changed, so callers that draw more
// afterwards set their own.
void nailHole(QPainter &p, const QPointF &c, double radius = 2.0)
{
    p.setPen(QPen(QColor(240, 243, 245), 0.7));
    p.setBrush(QColor(52, 56, 60));
    p.drawEllipse(c, radius, radius);
}

// A nail plate: a steel plate with rows of punched teeth (slots with the tooth beside each).
void nailPlate(QPainter &p, const QRectF &r, double angle = 0, double pitch = 7.0)
{
    // Rows use the full pitch, while columns use 0.9 of it, after a 4-unit margin, with at least
    // one of each. For example, an 86 by 58 plate at pitch 7 gives rows = 54/7 → 7 and cols =
    // 82/6.3 → 13. The cells are then dy ≈ 8.29 and dx ≈ 6.62.
    p.save();
    p.translate(r.center());
    p.rotate(angle);
    const QRectF b(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    p.setPen(QPen(kSteelDark, 1.0));
    p.setBrush(steel(b));
    p.drawRoundedRect(b, 1.5, 1.5);
    const int rows = std::max(1, static_cast<int>((b.height() - 4) / pitch));
    const int cols = std::max(1, static_cast<int>((b.width() - 4) / (pitch * 0.9)));
    const double dy = b.height() / rows;
    const double dx = b.width() / cols;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            // Odd rows shift a quarter column right and even rows a quarter left, which staggers
            // the teeth.
            const double x = b.left() + dx * (col + 0.5) + (row % 2 ? dx * 0.25 : -dx * 0.25);
            const double y = b.top() + dy * (row + 0.5);
            // The slot the tooth was punched from, and the tooth's lit edge.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 64, 70));
            // The slot is 1.8 units wide and 64% of the row pitch tall; the lit strip sits 1 unit
            // to its right and is slightly shorter.
            p.drawRoundedRect(QRectF(x - 0.9, y - dy * 0.32, 1.8, dy * 0.64), 0.8, 0.8);
            p.setBrush(QColor(250, 252, 253, 200));
            p.drawRect(QRectF(x + 1.0, y - dy * 0.28, 0.8, dy * 0.56));
        }
    p.restore();
}

// Fills the path shifted by offset in translucent black with no outline. Call it before drawing
// the object, so the object covers all but the offset edge.
void dropShadow(QPainter &p, const QPainterPath &path, const QPointF &offset = {2.5, 2.5})
{
    p.save();
    p.translate(offset);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawPath(path);
    p.restore();
}

// ---- the seven slides --------------------------------------------------------------------

void slideNailPlates(QPainter &p)
{
    // A truss heel joint: bottom chord and sloping top chord joined by a nail plate.
    timber(p, QRectF(-10, 92, 260, 30), 0, 3);
    // The top chord is rotated -24 degrees about its centre so it crosses the bottom chord at the
    // heel.
    timber(p, QRectF(20, 48, 240, 28), -24, 5);
    QPainterPath plate;
    // The shadow and the plate use the same rectangle, so the shadow matches the plate's outline.
    plate.addRect(QRectF(66, 58, 86, 58));
    dropShadow(p, plate);
    nailPlate(p, QRectF(66, 58, 86, 58), 0, 7.0);
    // A loose plate, showing its teeth close up.
    QPainterPath loose;
    loose.addRect(QRectF(176, 14, 50, 34));
    dropShadow(p, loose);
    // A second plate at 8 degrees and a finer pitch of 6, so its teeth read larger relative to the
    // plate.
    nailPlate(p, QRectF(176, 14, 50, 34), 8, 6.0);
    caption(p, QStringLiteral("Korvo Nail Plates"));
}

void slideJoistHangers(QPainter &p)
{
    // The face of the bearer with the joist's end sitting in a hanger.
    timber(p, QRectF(0, 18, 240, 122), 0, 7);
    // The joist appears only through the end grain drawn inside the U, inset below.
    const QRectF joist(92, 34, 56, 92);
    const QRectF flangeL(62, 40, 30, 80);
    const QRectF flangeR(148, 40, 30, 80);
    QPainterPath hanger;
    hanger.addRect(flangeL);
    hanger.addRect(flangeR);
    // One path holds both flanges and the U, so a single shadow falls behind the whole hanger.
    hanger.addRect(QRectF(88, 54, 64, 78));
    dropShadow(p, hanger, {3, 3});
    p.setPen(QPen(kSteelDark, 1));
    p.setBrush(steel(flangeL, false));
    p.drawRect(flangeL);
    p.setBrush(steel(flangeR, false));
    p.drawRect(flangeR);
    // The U around the joist.
    p.setBrush(steel(QRectF(88, 54, 64, 78)));
    p.drawRect(QRectF(88, 54, 64, 78));
    // Drawing order matters here: the U, then the end grain inset 4 units each side and 10 at the
    // bottom, then the seat over the lower part.
    endGrain(p, joist.adjusted(4, 0, -4, -10));
    // Seat of the U, in front of the joist bottom.
    p.setPen(QPen(kSteelDark, 1));
    p.setBrush(steel(QRectF(88, 116, 64, 16)));
    p.drawRect(QRectF(88, 116, 64, 16));
    for (int i = 0; i < 4; ++i) {
        // Four rows of holes, 18 units apart from y = 52. They alternate ±6 about each flange
        // centre, with the right flange in opposite phase. At i = 0 the left hole is at x = 71 and
        // the right at x = 169.
        nailHole(p, QPointF(flangeL.center().x() - 6 + (i % 2) * 12, 52 + i * 18));
        nailHole(p, QPointF(flangeR.center().x() - 6 + ((i + 1) % 2) * 12, 52 + i * 18));
    }
    nailHole(p, QPointF(104, 124), 1.8);
    nailHole(p, QPointF(136, 124), 1.8);
    caption(p, QStringLiteral("Korvo Joist Hangers"));
}

void slideTruss(QPainter &p)
{
    // A Fink roof truss with nail plates at its joints, a second one behind it.
    const double y0 = 122, left = 14, right = 226, apex = 26;
    // A and B are the bottom-chord ends and C is the apex midway between them.
    const QPointF A(left, y0), B(right, y0), C((left + right) / 2, apex);
    // q1 and q2 sit at the thirds of the bottom chord, and t1 and t2 at the rafter midpoints. The
    // webs q1–t1, q1–C, q2–C and q2–t2 make the W.
    const QPointF q1(left + (right - left) * 0.33, y0), q2(left + (right - left) * 0.67, y0);
    const QPointF t1((A.x() + C.x()) / 2, (A.y() + C.y()) / 2), t2((B.x() + C.x()) / 2, (B.y() + C.y()) / 2);
    // Draws a member as a flat-capped line w wide. Two thin edge lines sit half a width each side,
    // along the unit normal n built from the direction a→b.
    auto member = [&](QPointF a, QPointF b, double w, int alpha) {
        QPen pen(QColor(212, 168, 108, alpha), w, Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(a, b);
        p.setPen(QPen(QColor(138, 98, 50, alpha), 0.8));
        const QPointF d = b - a;
        const double len = std::hypot(d.x(), d.y());
        const QPointF n(-d.y() / len * w / 2, d.x() / len * w / 2);
        p.drawLine(a + n, b + n);
        p.drawLine(a - n, b - n);
    };
    using Segment = std::pair<QPointF, QPointF>;
    // The 6-wide webs are drawn before the 10-wide chords, so the chords cover the web ends.
    for (const Segment &m : {Segment{q1, t1}, Segment{q1, C}, Segment{q2, C}, Segment{q2, t2}})
        member(m.first, m.second, 6, 255);
    member(A, B, 10, 255);
    member(A, C, 10, 255);
    member(C, B, 10, 255);
    // Plates go at the joints. The heel plates move 12 units inward and 5 up, and the apex plate 8
    // down, to sit on the timber. An 18 by 14 plate at pitch 3.5 gets rows = 10/3.5 → 2 and cols =
    // 14/3.15 → 4.
    for (const QPointF &j : {A + QPointF(12, -5), B + QPointF(-12, -5), C + QPointF(0, 8), q1, q2, t1, t2}) {
        const QRectF r(j.x() - 9, j.y() - 7, 18, 14);
        nailPlate(p, r, 0, 3.5);
    }
    p.setPen(QPen(QColor(120, 126, 132), 1, Qt::DashLine));
    p.drawLine(QPointF(4, y0 + 12), QPointF(236, y0 + 12));
    caption(p, QStringLiteral("Roof Truss Connectors"));
}

void slideTieDown(QPainter &p)
{
    // Stud, top plate and rafter tied down with a cyclone strap over the rafter.
    timber(p, QRectF(70, 88, 44, 62), 0, 11);        // stud (end of wall)
    // The top plate is drawn after the stud, and the rafter after both, so each covers the piece
    // below where they overlap.
    timber(p, QRectF(40, 74, 120, 16), 0, 13);       // top plate
    // The rafter runs past both slide edges; drawSlide's clip trims it.
    timber(p, QRectF(-20, 42, 280, 22), -12, 17);    // rafter
    // The 9-unit pen with miter joins keeps the strap's bends sharp.
    QPen strapPen(QColor(150, 158, 166), 9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    QPainterPath strap;
    // The path climbs the left leg at x = 84, wraps over the rafter and descends the right leg at
    // x = 104.
    strap.moveTo(84, 150);
    strap.lineTo(84, 74);
    strap.lineTo(92, 52);
    strap.lineTo(108, 49);
    strap.lineTo(104, 74);
    strap.lineTo(104, 150);
    p.setBrush(Qt::NoBrush);
    // The shadow is the same path shifted 2,2 and stroked 1 unit wider in translucent black, drawn
    // before the strap.
    p.setPen(QPen(QColor(0, 0, 0, 40), 10, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(strap.translated(2, 2));
    p.setPen(strapPen);
    p.drawPath(strap);
    p.setPen(QPen(QColor(230, 234, 238), 1.2));
    p.drawLine(QPointF(82, 150), QPointF(82, 76));
    // Four hole pairs on the two legs, every 12 units from y = 100.
    for (int i = 0; i < 4; ++i) {
        nailHole(p, QPointF(84, 100 + i * 12), 1.6);
        nailHole(p, QPointF(104, 100 + i * 12), 1.6);
    }
    // A tie-down rod with its washer and nut on the right.
    p.setPen(QPen(QColor(120, 126, 132), 1));
    p.setBrush(steel(QRectF(186, 30, 8, 120), false));
    p.drawRect(QRectF(186, 30, 8, 120));
    p.setPen(QPen(QColor(90, 96, 102, 150), 0.7));
    // Slanted lines every 3 units, each dropping 1.5 across the rod, suggest the thread.
    for (double y = 32; y < 150; y += 3)
        p.drawLine(QPointF(186, y), QPointF(194, y + 1.5));
    p.setPen(QPen(kSteelDark, 1));
    // The washer (y 40–46) and then the nut (y 30–40) are drawn over the top of the rod.
    p.setBrush(steel(QRectF(172, 40, 36, 6)));
    p.drawRect(QRectF(172, 40, 36, 6));
    p.setBrush(steel(QRectF(180, 30, 20, 10)));
    p.drawRect(QRectF(180, 30, 20, 10));
    // An upward red arrow at x = 150, with the label centred above it.
    p.setPen(QPen(kKorvoRed, 2));
    p.drawLine(QPointF(150, 20), QPointF(150, 36));
    p.drawLine(QPointF(145, 24), QPointF(150, 18));
    p.drawLine(QPointF(155, 24), QPointF(150, 18));
    p.setFont(uiFont(8, true));
    p.drawText(QRectF(128, 4, 50, 12), Qt::AlignCenter, QStringLiteral("UPLIFT"));
    caption(p, QStringLiteral("Cyclone Tie-Downs"));
}

void slideCableTruss(QPainter &p)
{
    // A beam trussed by a cable over two fulcrums.
    timber(p, QRectF(8, 38, 224, 24), 0, 19);
    // The cable is anchored at the beam ends and runs under two posts. The posts stand from y = 62
    // down to the fulcrum points at y = 112.
    const QPointF endL(28, 58), endR(212, 58), f1(88, 112), f2(152, 112);
    p.setPen(QPen(kSteelDark, 1));
    p.setBrush(steel(QRectF(84, 62, 8, 50), false));
    p.drawRect(QRectF(84, 62, 8, 50));
    p.setBrush(steel(QRectF(148, 62, 8, 50), false));
    p.drawRect(QRectF(148, 62, 8, 50));
    QPainterPath cable;
    cable.moveTo(endL);
    cable.lineTo(f1);
    cable.lineTo(f2);
    cable.lineTo(endR);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(50, 54, 58), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cable);
    // A thin light copy 0.8 units above the cable acts as a highlight.
    p.setPen(QPen(QColor(200, 205, 210), 0.8));
    p.drawPath(cable.translated(0, -0.8));
    // Saddles and end anchors.
    p.setPen(QPen(kSteelDark, 1));
    for (const QPointF &f : {f1, f2}) {
        p.setBrush(steel(QRectF(f.x() - 9, f.y() - 3, 18, 7)));
        p.drawRoundedRect(QRectF(f.x() - 9, f.y() - 3, 18, 7), 2, 2);
    }
    for (const QPointF &e : {endL, endR}) {
        p.setBrush(steel(QRectF(e.x() - 7, e.y() - 6, 14, 12)));
        p.drawRect(QRectF(e.x() - 7, e.y() - 6, 14, 12));
        nailHole(p, e, 2.2);
    }
    // Turnbuckle on the level run.
    p.setBrush(steel(QRectF(112, 108, 16, 8)));
    p.drawRoundedRect(QRectF(112, 108, 16, 8), 3, 3);
    // Span dimension.
    p.setPen(QPen(kKorvoRed, 1));
    // The dimension line runs between the two anchor x positions, with 10-unit end ticks.
    p.drawLine(QPointF(28, 132), QPointF(212, 132));
    p.drawLine(QPointF(28, 127), QPointF(28, 137));
    p.drawLine(QPointF(212, 127), QPointF(212, 137));
    p.setFont(uiFont(9, true));
    p.setPen(kKorvoRed);
    p.drawText(QRectF(40, 12, 160, 20), Qt::AlignCenter, QStringLiteral("TSX250 - TSX650"));
    // A box in the background's top colour breaks the dimension line so the "L" drawn over it
    // stays legible.
    p.setBrush(QColor(250, 250, 248));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(104, 126, 32, 12));
    p.setPen(kKorvoRed);
    p.setFont(uiFont(8.5, true));
    p.drawText(QRectF(96, 125, 48, 14), Qt::AlignCenter, QStringLiteral("L"));
    caption(p, QStringLiteral("Korvo Cable Trusses"));
}

// The nail lies along +x from its head at `at`, after rotating by angle. The shank tapers to a
// point over its last 2 × thickness.
void nail(QPainter &p, const QPointF &at, double length, double angle, double thickness = 4)
{
    p.save();
    p.translate(at);
    p.rotate(angle);
    QPainterPath shank;
    shank.moveTo(0, -thickness / 2);
    shank.lineTo(length - thickness * 2, -thickness / 2);
    shank.lineTo(length, 0);
    shank.lineTo(length - thickness * 2, thickness / 2);
    shank.lineTo(0, thickness / 2);
    shank.closeSubpath();
    dropShadow(p, shank, {1.5, 2});
    p.setPen(QPen(kSteelDark, 0.8));
    p.setBrush(steel(QRectF(0, -thickness / 2, length, thickness)));
    p.drawPath(shank);
    // Ring shank near the point for connector nails.
    p.setPen(QPen(QColor(110, 116, 122), 0.6));
    // Ring marks run from 35% of the length up to just before the taper, every 2.2 units.
    for (double x = length * 0.35; x < length - thickness * 2.5; x += 2.2)
        p.drawLine(QPointF(x, -thickness / 2), QPointF(x + 1, thickness / 2));
    // The head is 3 units wide and 3.2 × thickness tall, straddling x = 0.
    const QRectF head(-2.5, -thickness * 1.6, 3, thickness * 3.2);
    p.setPen(QPen(kSteelDark, 0.8));
    p.setBrush(steel(head, false));
    p.drawRoundedRect(head, 1, 1);
    p.restore();
}

// Same layout as nail, but the body thickness is fixed at t = 6 and the point tapers over the last
// 10 units.
void screw(QPainter &p, const QPointF &at, double length, double angle)
{
    p.save();
    p.translate(at);
    p.rotate(angle);
    const double t = 6;
    QPainterPath body;
    body.moveTo(0, -t / 2);
    body.lineTo(length - 10, -t / 2);
    body.lineTo(length, 0);
    body.lineTo(length - 10, t / 2);
    body.lineTo(0, t / 2);
    body.closeSubpath();
    dropShadow(p, body, {1.5, 2});
    p.setPen(QPen(kSteelDark, 0.8));
    p.setBrush(steel(QRectF(0, -t / 2, length, t)));
    p.drawPath(body);
    p.setPen(QPen(QColor(80, 86, 92), 0.9));
    for (double x = length * 0.3; x < length - 3; x += 3.2) {
        // Thread height is 4.5 on the body and shrinks over the taper. At x = length − 5 it is
        // 5/10 × 3 + 1 = 2.5.
        const double h = x > length - 10 ? (length - x) / 10 * t / 2 + 1 : t / 2 + 1.5;
        p.drawLine(QPointF(x, -h), QPointF(x + 2.2, h));
    }
    // Hex washer head.
    QRectF head(-7, -t * 1.4, 8, t * 2.8);
    p.setBrush(steel(head, false));
    p.setPen(QPen(kSteelDark, 0.9));
    p.drawRect(head);
    p.drawLine(QPointF(-7, -t * 0.5), QPointF(1, -t * 0.5));
    p.drawLine(QPointF(-7, t * 0.5), QPointF(1, t * 0.5));
    p.setBrush(QColor(150, 156, 162));
    // A narrow strip 2 wide and taller than the head, just past it at x = 1 to 3, forms the
    // washer.
    p.drawRect(QRectF(1, -t * 1.7, 2, t * 3.4));
    p.restore();
}

void slideNailsScrews(QPainter &p)
{
    timber(p, QRectF(0, 112, 240, 38), 0, 23);
    nail(p, QPointF(20, 30), 110, 8, 4.5);
    nail(p, QPointF(26, 58), 96, 2, 4);
    nail(p, QPointF(34, 86), 70, -4, 3.5);
    screw(p, QPointF(146, 26), 80, 18);
    screw(p, QPointF(150, 70), 64, -12);
    // A nail half driven into the timber.
    nail(p, QPointF(206, 72), 70, 90, 4);
    caption(p, QStringLiteral("Nails, Screws & Bolts"));
}

void slideBracing(QPainter &p)
{
    // A wall frame with crossed strap braces and their tensioners.
    const double top = 16, bottom = 136;
    timber(p, QRectF(6, top, 228, 10), 0, 29);
    timber(p, QRectF(6, bottom, 228, 10), 0, 31);
    // Five studs 54 units apart from x = 8, the last spanning 224 to 234, between the plates.
    for (int i = 0; i < 5; ++i)
        timber(p, QRectF(8 + i * 54, top + 10, 10, bottom - top - 10), 0, 37 + i);
    QPen strapPen(QColor(150, 158, 166), 5, Qt::SolidLine, Qt::FlatCap);
    // The brace shadows are drawn first, 2 units right and 1.5 down from the braces.
    p.setPen(QPen(QColor(0, 0, 0, 40), 5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(14, bottom + 1.5), QPointF(228, top + 11.5));
    p.drawLine(QPointF(14, top + 11.5), QPointF(228, bottom + 1.5));
    p.setPen(strapPen);
    // Each brace runs corner to corner across a 214-unit run (x 12 to 226), between the bottom
    // plate and the underside of the top plate.
    p.drawLine(QPointF(12, bottom), QPointF(226, top + 10));
    p.drawLine(QPointF(12, top + 10), QPointF(226, bottom));
    p.setPen(QPen(QColor(230, 234, 238), 1));
    p.drawLine(QPointF(12, bottom - 2), QPointF(226, top + 8));
    // Nails where the braces cross each stud.
    for (int i = 0; i < 5; ++i) {
        const double x = 13 + i * 54;
        // Each brace's height at a stud centre is found by linear interpolation over that 214-unit
        // run. For i = 0 (x = 13): y1 = 136 − 110/214 ≈ 135.49.
        const double y1 = bottom + (top + 10 - bottom) * (x - 12) / 214.0;
        const double y2 = top + 10 + (bottom - top - 10) * (x - 12) / 214.0;
        nailHole(p, QPointF(x, y1), 1.5);
        nailHole(p, QPointF(x, y2), 1.5);
    }
    // Tensioners near the top plate.
    p.setPen(QPen(kSteelDark, 1));
    // Both tensioners sit at y = 36 on the braces, near the top plate.
    for (const QPointF &c : {QPointF(196, 36), QPointF(44, 36)}) {
        QRectF r(c.x() - 9, c.y() - 6, 18, 12);
        p.setBrush(steel(r));
        p.drawRoundedRect(r, 2, 2);
        p.setBrush(QColor(70, 74, 80));
        p.drawEllipse(c, 2.5, 2.5);
    }
    caption(p, QStringLiteral("Strap Bracing"));
}

}  // namespace

// The index is clamped, so anything below 0 gives the first caption and anything past the end
// gives the last. The entries must stay in the same order as the texts the slide functions pass to
// caption().
QString slideCaption(int index)
{
    static const char *captions[kSlideCount] = {"Korvo Nail Plates",  "Korvo Joist Hangers",  "Roof Truss Connectors",
                                                "Cyclone Tie-Downs",  "Korvo Cable Trusses",  "Nails, Screws & Bolts",
                                                "Strap Bracing"};
    return QString::fromLatin1(captions[std::clamp(index, 0, kSlideCount - 1)]);
}

// The image size is the slide size times scale, rounded. The painter is then scaled, so the slide
// functions draw in slide units, and the clip trims timber drawn past the edges. Indexes 0 to 5
// pick their slides, and every other index, negative ones included, draws the bracing slide.
QImage drawSlide(int index, double scale)
{
    QImage img(QSize(std::lround(kSlideWidth * scale), std::lround(kSlideHeight * scale)), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    p.setClipRect(QRectF(0, 0, kSlideWidth, kSlideHeight));
    background(p);
    switch (index) {
    case 0: slideNailPlates(p); break;
    case 1: slideJoistHangers(p); break;
    case 2: slideTruss(p); break;
    case 3: slideTieDown(p); break;
    case 4: slideCableTruss(p); break;
    case 5: slideNailsScrews(p); break;
    default: slideBracing(p); break;
    }
    // Ending the painter finishes all drawing on the image before it is returned.
    p.end();
    return img;
}

// Drawn in a 48-unit design space scaled to size; for example, size 32 gives a factor of about
// 0.667. The area outside the rounded corners stays transparent. The plate is inset 8 units (30 by
// 30), which at pitch 6.5 gives a 4 by 4 grid of teeth.
QImage drawIcon(int size)
{
    // The logo's emblem alone: a nail plate on a red square.
    QImage img(QSize(size, size), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    const QRectF emblem(1, 1, 46, 46);
    p.setPen(Qt::NoPen);
    p.setBrush(kKorvoRed);
    p.drawRoundedRect(emblem, 6, 6);
    nailPlate(p, emblem.adjusted(8, 8, -8, -8), 0, 6.5);
    p.end();
    return img;
}

// Uses the same emblem as the icon but 48 units at 6,6, followed by the word mark and tagline from
// x ≈ 62. A red rule at y = 38 separates the word mark from the tagline; the output size is
// kLogoWidth by kLogoHeight times scale.
QImage drawLogo(double scale)
{
    QImage img(QSize(std::lround(kLogoWidth * scale), std::lround(kLogoHeight * scale)), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    // Emblem: a nail plate on a red square.
    const QRectF emblem(6, 6, 48, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(kKorvoRed);
    p.drawRoundedRect(emblem, 6, 6);
    nailPlate(p, emblem.adjusted(8, 8, -8, -8), 0, 6.5);
    // Word mark.
    QFont word = uiFont(30, true);
    word.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(word);
    p.setPen(kKorvoRed);
    p.drawText(QRectF(62, 2, 176, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KORVO"));
    QFont tag = uiFont(10.5, true);
    tag.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    p.setFont(tag);
    p.setPen(QColor(70, 74, 80));
    p.drawText(QRectF(63, 38, 176, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TIMBER CONNECTORS"));
    p.setPen(QPen(kKorvoRed, 1.5));
    p.drawLine(QPointF(63, 38), QPointF(232, 38));
    p.end();
    return img;
}

}  // namespace korassets
