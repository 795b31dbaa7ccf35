/*
 * Draws the fixed-size pictures for the picture buttons into transparent pixmaps. Each public
 * function gets an empty pixmap from blank(), paints on it in logical coordinates, and returns it.
 * The QPainter is a local, so it is destroyed before the pixmap is returned. The arrow pictures
 * share drawArrow, which fills a navy triangle with a black outline.
 */
#include "widgets/PictureButtonGlyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace dayvell::glyphs {
namespace {

const QColor ArrowColor(0, 0, 128);

// A glyph of `width` by `height` pixels as the program lays it out, drawn at the screen's pixel
// density so that it stays sharp on a scaled screen.
QPixmap blank(int width, int height)
{
    // Without a QGuiApplication the density falls back to 1. At density 2, blank(10, 15) holds
    // 20×30 device pixels, but callers still paint on a 10×15 grid.
    const qreal density = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(width, height) * density);
    pixmap.setDevicePixelRatio(density);
    // A QPixmap created with a size has undefined contents, so it must be cleared before anything
    // is drawn.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawArrow(QPainter& painter, int tipX, int baseX, int top, int bottom)
{
    // With top 0 and bottom 14, middle is 7, so the tip lands on the centre row of a 15-pixel
    // glyph.
    const int middle = (top + bottom) / 2;
    painter.setPen(Qt::black);
    painter.setBrush(ArrowColor);
    // The arrow points left when tipX is less than baseX, and right when it is greater.
    painter.drawPolygon(QPolygon({QPoint(tipX, middle), QPoint(baseX, top), QPoint(baseX, bottom)}));
}

}  // namespace

QPixmap okCheck()
{
    QPixmap pixmap = blank(44, 22);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen check(QColor(0, 128, 0), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(check);
    QPainterPath mark;
    mark.moveTo(3, 11);
    mark.lineTo(8, 17);
    mark.lineTo(17, 4);
    painter.drawPath(mark);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text box starts at x 20, just right of the check mark, and runs to the glyph's right
    // edge at x 43.
    painter.drawText(QRect(20, 0, 24, 22), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("OK"));
    return pixmap;
}

QPixmap arrowLeft()
{
    QPixmap pixmap = blank(10, 15);
    QPainter painter(&pixmap);
    drawArrow(painter, 1, 8, 0, 14);
    return pixmap;
}

QPixmap arrowRight()
{
    QPixmap pixmap = blank(10, 15);
    QPainter painter(&pixmap);
    drawArrow(painter, 8, 1, 0, 14);
    return pixmap;
}

QPixmap arrowLeftToBar()
{
    QPixmap pixmap = blank(14, 15);
    QPainter painter(&pixmap);
    // The bar covers x 1 to 3 and the tip sits at x 5, leaving a one-pixel gap at x 4.
    painter.fillRect(QRect(1, 0, 3, 15), Qt::black);
    drawArrow(painter, 5, 12, 0, 14);
    return pixmap;
}

QPixmap arrowRightToBar()
{
    QPixmap pixmap = blank(14, 15);
    QPainter painter(&pixmap);
    // The bar covers x 10 to 12 and the tip sits at x 8, leaving a gap at x 9.
    painter.fillRect(QRect(10, 0, 3, 15), Qt::black);
    drawArrow(painter, 8, 1, 0, 14);
    return pixmap;
}

QPixmap calendar()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 2, 15, 13);
    painter.fillRect(QRect(1, 3, 14, 3), QColor(128, 0, 0));
    painter.fillRect(QRect(3, 0, 2, 4), Qt::black);
    painter.fillRect(QRect(11, 0, 2, 4), Qt::black);
    // Four columns step 3 pixels and three rows land at y 7, 10 and 13. For example, row 2, column
    // 3 gives QRect(11, 13, 2, 2).
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.fillRect(QRect(2 + column * 3, 7 + row * 2 + row, 2, 2), QColor(64, 64, 64));
    return pixmap;
}

}  // namespace dayvell::glyphs
