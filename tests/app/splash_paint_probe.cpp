// Test helper: runs the program's start-up with an empty main window and,
// at the first pause of the splash's one-second wait, grabs the whole screen
// into the file named on the command line. Prints the splash's place on the
// screen as "left top width height".
#include "app/Startup.h"
#include "app/TSplashform.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

namespace {

// The system's clock, taking a picture of the screen at the first pause.
class GrabbingClock final : public dayvell::platform::Clock {
public:
    explicit GrabbingClock(QString file) : file_(std::move(file)) {}
    void pause(std::chrono::milliseconds duration) const override
    {
        if (!grabbed_) {
            grabbed_ = true;
            QGuiApplication::primaryScreen()->grabWindow(0).save(file_);
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* splash = qobject_cast<dayvell::TSplashform*>(widget)) {
                    const QRect place = splash->frameGeometry();
                    std::printf("%d %d %d %d\n", place.x(), place.y(), place.width(), place.height());
                }
        }
        Clock::pause(duration);
    }

private:
    QString file_;
    mutable bool grabbed_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    GrabbingClock clock(QString::fromLocal8Bit(argv[1]));
    dayvell::StartupSteps steps;
    steps.clock = &clock;
    steps.isAlreadyRunning = [] { return false; };
    steps.createMainWindow = [] { return std::make_unique<QWidget>(); };
    steps.runMessageLoop = [] { return 0; };
    return dayvell::RunStartup(steps);
}
