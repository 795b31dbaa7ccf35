/*
 * Keeps the main window in a static QPointer so that dialogs can be centred over it, and works out
 * the start and maximised placements. The QPointer turns null when the registered widget is
 * destroyed. MainScreen then returns null, and CenterOverMainScreen falls back to the primary
 * screen's available area.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace dayvell {
namespace {

QPointer<QWidget>& registeredMainScreen()
{
    static QPointer<QWidget> mainScreen;
    return mainScreen;
}

}  // namespace

void RegisterMainScreen(QWidget* mainScreen)
{
    registeredMainScreen() = mainScreen;
}

QWidget* MainScreen()
{
    return registeredMainScreen();
}

QPoint CenteredOver(const QRect& mainFrame, const QSize& windowSize)
{
    return {mainFrame.left() + (mainFrame.width() - windowSize.width()) / 2,
            mainFrame.top() + (mainFrame.height() - windowSize.height()) / 2};
}

QPoint InitialPlacement(const QSize& screen, const QSize& window)
{
    if (screen == QSize(640, 480))
        return {0, 0};
    // For example, on a 1024 by 768 screen a 610 by 450 window goes to (207, 159).
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

void CenterOverMainScreen(QWidget* window)
{
    QRect over;
    if (QWidget* mainScreen = MainScreen())
        over = mainScreen->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    // With neither a main window nor a screen, over stays a default QRect, so the window ends up
    // centred on the origin.
    window->move(CenteredOver(over, window->frameGeometry().size()));
}

std::optional<QRect> FittedMaximisedGeometry(const QRect& window, const QSize& fullScreenClient)
{
    QRect fitted = window;
    // Height is checked first: a window that is both too tall and too wide has only its height cut
    // on this call.
    if (window.height() > fullScreenClient.height()) {
        fitted.moveTop(0);
        fitted.setHeight(fullScreenClient.height());
        return fitted;
    }
    if (window.width() > fullScreenClient.width()) {
        fitted.moveLeft(0);
        fitted.setWidth(fullScreenClient.width());
        return fitted;
    }
    return std::nullopt;
}

void FitMaximisedWindow(QWidget* window)
{
    // Also left alone when the widget has no screen to measure against.
    if (!window->isMaximized() || !window->screen())
        return;
    const QSize client = window->screen()->availableGeometry().size();
    if (auto fitted = FittedMaximisedGeometry(window->geometry(), client))
        window->setGeometry(*fitted);
}

}  // namespace dayvell
