#include "widgets/TRingPanel.h"

#include <QPainter>
#include <QPainterPath>

namespace dayvell {
namespace {

constexpr int kPageTop = 5;
constexpr qreal kPageCornerRadius = 12.5;
constexpr int kLowestRingGap = 40;
constexpr int kRingHeight = 11;

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);

// The ring's measures: its width (where the rings end) and the page margin,
// whose column carries the page's border.
struct RingMeasures {
    int width;
    int pageEdge;
};

constexpr RingMeasures kLargeRing{43, 22};
constexpr RingMeasures kSmallRing{31, 15};

// One ring seen from the side, 11 pixels high, drawn opaque from rectangles
// on the logical grid, so that every screen density gets crisp edges that
// meet the page's outline: grey ground up to the page's border column, the
// white page with a punched hole near the right end, and across it, in rows
// 2 to 8, a silver bar outlined in black with a white highlight in row 4.
void paintRing(QPainter& painter, int top, const RingMeasures& ring, const QColor& ground)
{
    const int hole = ring.width - 8;
    painter.fillRect(QRect(0, top, ring.pageEdge, kRingHeight), ground);
    painter.fillRect(QRect(ring.pageEdge, top, ring.width - ring.pageEdge, kRingHeight), kBlack);
    painter.fillRect(QRect(ring.pageEdge + 1, top, hole - ring.pageEdge - 1, kRingHeight), kWhite);
    painter.fillRect(QRect(ring.width - 2, top, 2, kRingHeight), kWhite);
    painter.fillRect(QRect(3, top + 2, ring.width - 3, 7), kBlack);
    painter.fillRect(QRect(4, top + 3, ring.width - 5, 5), kSilver);
    painter.fillRect(QRect(4, top + 4, ring.width - 5, 1), kWhite);
}

// The page, its one-pixel black border included, as two filled outlines: a
// filled outline keeps the border on the same logical pixels at every
// density, where a pen would straddle them.
void paintPage(QPainter& painter, const QRect& page)
{
    QPainterPath outer;
    outer.addRoundedRect(page, kPageCornerRadius, kPageCornerRadius);
    painter.fillPath(outer, kBlack);
    QPainterPath inner;
    inner.addRoundedRect(page.adjusted(1, 1, -1, -1), kPageCornerRadius - 1, kPageCornerRadius - 1);
    painter.fillPath(inner, kWhite);
}

}  // namespace

TRingPanel::TRingPanel(QWidget* parent) : QWidget(parent) {}

void TRingPanel::SetShape(TLabelShapeType shape)
{
    if (shape == shape_)
        return;
    shape_ = shape;
    update();
}

void TRingPanel::SetDoubleRing(bool on)
{
    if (on == doubleRing_)
        return;
    doubleRing_ = on;
    update();
}

void TRingPanel::SetSmallRing(bool on)
{
    if (on == smallRing_)
        return;
    smallRing_ = on;
    update();
}

void TRingPanel::paintEvent(QPaintEvent*)
{
    const RingMeasures& ring = smallRing_ ? kSmallRing : kLargeRing;
    LeftEdge = ring.width;
    RightEdge = ring.pageEdge;

    QPainter painter(this);
    const QColor ground = QColor::fromRgb(kGroundColor);
    painter.fillRect(rect(), ground);

    // The page covers x from the margin to width - margin - 1 and y from 5 to
    // height - 6.
    const int margin = ring.pageEdge;
    paintPage(painter, QRect(margin, kPageTop, width() - 2 * margin, height() - 2 * kPageTop));

    for (int y = kFirstRingTop; y <= height() - kLowestRingGap; y += kRingSpacing) {
        paintRing(painter, y, ring, ground);
        if (doubleRing_)
            paintRing(painter, y + kDoubleRingOffset, ring, ground);
    }
}

}  // namespace dayvell
