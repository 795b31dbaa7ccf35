/*
 * Draws the small button pictures in code. Each public function hands a drawing lambda to `drawn`,
 * which paints it with antialiasing onto a transparent 16 by 16 pixmap and wraps the result in an
 * icon. Both arrow glyphs come from one filled-triangle helper, placed once for a single step and
 * twice, six pixels apart, for a double step.
 */
#include "aids/AidGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace dayvell::glyphs {
namespace {

constexpr int kSize = 16;

QIcon drawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter is ended before the pixmap becomes an icon, so that all drawing is finished and
    // the pixmap is no longer held by an active painter.
    painter.end();
    return QIcon(picture);
}

// A solid triangle pointing left or right, its tip at `tipX`.
void triangle(QPainter& painter, qreal tipX, Qt::ArrowType direction)
{
    // The base lies six pixels behind the tip: to its right for a left arrow, to its left for a
    // right arrow. The base spans y 3 to 13, centred on the tip's y of 8.
    const qreal depth = direction == Qt::LeftArrow ? 6 : -6;
    QPainterPath path;
    path.moveTo(tipX, 8);
    path.lineTo(tipX + depth, 3);
    path.lineTo(tipX + depth, 13);
    path.closeSubpath();
    painter.fillPath(path, QColor(0, 0, 128));
}

}  // namespace

QIcon singleArrowGlyph(Qt::ArrowType direction)
{
    // A left tip at 5 puts the base at 11, and a right tip at 11 puts it at 5. Either way the
    // arrow covers x 5 to 11 of the 16-pixel square.
    return drawn([direction](QPainter& painter) { triangle(painter, direction == Qt::LeftArrow ? 5 : 11, direction); });
}

QIcon doubleArrowGlyph(Qt::ArrowType direction)
{
    return drawn([direction](QPainter& painter) {
        const bool left = direction == Qt::LeftArrow;
        // Left tips at 2 and 8 put the bases at 8 and 14, so the two triangles touch. Right tips
        // at 8 and 14 mirror this.
        triangle(painter, left ? 2 : 8, direction);
        triangle(painter, left ? 8 : 14, direction);
    });
}

QIcon skipGlyph()
{
    return drawn([](QPainter& painter) {
        painter.setPen(QPen(QColor(0, 0, 128), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath arc;
        arc.moveTo(2, 11);
        arc.cubicTo(3, 3, 11, 3, 12, 9);
        painter.drawPath(arc);
        painter.drawPolyline(QPolygonF({{9, 8}, {12, 10}, {14, 7}}));
        painter.fillRect(QRectF(2, 13, 12, 1.5), QColor(128, 128, 128));
    });
}

QIcon replaceGlyph()
{
    return drawn([](QPainter& painter) {
        // A pencil lying from the lower left to the upper right.
        painter.translate(8, 8);
        // With y growing downward, rotating by -45 degrees turns the x axis toward the upper
        // right, so the tip drawn at negative x lands at the lower left.
        painter.rotate(-45);
        painter.fillRect(QRectF(-4, -2, 9, 4), QColor(230, 170, 0));
        painter.fillRect(QRectF(5, -2, 2, 4), QColor(220, 120, 140));
        QPainterPath tip;
        tip.moveTo(-4, -2);
        tip.lineTo(-7.5, 0);
        tip.lineTo(-4, 2);
        tip.closeSubpath();
        painter.fillPath(tip, QColor(90, 60, 30));
    });
}

QIcon addGlyph()
{
    return drawn([](QPainter& painter) {
        painter.fillRect(QRectF(7, 2, 2.5, 12), QColor(0, 128, 0));
        painter.fillRect(QRectF(2, 7, 12, 2.5), QColor(0, 128, 0));
    });
}

}  // namespace dayvell::glyphs
