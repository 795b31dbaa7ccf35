/*
 * Tests RunStartup by giving it StartupSteps whose callbacks record the order of steps and what
 * was on screen at each one. A FakeClock moves only when creating the main window or a pause asks
 * it to, so the splash's minimum time is checked without real waiting. The same file checks the
 * TSplashform layout and its OK button when the form is used as an about box.
 */
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TSplashform.h"
#include "platform/Clock.h"
#include "support/WidgetParts.h"
#include "widgets/BevelPanel.h"
#include "widgets/PictureButton.h"
#include "widgets/ShadedLabel.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace dayvell;
using dayvell::testing::part;

namespace {

// A clock that moves only when asked: by the time creating the main window
// takes, and by every pause.
class FakeClock : public platform::Clock {
public:
    // Starts at 5000 ms, so every expected end equals 5000 plus the longer of the build time and
    // one second.
    mutable qint64 now = 5000;
    // Each duration RunStartup asks to wait, in order; the tests read how many there were.
    mutable std::vector<qint64> pauses;
    std::chrono::steady_clock::time_point ticks() const override
    {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(now));
    }
    void pause(std::chrono::milliseconds duration) const override
    {
        pauses.push_back(duration.count());
        // Pausing only advances the fake time, so RunStartup sees the wait as done without
        // sleeping.
        now += duration.count();
    }
};

// Returns the first visible TSplashform among the top-level widgets, or null when none is shown.
TSplashform* visibleSplash()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<TSplashform*>(widget); splash && splash->isVisible())
            return splash;
    return nullptr;
}

// Each field is a snapshot taken inside a callback, so it shows the screen at that moment rather
// than after RunStartup returns.
struct StartupRecord {
    std::vector<std::string> steps;
    bool splashUpWhileMainWindowBuilt = false;
    bool splashGoneWhenLoopRuns = false;
    bool mainWindowShownWhenLoopRuns = false;
    qint64 clockWhenLoopRuns = 0;
};

// Every callback captures by reference. createMainWindow moves the clock forward by
// mainWindowBuildTime to stand in for a slow build, and it keeps a raw pointer to the window it
// hands over, so the loop callback can check that the window was shown.
StartupRecord runStartup(FakeClock& clock, qint64 mainWindowBuildTime, bool alreadyRunning, int& result)
{
    StartupRecord record;
    QWidget* mainWindow = nullptr;
    StartupSteps steps;
    steps.clock = &clock;
    steps.isAlreadyRunning = [&] {
        record.steps.push_back("check");
        return alreadyRunning;
    };
    steps.createMainWindow = [&] {
        record.steps.push_back("main window");
        record.splashUpWhileMainWindowBuilt = visibleSplash() != nullptr;
        clock.now += mainWindowBuildTime;
        auto window = std::make_unique<QWidget>();
        mainWindow = window.get();
        return window;
    };
    steps.runMessageLoop = [&] {
        record.steps.push_back("loop");
        record.splashGoneWhenLoopRuns = visibleSplash() == nullptr;
        record.mainWindowShownWhenLoopRuns = mainWindow && mainWindow->isVisible();
        record.clockWhenLoopRuns = clock.now;
        // A distinct return value lets the tests see that RunStartup passes the loop's result back
        // as its own.
        return 7;
    };
    result = RunStartup(steps);
    return record;
}

}  // namespace

TEST(StartupTest, KeepsTheSplashUpForAtLeastASecond)
{
    // Worked case: with a build time of 400, the clock reads 5400 after the build, one pause of
    // 600 follows, and the loop sees 6000. With 1000 or 3000 nothing is left of the second, so no
    // pause is made.
    const struct {
        qint64 buildTime;
        qint64 expectedEnd;
        size_t expectedPauses;
    } cases[] = {
        {0, 6000, 1},  // main window ready at once: wait the whole second
        {400, 6000, 1},  // the rest of the second
        {1000, 6000, 0},  // exactly a second: no wait
        {3000, 8000, 0},  // slower than a second: the splash goes at once
    };
    for (const auto& c : cases) {
        FakeClock clock;
        int result = 0;
        const StartupRecord record = runStartup(clock, c.buildTime, false, result);
        EXPECT_EQ(result, 7);
        EXPECT_EQ(record.steps, (std::vector<std::string>{"check", "main window", "loop"}));
        EXPECT_TRUE(record.splashUpWhileMainWindowBuilt);
        EXPECT_TRUE(record.splashGoneWhenLoopRuns);
        EXPECT_TRUE(record.mainWindowShownWhenLoopRuns);
        EXPECT_EQ(record.clockWhenLoopRuns, c.expectedEnd) << "build time " << c.buildTime;
        EXPECT_EQ(clock.pauses.size(), c.expectedPauses) << "build time " << c.buildTime;
    }
}

TEST(StartupTest, ASecondCopyOnlySaysSoAndEnds)
{
    QStringList shown;
    // Captures each message box as "caption|text|style" instead of showing it, and answers Ok.
    ScopedMessageResponder responder([&](const QString& text, const QString& caption, int style) {
        shown << caption + "|" + text + "|" + QString::number(style);
        return int(MessageResultOk);
    });
    // Counting the windows beforehand shows that a second copy builds nothing, not even the
    // splash.
    const int windowsBefore = QApplication::topLevelWidgets().size();
    FakeClock clock;
    int result = -1;
    const StartupRecord record = runStartup(clock, 0, true, result);
    EXPECT_EQ(result, 0);
    // Only the check ran: no main window was built and no message loop was entered.
    EXPECT_EQ(record.steps, std::vector<std::string>{"check"});
    EXPECT_EQ(shown, QStringList{"Information|Dayvell! is already running|64"});
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST(StartupSplashTest, HoldsItsComponentsAtTheirPlaces)
{
    TSplashform splash;
    EXPECT_EQ(splash.size(), QSize(385, 242));
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(part<QFrame>(splash, "Panel1")->geometry(), splash.rect());

    EXPECT_EQ(part<ShadedLabel>(splash, "LabelEffect1")->text(), "Dayvell!");
    EXPECT_EQ(part<ShadedLabel>(splash, "LabelEffect1")->font().pointSize(), 48);
    EXPECT_TRUE(part<ShadedLabel>(splash, "LabelEffect1")->font().bold() &&
                part<ShadedLabel>(splash, "LabelEffect1")->font().italic());
    EXPECT_TRUE(part<ShadedLabel>(splash, "LabelEffect1")->showsShadow());
    EXPECT_EQ(part<ShadedLabel>(splash, "LabelEffect3")->text(), "for Windows");
    EXPECT_EQ(part<ShadedLabel>(splash, "LabelEffect2")->text(), "Version 1.5");
    EXPECT_FALSE(part<ShadedLabel>(splash, "LabelEffect2")->showsHighlight());
    EXPECT_FALSE(part<ShadedLabel>(splash, "LabelEffect2")->showsShadow());
    EXPECT_EQ(part<QLabel>(splash, "Label32")->text(), "32-bit version for Windows 95");
    EXPECT_EQ(part<QLabel>(splash, "Label32")->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Client coordinates start inside the panel's single border.
    const QPoint origin = part<ShadedLabel>(splash, "LabelEffect3")->geometry().topLeft() - QPoint(221, 84);
    EXPECT_EQ(part<ShadedLabel>(splash, "LabelEffect2")->geometry(), QRect(135, 120, 112, 22).translated(origin));
    EXPECT_EQ(part<QLabel>(splash, "Label32")->geometry(), QRect(106, 141, 163, 14).translated(origin));
    EXPECT_EQ(part<PictureButton>(splash, "OKbutton")->geometry(), QRect(293, 186, 64, 39).translated(origin));

    EXPECT_FALSE(part<QLabel>(splash, "Label32")->isHidden());
    // The splash keeps OK hidden; the about box shows it by hand, as the next test does.
    EXPECT_TRUE(part<PictureButton>(splash, "OKbutton")->isHidden());
}

TEST(StartupSplashTest, OkButtonClosesTheAboutBox)
{
    TSplashform about;
    part<PictureButton>(about, "OKbutton")->show();
    about.show();
    // Clicking must both hide the form and set its result to Accepted.
    part<PictureButton>(about, "OKbutton")->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}
