/*
 * Paints the ring panel and the line shape into images and checks single pixels against the four
 * colours of the page picture. paint renders a widget onto an image pre-filled with a colour the
 * widget never draws, so any pixel left unpainted shows up as a mismatch. The ring panel tests fix
 * the page border positions for small and large rings, the spacing of the rings, the drawing of
 * one ring row by row, and that high-density screens give the same sharp picture. The line shape
 * tests check where lines of each style and pen width land inside the control.
 */
#include "widgets/TLineShape.h"
#include "widgets/TRingPanel.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace dayvell;

namespace {

// The grey ground around the page; together with the next three, these are the only colours a
// correctly painted panel shows.
const QRgb Ground = qRgb(128, 128, 128);
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb Silver = qRgb(192, 192, 192);

// The image is sized in device pixels, and setDevicePixelRatio makes render draw in logical
// coordinates scaled up, so a 120 by 200 widget at ratio 1.5 gives a 180 by 300 image.
QImage paint(QWidget& widget, QRgb background = qRgb(255, 0, 255), qreal devicePixelRatio = 1.0)
{
    QImage image((QSizeF(widget.size()) * devicePixelRatio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    // The magenta default never occurs in the picture, so it marks any pixel the widget did not
    // paint.
    image.fill(background);
    widget.render(&image);
    return image;
}

}  // namespace

TEST(PageLookRingPanelTest, PaintsThePageOnGreyGroundWithItsBorderOnTheMargin)
{
    for (bool small : {false, true}) {
        TRingPanel panel;
        panel.SetSmallRing(small);
        panel.resize(400, 336);
        const QImage image = paint(panel);
        // For large rings the left border sits at column 22 and the right border at 400 - 22 - 1 =
        // 377; small rings give 15 and 384.
        const int margin = small ? 15 : 22;
        const int middle = 168;
        SCOPED_TRACE(small ? "small rings" : "large rings");
        EXPECT_EQ(image.pixel(margin - 1, middle), Ground);
        EXPECT_EQ(image.pixel(margin, middle), Black);
        EXPECT_EQ(image.pixel(margin + 1, middle), White);
        EXPECT_EQ(image.pixel(400 - margin - 2, middle), White);
        EXPECT_EQ(image.pixel(400 - margin - 1, middle), Black);
        EXPECT_EQ(image.pixel(400 - margin, middle), Ground);
        EXPECT_EQ(image.pixel(200, 4), Ground);
        // The top border lies on row 5 and the bottom one on row 336 - 6 = 330, with ground
        // outside both.
        EXPECT_EQ(image.pixel(200, 5), Black);
        EXPECT_EQ(image.pixel(200, 6), White);
        EXPECT_EQ(image.pixel(200, 336 - 6), Black);
        EXPECT_EQ(image.pixel(200, 336 - 5), Ground);
        // Rounded corners: the corner point itself lies outside the page.
        EXPECT_EQ(image.pixel(400 - margin - 2, 6), Ground);
        EXPECT_EQ(image.pixel(400 - margin - 2, 336 - 7), Ground);
        // After a paint, LeftEdge equals the ring's width (43 or 31) and RightEdge equals the
        // margin.
        EXPECT_EQ(panel.LeftEdge, small ? 31 : 43);
        EXPECT_EQ(panel.RightEdge, margin);
    }
}

TEST(PageLookRingPanelTest, DrawsRingsEveryFiftyPixelsFromTwentyWhileFortyAboveTheBottom)
{
    // Column 10 row +4 is the ring's white highlight stripe; the ground elsewhere.
    const struct {
        int height;
        bool doubled;
        std::vector<int> ringTops;
    } cases[] = {
        {336, false, {20, 70, 120, 170, 220, 270}},
        {336, true, {20, 35, 70, 85, 120, 135, 170, 185, 220, 235, 270, 285}},
        {59, false, {}},
        {59, true, {}},
        {60, true, {20, 35}},
    };
    for (const auto& c : cases) {
        TRingPanel panel;
        panel.SetDoubleRing(c.doubled);
        panel.resize(300, c.height);
        const QImage image = paint(panel);
        std::vector<int> found;
        // Stopping at y + 4 < height keeps the row read four below y inside the image.
        for (int y = 0; y + 4 < c.height; ++y)
            if (image.pixel(10, y + 4) == White && image.pixel(10, y + 3) == Silver)
                found.push_back(y);
        EXPECT_EQ(found, c.ringTops) << "height " << c.height << (c.doubled ? " doubled" : "");
    }
}

TEST(PageLookRingPanelTest, PaintsEachRingAsItsDescriptionGivesIt)
{
    const struct {
        bool small;
        int width;
        int edge;
    } cases[] = {{false, 43, 22}, {true, 31, 15}};
    // Rows are counted from the first ring's top, so the checks follow whatever that constant is.
    const int top = TRingPanel::kFirstRingTop;
    for (const auto& c : cases) {
        TRingPanel panel;
        panel.SetSmallRing(c.small);
        panel.resize(200, 120);
        const QImage image = paint(panel);
        SCOPED_TRACE(c.small ? "small ring" : "large ring");
        // Rows 0, 1, 9 and 10 lie outside the ring bar: they show the page border at the margin
        // and the punched hole, six black columns from width - 8 up to width - 3, framed by white
        // page.
        for (int row : {0, 1, 9, 10}) {
            EXPECT_EQ(image.pixel(c.edge - 1, top + row), Ground);
            EXPECT_EQ(image.pixel(c.edge, top + row), Black);
            EXPECT_EQ(image.pixel(c.edge + 1, top + row), White);
            EXPECT_EQ(image.pixel(c.width - 9, top + row), White);
            for (int x = c.width - 8; x < c.width - 2; ++x)
                EXPECT_EQ(image.pixel(x, top + row), Black) << "punched hole at " << x;
            EXPECT_EQ(image.pixel(c.width - 2, top + row), White);
        }
        // Rows 2 to 8 are the bar itself, outlined in black from column 3 to column width - 1,
        // with the page starting white right after it.
        for (int row = 2; row <= 8; ++row) {
            EXPECT_EQ(image.pixel(2, top + row), Ground);
            EXPECT_EQ(image.pixel(3, top + row), Black);
            EXPECT_EQ(image.pixel(c.width - 1, top + row), Black);
            EXPECT_EQ(image.pixel(c.width, top + row), White) << "the page right of the ring";
        }
        for (int x = 3; x < c.width; ++x) {
            EXPECT_EQ(image.pixel(x, top + 2), Black);
            EXPECT_EQ(image.pixel(x, top + 8), Black);
        }
        // Inside the bar, rows 3, 5 and 7 are silver and row 4 is the white highlight the spacing
        // test searches for.
        EXPECT_EQ(image.pixel(10, top + 3), Silver);
        EXPECT_EQ(image.pixel(10, top + 4), White);
        EXPECT_EQ(image.pixel(10, top + 5), Silver);
        EXPECT_EQ(image.pixel(10, top + 7), Silver);
    }
}

// On a screen of twice the density every logical pixel of the rings and of
// the page's straight border must become a sharp two-by-two block of the
// same colour: no blurred upscale, and the page's border column meeting the
// rings' border column instead of straddling it.
TEST(PageLookRingPanelTest, IsTheSamePictureOnTwiceTheDensity)
{
    for (bool small : {false, true}) {
        TRingPanel panel;
        panel.SetSmallRing(small);
        panel.SetDoubleRing(true);
        panel.resize(120, 200);
        const QImage plain = paint(panel);
        // The same panel is painted at ratio 2, so each logical pixel must match the two by two
        // block of device pixels it covers.
        const QImage dense = paint(panel, qRgb(255, 0, 255), 2.0);
        ASSERT_EQ(dense.size(), plain.size() * 2);
        SCOPED_TRACE(small ? "small rings" : "large rings");
        // Rows 20 to 180 lie between the page's rounded corners.
        int wrong = 0;
        for (int y = 20; y < 180; ++y)
            for (int x = 0; x < 60; ++x)
                for (int dy : {0, 1})
                    for (int dx : {0, 1})
                        if (dense.pixel(2 * x + dx, 2 * y + dy) != plain.pixel(x, y) && wrong++ < 5)
                            ADD_FAILURE() << "device pixel " << 2 * x + dx << "," << 2 * y + dy << " is "
                                          << QColor(dense.pixel(2 * x + dx, 2 * y + dy)).name().toStdString()
                                          << ", the logical pixel " << x << "," << y << " is "
                                          << QColor(plain.pixel(x, y)).name().toStdString();
    }
}

// At one and a half times the density the edges fall on half pixels: they
// must still be drawn in the four colours of the picture (no blending), and
// the page's border must stay one straight column past the rings.
TEST(PageLookRingPanelTest, StaysSharpAndStraightAtOneAndAHalfTimesTheDensity)
{
    TRingPanel panel;
    panel.SetSmallRing(true);
    panel.SetDoubleRing(true);
    panel.resize(120, 200);
    const QImage dense = paint(panel, qRgb(255, 0, 255), 1.5);
    // The rectangle is in device pixels: columns 0 to 59 and rows 30 to 269 cover logical columns
    // 0 to 39 and rows 20 to 179, at ratio 1.5.
    const QRect rings(0, 30, 60, 240);
    int firstBorderColumn = -1;
    for (int y = rings.top(); y <= rings.bottom(); ++y) {
        for (int x = rings.left(); x <= rings.right(); ++x) {
            const QRgb pixel = dense.pixel(x, y);
            ASSERT_TRUE(pixel == Ground || pixel == Black || pixel == White || pixel == Silver)
                << "blended colour " << QColor(pixel).name().toStdString() << " at " << x << "," << y;
        }
        // The count of leading ground pixels in a row is where the first painted pixel lies.
        int border = 0;
        while (dense.pixel(border, y) == Ground)
            ++border;
        // The ring bar starts at logical column 3, which is about 4 or 5 device pixels, so a short
        // run of ground means the row crosses a ring. The page border lies much further right, and
        // the test requires it to be at the same column in every other row.
        const bool barRow = border < 10;
        if (barRow)
            continue;
        if (firstBorderColumn < 0)
            firstBorderColumn = border;
        EXPECT_EQ(border, firstBorderColumn) << "the page's border steps aside in device row " << y;
    }
    EXPECT_GT(firstBorderColumn, 0);
}

TEST(PageLookRingPanelTest, SwitchingSmallRingMovesTheEdgesOnlyAtTheNextPaint)
{
    TRingPanel panel;
    panel.resize(200, 120);
    // Edges are worked out while painting, so a first paint is needed before LeftEdge reads 43.
    paint(panel);
    ASSERT_EQ(panel.LeftEdge, 43);
    panel.SetSmallRing(true);
    // Switching to small rings leaves both edges unchanged until the next paint moves them to 31
    // and 15.
    EXPECT_EQ(panel.LeftEdge, 43);
    EXPECT_EQ(panel.RightEdge, 22);
    paint(panel);
    EXPECT_EQ(panel.LeftEdge, 31);
    EXPECT_EQ(panel.RightEdge, 15);
}

TEST(PageLookRingPanelTest, ShapeIsStoredButThePageStaysRounded)
{
    TRingPanel panel;
    EXPECT_EQ(panel.Shape(), TLabelShapeType::lsRoundRect);
    panel.SetShape(TLabelShapeType::lsEllipse);
    EXPECT_EQ(panel.Shape(), TLabelShapeType::lsEllipse);
    panel.resize(200, 120);
    // With large rings the page's left border is at column 22, so row 60 there is black even
    // though the stored shape is now an ellipse.
    EXPECT_EQ(paint(panel).pixel(22, 60), Black);
}

TEST(PageLookLineShapeTest, DrawsItsLineInsideTheControl)
{
    // Each case lists pixels that must be black and pixels that must stay blank.
    const struct {
        const char* name;
        TLineStyle style;
        int penWidth;
        QSize size;
        std::vector<QPoint> black;
        std::vector<QPoint> blank;
    } cases[] = {
        {"horizontal, pen 1", TLineStyle::stHorizontal, 1, {50, 8}, {{0, 0}, {25, 0}, {49, 0}}, {{25, 1}, {0, 7}}},
        {"horizontal, pen 3",
         TLineStyle::stHorizontal,
         3,
         {50, 8},
         {{1, 0}, {1, 2}, {25, 0}, {25, 1}, {25, 2}, {48, 1}},
         {{25, 3}, {49, 1}}},
        {"vertical, pen 1", TLineStyle::stVertical, 1, {8, 50}, {{0, 0}, {0, 25}, {0, 49}}, {{1, 25}}},
        {"vertical, pen 3",
         TLineStyle::stVertical,
         3,
         {8, 50},
         {{0, 1}, {1, 25}, {2, 25}, {1, 48}},
         {{3, 25}, {1, 49}}},
        {"angle, pen 1", TLineStyle::stAngle, 1, {20, 20}, {{0, 0}, {10, 10}, {19, 19}}, {{10, 0}, {0, 19}}},
        {"angle, pen 3", TLineStyle::stAngle, 3, {20, 20}, {{2, 2}, {10, 10}, {17, 17}}, {{15, 3}, {3, 15}}},
    };
    for (const auto& c : cases) {
        QWidget host;
        host.resize(c.size);
        auto* line = new TLineShape(&host);
        line->SetLineStyle(c.style);
        // The flat cap keeps the pen from extending past the ends of the line, so the end pixels
        // checked depend only on the line itself.
        line->SetPen(QPen(Qt::black, c.penWidth, Qt::SolidLine, Qt::FlatCap));
        line->resize(c.size);
        const QImage image = paint(*line, White);
        for (const QPoint& p : c.black)
            EXPECT_EQ(image.pixel(p), Black) << c.name << " at " << p.x() << "," << p.y();
        for (const QPoint& p : c.blank)
            EXPECT_EQ(image.pixel(p), White) << c.name << " at " << p.x() << "," << p.y();
    }
}

TEST(PageLookLineShapeTest, StartsAsOnePixelBlackHorizontalLine)
{
    TLineShape line;
    // A new line shape is one pixel square until it is resized.
    EXPECT_EQ(line.size(), QSize(1, 1));
    EXPECT_EQ(line.LineStyle(), TLineStyle::stHorizontal);
    EXPECT_EQ(line.Pen().color(), QColor(Qt::black));
    EXPECT_EQ(line.Pen().width(), 1);
}
