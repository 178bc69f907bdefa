/*
 * Draws the pictures of an icon set with QPainter calls and hands them out as pairs of a name and
 * a drawing function. Coordinates lie on a 24 x 24 canvas with y pointing down, and the caller
 * scales the painter to the wanted size beforehand. Small helpers set the pen and brush or draw
 * common parts such as a sheet of paper, and the glyph functions layer these parts, later ones
 * covering earlier ones. Pen, brush and font stay set on the painter between calls, so a step has
 * to set what it needs before it draws.
 */
#include "Glyphs.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// The shared palette. Changing a colour here also changes the outlines derived from it:
// darker(150) divides the brightness by 1.5 and lighter(115) multiplies it by 1.15.
const QColor Ink(0x33, 0x33, 0x33);
const QColor Green(0x2e, 0x9e, 0x3e);
const QColor Red(0xd0, 0x31, 0x2d);
const QColor Blue(0x2f, 0x6f, 0xc0);
const QColor LightBlue(0xb9, 0xd6, 0xf2);
const QColor Yellow(0xf0, 0xc0, 0x20);
const QColor Brown(0x9a, 0x6b, 0x2f);
const QColor Grey(0x9a, 0x9a, 0x9a);
const QColor LightGrey(0xdc, 0xdc, 0xdc);
const QColor Paper(0xff, 0xff, 0xff);
const QColor Maroon(0x8e, 0x2a, 0x3a);

QPen line(const QColor& color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sets the state for the next draw calls and draws nothing itself. The setting lasts until another
// helper replaces it, so several figures can follow one call.
void shape(QPainter& p, const QColor& fill, const QColor& outline, qreal width = 1.2)
{
    p.setBrush(fill);
    // A width of 0 must become NoPen, because Qt takes a pen of width 0 as a hairline one pixel
    // wide at whatever scale, not as no outline.
    p.setPen(width > 0 ? line(outline, width) : Qt::NoPen);
}

// The last point is joined to the first by drawPolygon, so callers list each corner once.
void polygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& fill, const QColor& outline,
             qreal width = 1.2)
{
    shape(p, fill, outline, width);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

// Draws an open line through the points. It leaves the painter without a brush, so a filled figure
// drawn afterwards needs its own call to shape.
void stroke(QPainter& p, std::initializer_list<QPointF> points, const QColor& color, qreal width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(line(color, width));
    p.drawPolyline(QPolygonF(QList<QPointF>(points)));
}

// A filled triangle whose tip is at tip, pointing along angle (degrees, y down).
void arrowHead(QPainter& p, QPointF tip, qreal angle, qreal length, const QColor& color)
{
    // Steps back from the tip by length to find the middle of the base, then 0.6 of length to
    // either side. With tip (23, 15), angle 0 and length 6 the base middle is (17, 15) and the
    // corners are (17, 18.6) and (17, 11.4).
    const qreal a = angle * M_PI / 180.0;
    const QPointF back(tip.x() - length * std::cos(a), tip.y() - length * std::sin(a));
    const QPointF side(-std::sin(a) * length * 0.6, std::cos(a) * length * 0.6);
    polygon(p, {tip, back + side, back - side}, color, color, 0);
}

void text(QPainter& p, const QRectF& box, const QString& value, const QColor& color, int pixelSize,
          bool bold = true, bool italic = false, const QString& family = QStringLiteral("DejaVu Sans"))
{
    QFont font(family);
    // The size is in canvas units, since the painter's scale applies to text too: 18 here becomes
    // 12 pixels high on a 16 pixel picture.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, value);
}

// A sheet with its upper right corner folded over. For a rectangle at (3, 2) of 14 x 20 the cut
// runs from (13, 2) to (17, 6), and the flap is drawn as two lines meeting at (13, 6).
void page(QPainter& p, const QRectF& r)
{
    const qreal fold = 4;
    polygon(p,
            {r.topLeft(), QPointF(r.right() - fold, r.top()), QPointF(r.right(), r.top() + fold), r.bottomRight(),
             r.bottomLeft()},
            Paper, Ink);
    stroke(p, {QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
               QPointF(r.right(), r.top() + fold)},
           Ink, 1);
}

// Rows of writing, 3 units apart, starting at the top of r. The height of r is not used, which is
// why callers pass 0; count alone decides how far down the rows go. QRectF(8, 8, 8, 0) with count
// 4 gives rows at y 8, 11, 14 and 17.
void pageLines(QPainter& p, const QRectF& r, int count)
{
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 3 * i;
        stroke(p, {QPointF(r.left(), y), QPointF(r.right(), y)}, Grey, 1.2);
    }
}

void gear(QPainter& p, QPointF centre, qreal radius, const QColor& color)
{
    QPolygonF teeth;
    const int count = 8;
    // Sixteen steps of 22.5 degrees go round the circle, even ones at the full radius (teeth) and
    // odd ones at 0.72 of it (gaps). Two points at 0.3 of a step either side of the middle make a
    // flat 13.5 degrees wide, and the remaining 9 degrees form the slope to the next flat.
    for (int i = 0; i < count * 2; ++i) {
        const qreal a0 = (i - 0.3) * M_PI / count;
        const qreal a1 = (i + 0.3) * M_PI / count;
        const qreal r = (i % 2 == 0) ? radius : radius * 0.72;
        teeth << QPointF(centre.x() + r * std::cos(a0), centre.y() + r * std::sin(a0))
              << QPointF(centre.x() + r * std::cos(a1), centre.y() + r * std::sin(a1));
    }
    shape(p, color, Ink, 1);
    p.drawPolygon(teeth);
    // The hub is painted white over the wheel, not cut out, so the background does not show
    // through it.
    shape(p, Paper, Ink, 1);
    p.drawEllipse(centre, radius * 0.3, radius * 0.3);
}

// Drawn from back to front: the body covers the foot of the upper sheet, and the lower sheet then
// lies over the front of the body. Shared by print and printerSetup.
void printer(QPainter& p)
{
    shape(p, Paper, Ink);
    p.drawRect(QRectF(7, 3, 10, 7));
    shape(p, Grey, Ink);
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
    shape(p, Paper, Ink);
    p.drawRect(QRectF(7, 14, 10, 7));
    pageLines(p, QRectF(9, 17, 6, 0), 2);
    shape(p, Green, Green, 0);
    p.drawEllipse(QPointF(18, 12), 1, 1);
}

// Head and shoulders, placed by the centre of the head and sized by scale. With head (12, 8) and
// scale 1 the shoulders run from x 5 to 19 along y 21; the curve bends towards its control points
// at y 13 but peaks at y 15.
void user(QPainter& p, QPointF head, qreal scale, const QColor& color)
{
    shape(p, color, Ink, 1);
    QPainterPath body;
    body.moveTo(head.x() - 7 * scale, head.y() + 13 * scale);
    body.cubicTo(head.x() - 7 * scale, head.y() + 5 * scale, head.x() + 7 * scale, head.y() + 5 * scale,
                 head.x() + 7 * scale, head.y() + 13 * scale);
    body.closeSubpath();
    p.drawPath(body);
    shape(p, QColor(0xf2, 0xc9, 0x9c), Ink, 1);
    p.drawEllipse(head, 4 * scale, 4 * scale);
}

void undoArrow(QPainter& p, const QColor& color)
{
    QPainterPath path;
    path.moveTo(19, 19);
    // The last control point is level with the end point, so the curve arrives horizontally at (9,
    // 9) and runs straight into the head, whose base is at x 10. Moving one without the other
    // breaks the join.
    path.cubicTo(21, 12, 16, 9, 9, 9);
    p.setBrush(Qt::NoBrush);
    p.setPen(line(color, 3));
    p.drawPath(path);
    arrowHead(p, QPointF(3, 9), 180, 7, color);
}

// Five lines between the margins x 4 and x 20, as a text editor shows a paragraph. The second
// line, 10 long, starts at 4 when left aligned, at 7 when centred and at 10 when right aligned.
void alignedLines(QPainter& p, Qt::Alignment alignment)
{
    const qreal lengths[] = {16, 10, 16, 12, 16};
    for (int i = 0; i < 5; ++i) {
        // Justified text ignores the table and takes the full width of 16. Alignments not tested
        // here or below fall back to the left margin.
        const qreal length = alignment == Qt::AlignJustify ? 16 : lengths[i];
        qreal left = 4;
        if (alignment == Qt::AlignHCenter)
            left = 12 - length / 2;
        else if (alignment == Qt::AlignRight)
            left = 20 - length;
        const qreal y = 5 + 3.5 * i;
        stroke(p, {QPointF(left, y), QPointF(left + length, y)}, Ink, 2);
    }
}

void page2(QPainter& p, QPointF offset)
{
    page(p, QRectF(offset.x(), offset.y(), 11, 14));
}

// --- the glyphs -------------------------------------------------------------

void insert(QPainter& p)
{
    QPainterPath plus;
    plus.addRoundedRect(QRectF(9.5, 3, 5, 18), 1, 1);
    plus.addRoundedRect(QRectF(3, 9.5, 18, 5), 1, 1);
    shape(p, Green, Green.darker(140), 1);
    p.drawPath(plus.simplified());
}

void edit(QPainter& p)
{
    p.save();
    // Moves the origin to the centre and tilts the axes, so the pencil can be described lying
    // flat. Its point at (-11, 0) lands near (4.2, 19.8), the lower left, and the rubber end near
    // (19.8, 4.2). The restore at the end keeps the tilt from reaching later drawing.
    p.translate(12, 12);
    p.rotate(-45);
    polygon(p, {QPointF(-5, -3), QPointF(8, -3), QPointF(8, 3), QPointF(-5, 3)}, Yellow, Ink, 1);
    polygon(p, {QPointF(8, -3), QPointF(11, -3), QPointF(11, 3), QPointF(8, 3)}, QColor(0xe8, 0x8a, 0x9a), Ink, 1);
    polygon(p, {QPointF(-5, -3), QPointF(-11, 0), QPointF(-5, 3)}, QColor(0xf0, 0xd6, 0xa8), Ink, 1);
    polygon(p, {QPointF(-9, -1), QPointF(-11, 0), QPointF(-9, 1)}, Ink, Ink, 0.5);
    p.restore();
}

void deleteCross(QPainter& p)
{
    stroke(p, {QPointF(5, 5), QPointF(19, 19)}, Red, 4.5);
    stroke(p, {QPointF(19, 5), QPointF(5, 19)}, Red, 4.5);
}

void refresh(QPainter& p)
{
    const QRectF circle(5, 5, 14, 14);
    p.setBrush(Qt::NoBrush);
    p.setPen(line(Green, 2.6));
    // Qt takes arc angles in sixteenths of a degree, start first and then the span. The two arcs
    // cover 20 to 160 and 200 to 340 degrees, leaving gaps of 40 degrees at the left and right for
    // the arrow heads.
    p.drawArc(circle, 20 * 16, 140 * 16);
    p.drawArc(circle, 200 * 16, 140 * 16);
    // Arc ends at 160 and 340 degrees (counter-clockwise, y up).
    arrowHead(p, QPointF(12 + 7 * std::cos(160 * M_PI / 180), 12 - 7 * std::sin(160 * M_PI / 180) + 3.5), 90,
              6, Green);
    // The sine is subtracted because arc angles assume y up while the canvas has y down. The shift
    // of 3.5 pushes the tip past the arc's end, so that a head 6 long covers that end: here the
    // arc stops near y 14.4, the tip is near 10.9 and the base near 16.9.
    arrowHead(p, QPointF(12 + 7 * std::cos(340 * M_PI / 180), 12 - 7 * std::sin(340 * M_PI / 180) - 3.5), -90,
              6, Green);
}

void view(QPainter& p)
{
    QPainterPath eye;
    eye.moveTo(2, 12);
    // The curve passes halfway between its chord and the control point, so the lids reach y 7 and
    // y 17, not 2 and 22. That leaves one unit above and below the iris.
    eye.quadTo(12, 2, 22, 12);
    eye.quadTo(12, 22, 2, 12);
    shape(p, Paper, Ink, 1.4);
    p.drawPath(eye);
    shape(p, Blue, Blue.darker(), 1);
    p.drawEllipse(QPointF(12, 12), 4, 4);
    shape(p, Ink, Ink, 0);
    p.drawEllipse(QPointF(12, 12), 1.8, 1.8);
}

void save(QPainter& p)
{
    shape(p, Blue, Blue.darker(150));
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 1.5, 1.5);
    shape(p, LightGrey, Ink, 1);
    p.drawRect(QRectF(7, 3, 10, 6));
    shape(p, Ink, Ink, 0);
    p.drawRect(QRectF(13, 4, 2, 4));
    shape(p, Paper, Ink, 1);
    p.drawRect(QRectF(6, 12, 12, 9));
    pageLines(p, QRectF(8, 15, 8, 0), 2);
}

void cancel(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(line(Red, 3));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    // The ends lie about 7.8 from the centre, just inside the ring's radius of 8, so the bar's
    // round caps merge into the ring.
    stroke(p, {QPointF(6.5, 6.5), QPointF(17.5, 17.5)}, Red, 3);
}

void print(QPainter& p)
{
    printer(p);
}

void find(QPainter& p)
{
    // The handle comes first so that the lens covers its inner cap, which reaches back to about
    // (13.1, 13.1), inside the circle.
    stroke(p, {QPointF(14.5, 14.5), QPointF(20.5, 20.5)}, Brown, 4);
    shape(p, LightBlue, Ink, 2.2);
    p.drawEllipse(QPointF(10, 10), 6, 6);
}

void filter(QPainter& p)
{
    polygon(p, {QPointF(3, 4), QPointF(21, 4), QPointF(14, 12), QPointF(14, 20), QPointF(10, 18), QPointF(10, 12)},
            Blue, Blue.darker(150));
}

void moveUp(QPainter& p)
{
    polygon(p,
            {QPointF(12, 3), QPointF(20, 12), QPointF(15, 12), QPointF(15, 21), QPointF(9, 21), QPointF(9, 12),
             QPointF(4, 12)},
            Green, Green.darker(150));
}

// The points of moveUp mirrored about the middle, y becoming 24 - y. Change the two together to
// keep them a pair.
void moveDown(QPainter& p)
{
    polygon(p,
            {QPointF(12, 21), QPointF(20, 12), QPointF(15, 12), QPointF(15, 3), QPointF(9, 3), QPointF(9, 12),
             QPointF(4, 12)},
            Green, Green.darker(150));
}

void ok(QPainter& p)
{
    stroke(p, {QPointF(4, 13), QPointF(10, 19), QPointF(20, 6)}, Green, 4);
}

void exportGlyph(QPainter& p)
{
    page(p, QRectF(3, 3, 13, 18));
    pageLines(p, QRectF(5, 8, 7, 0), 3);
    stroke(p, {QPointF(11, 15), QPointF(18, 15)}, Green, 3);
    // The tip goes beyond the page's right edge at 16. The base lies at x 17 while the shaft ends
    // at 18, so the two overlap without a gap.
    arrowHead(p, QPointF(23, 15), 0, 6, Green);
}

void undo(QPainter& p)
{
    undoArrow(p, Blue);
}

void redo(QPainter& p)
{
    p.save();
    // Mirrors undoArrow, x becoming 24 - x, so its tip at 3 moves to 21. The order matters:
    // scaling before translating would give -(x + 24) and put the arrow off the canvas.
    p.translate(24, 0);
    p.scale(-1, 1);
    undoArrow(p, Blue);
    p.restore();
}

void folder(QPainter& p)
{
    polygon(p, {QPointF(2, 6), QPointF(9, 6), QPointF(11, 8), QPointF(22, 8), QPointF(22, 20), QPointF(2, 20)},
            Yellow.darker(115), Brown, 1);
    // The front flap is drawn over the back, sharing its bottom corners and leaning right so that
    // it looks open.
    polygon(p, {QPointF(2, 20), QPointF(5, 11), QPointF(23, 11), QPointF(22, 20)}, Yellow, Brown, 1);
}

void document(QPainter& p)
{
    page(p, QRectF(5, 2, 14, 20));
    pageLines(p, QRectF(8, 8, 8, 0), 4);
}

void userGlyph(QPainter& p)
{
    user(p, QPointF(12, 8), 1.0, Blue);
}

void users(QPainter& p)
{
    // The green figure comes first so that the blue one stands in front of it where they overlap.
    user(p, QPointF(15, 7), 0.85, Green);
    user(p, QPointF(9, 10), 0.85, Blue);
}

void key(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(line(Yellow.darker(130), 3));
    p.drawEllipse(QPointF(7, 12), 4, 4);
    stroke(p, {QPointF(11, 12), QPointF(21, 12)}, Yellow.darker(130), 3);
    stroke(p, {QPointF(17, 12), QPointF(17, 16)}, Yellow.darker(130), 2.5);
    stroke(p, {QPointF(20, 12), QPointF(20, 15)}, Yellow.darker(130), 2.5);
}

void lock(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(line(Grey.darker(130), 2.6));
    // The upper half of an ellipse: its box runs from y 3 to 15, so the arc ends at the middle, y
    // 9. The two strokes below carry the shackle on to y 11, the top of the body, which is painted
    // later and covers their lower caps.
    p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
    stroke(p, {QPointF(7, 9), QPointF(7, 11)}, Grey.darker(130), 2.6);
    stroke(p, {QPointF(17, 9), QPointF(17, 11)}, Grey.darker(130), 2.6);
    shape(p, Yellow, Brown, 1.2);
    p.drawRoundedRect(QRectF(4, 11, 16, 11), 1.5, 1.5);
    shape(p, Ink, Ink, 0);
    p.drawEllipse(QPointF(12, 15.5), 1.6, 1.6);
    p.drawRect(QRectF(11.3, 15.5, 1.4, 3.5));
}

void printerSetup(QPainter& p)
{
    p.save();
    // Shrinks the printer towards the upper left corner, its right edge moving from 21 to about
    // 17.9, to make room for the gear.
    p.scale(0.85, 0.85);
    printer(p);
    // The gear's centre and radius are given on the full canvas, so the scale has to be undone
    // before it is drawn.
    p.restore();
    gear(p, QPointF(17.5, 17.5), 6, Grey);
}

void computer(QPainter& p)
{
    shape(p, LightBlue, Ink, 1.6);
    p.drawRoundedRect(QRectF(3, 4, 18, 12), 1, 1);
    shape(p, Grey, Ink, 1);
    p.drawRect(QRectF(10, 16, 4, 3));
    p.drawRoundedRect(QRectF(6, 19, 12, 2.5), 1, 1);
}

void money(QPainter& p)
{
    shape(p, QColor(0x9f, 0xd8, 0x9a), Green.darker(150), 1.2);
    p.drawRect(QRectF(2, 6, 20, 12));
    shape(p, Paper, Green.darker(150), 1);
    p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
    text(p, QRectF(7, 7, 10, 10), QStringLiteral("$"), Green.darker(160), 8);
}

// The upper left corner, above y 9 and left of x 12, stays empty. cashIn and cashOut place their
// arrows there, so new parts must keep clear of it.
void cashBox(QPainter& p)
{
    shape(p, Ink, Ink, 1);
    p.drawRect(QRectF(12, 3, 9, 5));
    shape(p, Green, Green, 0);
    p.drawRect(QRectF(13.5, 4.5, 6, 2));
    polygon(p, {QPointF(4, 9), QPointF(20, 9), QPointF(22, 17), QPointF(2, 17)}, Grey, Ink);
    shape(p, Ink, Ink, 0);
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(6 + 3.5 * i, 11.5, 2, 2));
    shape(p, Grey.darker(120), Ink);
    p.drawRect(QRectF(2, 17, 20, 4.5));
    stroke(p, {QPointF(10, 19.25), QPointF(14, 19.25)}, Ink, 1.4);
}

void bank(QPainter& p)
{
    polygon(p, {QPointF(2, 9), QPointF(12, 3), QPointF(22, 9)}, Grey, Ink);
    shape(p, LightGrey, Ink, 1);
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(4 + 4.5 * i, 10, 2.5, 8));
    shape(p, Grey, Ink);
    p.drawRect(QRectF(2, 18, 20, 3));
}

void card(QPainter& p)
{
    shape(p, Blue, Blue.darker(150));
    p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
    shape(p, Ink, Ink, 0);
    p.drawRect(QRectF(2, 8, 20, 3));
    shape(p, Yellow, Brown, 0.8);
    p.drawRect(QRectF(5, 13, 5, 3.5));
}

void chart(QPainter& p)
{
    // The bars stand on a common base at y 20, so top and height must add up to 20: 12 + 8, 6 + 14
    // and 9 + 11.
    shape(p, Blue, Blue.darker(150), 1);
    p.drawRect(QRectF(5, 12, 4, 8));
    shape(p, Green, Green.darker(150), 1);
    p.drawRect(QRectF(10.5, 6, 4, 14));
    shape(p, Red, Red.darker(150), 1);
    p.drawRect(QRectF(16, 9, 4, 11));
    stroke(p, {QPointF(3, 3), QPointF(3, 21), QPointF(22, 21)}, Ink, 1.6);
}

void calendar(QPainter& p)
{
    shape(p, Paper, Ink);
    p.drawRect(QRectF(3, 5, 18, 16));
    shape(p, Red, Red.darker(150), 1);
    // The red header covers the top of the sheet, and the rings are drawn after it to cross its
    // upper edge.
    p.drawRect(QRectF(3, 5, 18, 5));
    stroke(p, {QPointF(8, 3), QPointF(8, 7)}, Ink, 1.8);
    stroke(p, {QPointF(16, 3), QPointF(16, 7)}, Ink, 1.8);
    shape(p, Grey, Grey, 0);
    // Twelve day marks, columns at x 5, 9, 13 and 17 and rows at y 12, 15 and 18, which end at 19
    // and 19.6, inside the sheet.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(5 + 4 * col, 12 + 3 * row, 2, 1.6));
}

void clock(QPainter& p)
{
    shape(p, Paper, Ink, 1.8);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    stroke(p, {QPointF(12, 12), QPointF(12, 6)}, Ink, 2);
    stroke(p, {QPointF(12, 12), QPointF(16, 14)}, Red, 1.6);
}

void truck(QPainter& p)
{
    shape(p, Blue, Blue.darker(150));
    p.drawRect(QRectF(2, 6, 13, 10));
    polygon(p, {QPointF(15, 9), QPointF(19, 9), QPointF(22, 12.5), QPointF(22, 16), QPointF(15, 16)}, Red,
            Red.darker(150));
    shape(p, LightBlue, Ink, 0.8);
    p.drawRect(QRectF(16.5, 10.2, 2.5, 2.5));
    // The wheels come last because they overlap the lower edge of the load and the cab at y 16.
    shape(p, Ink, Ink, 0);
    p.drawEllipse(QPointF(6, 18), 2.5, 2.5);
    p.drawEllipse(QPointF(18, 18), 2.5, 2.5);
}

void box(QPainter& p)
{
    const QColor carton(0xd9, 0xa4, 0x62);
    // Three faces meet at (12, 12) and share their other corners in pairs, so moving a corner
    // means changing it in both neighbours. The shades, darker on the left and lighter on top,
    // give the depth.
    polygon(p, {QPointF(3, 8), QPointF(12, 12), QPointF(12, 22), QPointF(3, 18)}, carton.darker(110), Brown);
    polygon(p, {QPointF(12, 12), QPointF(21, 8), QPointF(21, 18), QPointF(12, 22)}, carton, Brown);
    polygon(p, {QPointF(3, 8), QPointF(12, 4), QPointF(21, 8), QPointF(12, 12)}, carton.lighter(115), Brown);
    // A strip of tape between the midpoints of two opposite top edges, (7.5, 6) and (16.5, 10),
    // which then folds down over the right face.
    stroke(p, {QPointF(7.5, 6), QPointF(16.5, 10), QPointF(16.5, 14)}, Brown, 1.2);
}

void book(QPainter& p)
{
    shape(p, Paper, Ink, 1);
    p.drawRect(QRectF(7, 4, 13, 17));
    shape(p, Maroon, Maroon.darker(150));
    // The cover hides the left part of the page block, leaving a strip of white from x 17 to 20.
    p.drawRoundedRect(QRectF(4, 3, 13, 18), 1, 1);
    stroke(p, {QPointF(7, 3.5), QPointF(7, 20.5)}, Maroon.darker(160), 1.2);
    stroke(p, {QPointF(10, 8), QPointF(15, 8)}, Yellow, 1.4);
}

void mail(QPainter& p)
{
    shape(p, Paper, Ink, 1.4);
    p.drawRect(QRectF(2, 6, 20, 13));
    stroke(p, {QPointF(2, 6), QPointF(12, 13.5), QPointF(22, 6)}, Ink, 1.4);
}

void gearGlyph(QPainter& p)
{
    gear(p, QPointF(12, 12), 10, Grey);
}

void exitGlyph(QPainter& p)
{
    shape(p, Brown, Brown.darker(150));
    p.drawRect(QRectF(3, 3, 10, 18));
    shape(p, Yellow, Yellow, 0);
    p.drawEllipse(QPointF(11, 12.5), 1, 1);
    stroke(p, {QPointF(12, 12), QPointF(18, 12)}, Green, 3);
    // Same arrangement as in exportGlyph: base at x 17, shaft ending at 18.
    arrowHead(p, QPointF(23, 12), 0, 6, Green);
}

void info(QPainter& p)
{
    shape(p, Blue, Blue.darker(150), 1);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    shape(p, Paper, Paper, 0);
    p.drawEllipse(QPointF(12, 7), 1.8, 1.8);
    p.drawRoundedRect(QRectF(10.5, 10, 3, 9), 1, 1);
}

// A round badge with a sign, on the lower right of a voucher.
void badge(QPainter& p, const QColor& color, const QString& sign)
{
    shape(p, color, color.darker(150), 1);
    p.drawEllipse(QPointF(17, 17), 6, 6);
    text(p, QRectF(11, 11, 12, 12), sign, Paper, 10);
}

// A till slip: a narrow paper with a torn lower edge.
void slip(QPainter& p)
{
    polygon(p,
            {QPointF(5, 2), QPointF(17, 2), QPointF(17, 20), QPointF(15, 22), QPointF(13, 20), QPointF(11, 22),
             QPointF(9, 20), QPointF(7, 22), QPointF(5, 20)},
            Paper, Ink);
    pageLines(p, QRectF(7.5, 6, 7, 0), 3);
}

// invoice, debitNote and creditNote share this sheet and its rows, and differ in the colour and
// sign of the badge. The two receipts do the same with slip.
void invoice(QPainter& p)
{
    page(p, QRectF(3, 2, 14, 20));
    pageLines(p, QRectF(6, 7, 8, 0), 3);
    badge(p, Blue, QStringLiteral("$"));
}

void receipt(QPainter& p)
{
    slip(p);
    badge(p, Green, QStringLiteral("$"));
}

void fiscalReceipt(QPainter& p)
{
    slip(p);
    badge(p, Maroon, QStringLiteral("F"));
}

void debitNote(QPainter& p)
{
    page(p, QRectF(3, 2, 14, 20));
    pageLines(p, QRectF(6, 7, 8, 0), 3);
    badge(p, Red, QStringLiteral("+"));
}

void creditNote(QPainter& p)
{
    page(p, QRectF(3, 2, 14, 20));
    pageLines(p, QRectF(6, 7, 8, 0), 3);
    badge(p, Green, QStringLiteral("-"));
}

void cheque(QPainter& p)
{
    shape(p, QColor(0xe6, 0xf2, 0xe0), Green.darker(150), 1.2);
    p.drawRect(QRectF(1.5, 6, 21, 12));
    stroke(p, {QPointF(4, 10), QPointF(13, 10)}, Grey, 1.2);
    stroke(p, {QPointF(4, 13), QPointF(10, 13)}, Grey, 1.2);
    stroke(p, {QPointF(12, 15.5), QPointF(14, 13.5), QPointF(16, 15.5), QPointF(18, 13.5), QPointF(20, 15.5)},
           Blue, 1.2);
    text(p, QRectF(14, 6.5, 8, 7), QStringLiteral("$"), Green.darker(160), 7);
}

void cashIn(QPainter& p)
{
    cashBox(p);
    stroke(p, {QPointF(5, 1.5), QPointF(5, 6)}, Green.darker(120), 2.6);
    // Angle 90 points down. The tip at y 10 just enters the machine, whose top edge is at y 9, and
    // the base at y 5 hides the end of the shaft.
    arrowHead(p, QPointF(5, 10), 90, 5, Green.darker(120));
}

void cashOut(QPainter& p)
{
    cashBox(p);
    stroke(p, {QPointF(5, 9), QPointF(5, 4)}, Red, 2.6);
    // Angle -90 points up, with the tip at y 0.5 and the base at 5.5, so the shaft, which ends at
    // 4, runs into the head.
    arrowHead(p, QPointF(5, 0.5), -90, 5, Red);
}

void paymentOrder(QPainter& p)
{
    page(p, QRectF(3, 2, 14, 20));
    // Two rows instead of three, since a third would fall on y 13, the upper edge of the banknote.
    pageLines(p, QRectF(6, 7, 8, 0), 2);
    shape(p, QColor(0x9f, 0xd8, 0x9a), Green.darker(150), 1);
    p.drawRect(QRectF(9, 13, 14, 9));
    text(p, QRectF(9, 13, 14, 9), QStringLiteral("$"), Green.darker(160), 8);
}

void deliveryNote(QPainter& p)
{
    page(p, QRectF(3, 2, 14, 20));
    pageLines(p, QRectF(6, 7, 8, 0), 3);
    const QColor carton(0xd9, 0xa4, 0x62);
    shape(p, carton, Brown, 1);
    p.drawRect(QRectF(11, 12, 11, 10));
    stroke(p, {QPointF(16.5, 12), QPointF(16.5, 16)}, Brown, 1.2);
}

void helpLink(QPainter& p)
{
    shape(p, LightBlue, Blue.darker(130), 1.6);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    p.setBrush(Qt::NoBrush);
    p.setPen(line(Blue.darker(130), 1.2));
    // Radii of 4.5 and 10 make the curved meridians; the ellipse touches the globe's outline at
    // the top and bottom.
    p.drawEllipse(QPointF(12, 12), 4.5, 10);
    stroke(p, {QPointF(12, 2), QPointF(12, 22)}, Blue.darker(130), 1.2);
    stroke(p, {QPointF(2, 12), QPointF(22, 12)}, Blue.darker(130), 1.2);
    // Five units above the middle the globe is about 8.7 wide to either side, from 3.3 to 20.7.
    // Ending at 4 and 20 leaves room for the round caps.
    stroke(p, {QPointF(4, 7), QPointF(20, 7)}, Blue.darker(130), 1.2);
    stroke(p, {QPointF(4, 17), QPointF(20, 17)}, Blue.darker(130), 1.2);
}

void bold(QPainter& p)
{
    text(p, QRectF(0, 0, 24, 24), QStringLiteral("B"), Ink, 19, true);
}

void italic(QPainter& p)
{
    text(p, QRectF(0, 0, 24, 24), QStringLiteral("I"), Ink, 19, true, true, QStringLiteral("DejaVu Serif"));
}

void underline(QPainter& p)
{
    // The box is centred on y 9 instead of 12, which lifts the letter clear of the line at y 21.
    // color does the same with a centre at y 8 for its bar.
    text(p, QRectF(0, -2, 24, 22), QStringLiteral("U"), Ink, 17, true);
    stroke(p, {QPointF(5, 21), QPointF(19, 21)}, Ink, 2);
}

void strikeOut(QPainter& p)
{
    text(p, QRectF(0, 0, 24, 24), QStringLiteral("S"), Ink, 19, true);
    stroke(p, {QPointF(4, 12.5), QPointF(20, 12.5)}, Red, 2);
}

void alignLeft(QPainter& p)
{
    alignedLines(p, Qt::AlignLeft);
}

void alignCenter(QPainter& p)
{
    alignedLines(p, Qt::AlignHCenter);
}

void alignRight(QPainter& p)
{
    alignedLines(p, Qt::AlignRight);
}

void justify(QPainter& p)
{
    alignedLines(p, Qt::AlignJustify);
}

void lowercase(QPainter& p)
{
    text(p, QRectF(0, 0, 24, 24), QStringLiteral("ab"), Ink, 14, true);
}

void uppercase(QPainter& p)
{
    text(p, QRectF(0, 0, 24, 24), QStringLiteral("AB"), Ink, 13, true);
}

void color(QPainter& p)
{
    text(p, QRectF(0, -3, 24, 22), QStringLiteral("A"), Ink, 17, true);
    shape(p, Red, Red, 0);
    p.drawRect(QRectF(3, 18, 18, 4));
}

void font(QPainter& p)
{
    text(p, QRectF(0, 0, 16, 24), QStringLiteral("A"), Ink, 18, false, false, QStringLiteral("DejaVu Serif"));
    text(p, QRectF(12, 6, 12, 18), QStringLiteral("a"), Blue, 12, false, false, QStringLiteral("DejaVu Serif"));
}

void cut(QPainter& p)
{
    stroke(p, {QPointF(8, 15), QPointF(16, 3)}, Grey.darker(130), 2);
    stroke(p, {QPointF(16, 15), QPointF(8, 3)}, Grey.darker(130), 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(line(Red, 2));
    // The finger loops reuse the red pen and have no fill, so the blades drawn earlier show
    // through where they cross.
    p.drawEllipse(QPointF(7, 18), 3, 3);
    p.drawEllipse(QPointF(17, 18), 3, 3);
}

void copy(QPainter& p)
{
    page2(p, QPointF(3, 3));
    // The second sheet overlaps the first and hides its lower right part, as its white fill is
    // opaque.
    page2(p, QPointF(10, 7));
}

void paste(QPainter& p)
{
    shape(p, Brown, Brown.darker(150));
    p.drawRoundedRect(QRectF(3, 4, 15, 18), 1.5, 1.5);
    shape(p, Grey, Ink, 1);
    p.drawRoundedRect(QRectF(7, 2, 7, 4), 1, 1);
    page(p, QRectF(10, 9, 11, 13));
}

void bullets(QPainter& p)
{
    for (int i = 0; i < 3; ++i) {
        const qreal y = 6 + 6 * i;
        // Has to be inside the loop: stroke clears the brush and sets a dark pen, so without it
        // the second and third dots would come out as dark rings.
        shape(p, Blue, Blue, 0);
        p.drawEllipse(QPointF(5, y), 2, 2);
        stroke(p, {QPointF(10, y), QPointF(21, y)}, Ink, 2);
    }
}

void numbering(QPainter& p)
{
    for (int i = 0; i < 3; ++i) {
        const qreal y = 6 + 6 * i;
        // The box is 7 high and starts 3.5 above y, so the digit is centred on the height of its
        // line.
        text(p, QRectF(1, y - 3.5, 7, 7), QString::number(i + 1), Blue, 7);
        stroke(p, {QPointF(10, y), QPointF(21, y)}, Ink, 2);
    }
}

} // namespace

// The program's own mark: a white "Q" on a blue tile, readable from 16 pixels
// (a window's corner) to 256 (the desktop).
void program(QPainter& p)
{
    // The gradient runs in canvas units from top to bottom, so it scales with the tile and looks
    // the same at a larger size.
    QLinearGradient tile(0, 0, 0, 24);
    tile.setColorAt(0, QColor(0x3d, 0x82, 0xd6));
    tile.setColorAt(1, QColor(0x1f, 0x4f, 0x96));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4.5, 4.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(line(Paper, 2.8));
    p.drawEllipse(QPointF(11.5, 11), 6.2, 6.6);
    // Uses the ring's pen. The tail starts inside the ring and ends outside it, so it crosses the
    // outline as the stroke of a "Q" does.
    p.drawLine(QPointF(14.2, 14.6), QPointF(18.6, 19.2));
}

// Kept out of AllGlyphs, so that a loop over the set does not pick it up. The object is built on
// the first call and the reference stays valid until the program ends.
const Glyph& ProgramGlyph()
{
    static const Glyph glyph{QStringLiteral("program"), program};
    return glyph;
}

// The set in a fixed order, built on the first call. The name becomes the file name and so part of
// the resource path: renaming an entry changes the path that users of the icon must ask for, and
// two entries with the same name would write to the same file. A new glyph needs its function
// above and a line here.
const std::vector<Glyph>& AllGlyphs()
{
    static const std::vector<Glyph> glyphs{
        {QStringLiteral("insert"), insert},
        {QStringLiteral("edit"), edit},
        {QStringLiteral("delete"), deleteCross},
        {QStringLiteral("refresh"), refresh},
        {QStringLiteral("view"), view},
        {QStringLiteral("save"), save},
        {QStringLiteral("cancel"), cancel},
        {QStringLiteral("print"), print},
        {QStringLiteral("find"), find},
        {QStringLiteral("filter"), filter},
        {QStringLiteral("move_up"), moveUp},
        {QStringLiteral("move_down"), moveDown},
        {QStringLiteral("ok"), ok},
        {QStringLiteral("export"), exportGlyph},
        {QStringLiteral("undo"), undo},
        {QStringLiteral("redo"), redo},
        {QStringLiteral("folder"), folder},
        {QStringLiteral("document"), document},
        {QStringLiteral("user"), userGlyph},
        {QStringLiteral("users"), users},
        {QStringLiteral("key"), key},
        {QStringLiteral("lock"), lock},
        {QStringLiteral("printer_setup"), printerSetup},
        {QStringLiteral("computer"), computer},
        {QStringLiteral("money"), money},
        {QStringLiteral("cash_box"), cashBox},
        {QStringLiteral("bank"), bank},
        {QStringLiteral("card"), card},
        {QStringLiteral("chart"), chart},
        {QStringLiteral("calendar"), calendar},
        {QStringLiteral("clock"), clock},
        {QStringLiteral("truck"), truck},
        {QStringLiteral("box"), box},
        {QStringLiteral("book"), book},
        {QStringLiteral("mail"), mail},
        {QStringLiteral("gear"), gearGlyph},
        {QStringLiteral("exit"), exitGlyph},
        {QStringLiteral("info"), info},
        {QStringLiteral("invoice"), invoice},
        {QStringLiteral("receipt"), receipt},
        {QStringLiteral("fiscal_receipt"), fiscalReceipt},
        {QStringLiteral("debit_note"), debitNote},
        {QStringLiteral("credit_note"), creditNote},
        {QStringLiteral("cheque"), cheque},
        {QStringLiteral("cash_in"), cashIn},
        {QStringLiteral("cash_out"), cashOut},
        {QStringLiteral("payment_order"), paymentOrder},
        {QStringLiteral("delivery_note"), deliveryNote},
        {QStringLiteral("help_link"), helpLink},
        {QStringLiteral("bold"), bold},
        {QStringLiteral("italic"), italic},
        {QStringLiteral("underline"), underline},
        {QStringLiteral("strike_out"), strikeOut},
        {QStringLiteral("align_left"), alignLeft},
        {QStringLiteral("align_center"), alignCenter},
        {QStringLiteral("align_right"), alignRight},
        {QStringLiteral("justify"), justify},
        {QStringLiteral("lowercase"), lowercase},
        {QStringLiteral("uppercase"), uppercase},
        {QStringLiteral("color"), color},
        {QStringLiteral("font"), font},
        {QStringLiteral("cut"), cut},
        {QStringLiteral("copy"), copy},
        {QStringLiteral("paste"), paste},
        {QStringLiteral("bullets"), bullets},
        {QStringLiteral("numbering"), numbering},
    };
    return glyphs;
}
