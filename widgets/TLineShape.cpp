/*
 * Implements TLineShape. It starts at 1×1 with a transparent background and repaints when its
 * style or pen changes. paintEvent draws one line from (half, half), where half is half the pen
 * width, so a thick line stays inside the widget.
 */
#include "widgets/TLineShape.h"

#include <QPainter>

namespace dayvell {

TLineShape::TLineShape(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(1, 1);
}

void TLineShape::SetLineStyle(TLineStyle style)
{
    // An unchanged style skips the repaint.
    if (style == lineStyle_)
        return;
    lineStyle_ = style;
    update();
}

void TLineShape::SetPen(const QPen& pen)
{
    pen_ = pen;
    update();
}

void TLineShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(pen_);
    // A zero-width pen is treated as width 1. With width 3 and a control 20 wide: half is 1, spanX
    // is 18, and the horizontal line runs from x 1 to 19, covering rows 0 to 2.
    const int penWidth = qMax(1, pen_.width());
    const int half = penWidth / 2;
    const int spanX = width() - penWidth + 1;
    const int spanY = height() - penWidth + 1;

    QPoint end;
    switch (lineStyle_) {
    case TLineStyle::stHorizontal:
        end = QPoint(spanX + half, half);
        break;
    case TLineStyle::stVertical:
        end = QPoint(half, spanY + half);
        break;
    case TLineStyle::stAngle:
        end = QPoint(spanX + half, spanY + half);
        break;
    }
    // With a flat cap the line covers its start point up to, not including,
    // its end point.
    painter.drawLine(QPoint(half, half), end);
}

}  // namespace dayvell
