#include "support/TemporaryFolder.h"
#include "support/WindowManagedDisplay.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using dayvell::testing::TemporaryFolder;
using dayvell::testing::WindowManagedDisplay;

namespace {

struct PixelCount {
    int dark = 0;
    int light = 0;
    int all = 0;
};

PixelCount countPixels(const QImage& screen, const QRect& area)
{
    PixelCount count;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int lightness = QColor(screen.pixel(x, y)).lightness();
            count.dark += lightness < 60;
            count.light += lightness > 180;
            ++count.all;
        }
    return count;
}

}  // namespace

// The wait after the main window is built runs no messages, so whatever the
// splash shows then is what the user sees for that second.
TEST(SplashScreenTest, IsPaintedOnTheScreenDuringTheWait)
{
    WindowManagedDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "Xvfb and openbox are needed";
    TemporaryFolder folder;
    const QString shot = QString::fromStdString((folder / "screen.png").string());

    QProcess probe;
    probe.setProcessEnvironment(display.environment());
    probe.start(QStringLiteral(SPLASH_PROBE_PATH), {shot});
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList place = QString::fromLatin1(probe.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(place.size(), 4);
    const QRect splash(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());

    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    ASSERT_TRUE(screen.rect().contains(splash));

    // The panel's light ground covers most of the form ...
    const PixelCount form = countPixels(screen, splash);
    EXPECT_GT(form.light, form.all / 2) << "the splash is not painted";
    // ... and the big black "Dayvell!" stands in the band at its top.
    const QRect title(splash.left() + splash.width() / 5, splash.top() + 8, splash.width() * 3 / 5, 70);
    const PixelCount titleBand = countPixels(screen, title);
    EXPECT_GT(titleBand.dark, titleBand.all / 20) << "no text in the title band";
    EXPECT_GT(titleBand.light, titleBand.all / 3);
}
