#include "app/Startup.h"

#include "app/MessageBoxes.h"
#include "app/TSplashform.h"
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

namespace dayvell {
namespace {

// Mapping takes milliseconds; a busy window manager may take much longer.
constexpr qint64 kLongestWaitForTheSplashToShow = 1000;

// The window system asks for the first paint only once the splash is mapped,
// which can take longer than one round of pending messages; the wait that
// follows processes nothing, so the splash is painted here, and the pixels
// sent to the display, before it begins.
void paintBeforeTheWait(QWidget& splash)
{
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (!(splash.windowHandle() && splash.windowHandle()->isExposed()) &&
           waited.elapsed() < kLongestWaitForTheSplashToShow) {
        QThread::msleep(2);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    splash.repaint();
    QGuiApplication::sync();
}

}  // namespace

int RunStartup(const StartupSteps& steps)
{
    if (steps.isAlreadyRunning()) {
        ShowInformation(QString::fromLatin1(kAlreadyRunningMessage));
        return 0;
    }

    const auto startTick = steps.clock->ticks();
    auto splash = std::make_unique<TSplashform>();
    splash->show();
    splash->raise();
    paintBeforeTheWait(*splash);

    std::unique_ptr<QWidget> mainWindow = steps.createMainWindow();

    platform::waitUntilElapsed(*steps.clock, startTick, kMinimumSplashTime);
    splash->hide();
    splash.reset();

    mainWindow->show();
    return steps.runMessageLoop();
}

}  // namespace dayvell
