#include "support/WindowManagedDisplay.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using dayvell::testing::WindowManagedDisplay;

namespace {

// What xprop reads of one property of a window: the text after "=" or ":", or empty.
QString property(const WindowManagedDisplay& display, const QString& window, const char* name)
{
    QProcess xprop;
    xprop.setProcessEnvironment(display.environment());
    xprop.start("xprop", {"-id", window, name});
    if (!xprop.waitForFinished(10000))
        return {};
    const QString line = QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
    const QRegularExpression value(QStringLiteral("^[^=:]*[=:]\\s*(.*)$"));
    const QRegularExpressionMatch match = value.match(line);
    return line.contains("not found") || line.contains("no such atom") || !match.hasMatch() ? QString()
                                                                                            : match.captured(1);
}

// The window manager has taken the window when it announces what the user may do with it.
QString allowedActions(const WindowManagedDisplay& display, const QString& window)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString actions = property(display, window, "_NET_WM_ALLOWED_ACTIONS");
        if (!actions.isEmpty())
            return actions;
        QThread::msleep(50);
    }
    return {};
}

// "Normal" or "Iconic", as the window manager last set the window's WM_STATE; empty when unset.
QString windowState(const WindowManagedDisplay& display, const QString& window)
{
    QProcess xprop;
    xprop.setProcessEnvironment(display.environment());
    xprop.start("xprop", {"-id", window, "WM_STATE"});
    if (!xprop.waitForFinished(10000))
        return {};
    const QRegularExpression state(QStringLiteral("window state: (\\w+)"));
    return state.match(QString::fromLatin1(xprop.readAllStandardOutput())).captured(1);
}

// Waits for the window's WM_STATE to become `wanted`; what it was last when it did not.
QString awaitWindowState(const WindowManagedDisplay& display, const QString& window, const QString& wanted)
{
    QString state;
    for (int attempt = 0; attempt < 100 && state != wanted; ++attempt) {
        QThread::msleep(50);
        state = windowState(display, window);
    }
    return state;
}

// Asks the window manager to minimise the window, as its minimise button does.
void minimise(const WindowManagedDisplay& display, const QString& window)
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(display.environment());
    xdotool.start("xdotool", {"windowminimize", window});
    xdotool.waitForFinished(10000);
}

}  // namespace

// The fixed dialogs ask the window manager for a title bar and a border only: no minimise, which
// hid the main window with the dialog, no maximise, no close; as dialogs over the main window.
// Where the window manager keeps a minimise button all the same, it hides nothing for long.
TEST(DialogFrameTest, FixedDialogsAskTheWindowManagerForNoMinimiseMaximiseOrClose)
{
    WindowManagedDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "Xvfb and openbox are needed";
    QProcess probe;
    probe.setProcessEnvironment(display.environment());
    probe.start(QStringLiteral(DIALOG_FRAME_PROBE_PATH));
    ASSERT_TRUE(probe.waitForStarted(10000));

    QString mainWindow;
    QStringList seen;
    QList<int> minimisedCounts;
    while (probe.waitForReadyRead(30000) || probe.canReadLine()) {
        if (!probe.canReadLine())
            continue;
        const QStringList line = QString::fromLatin1(probe.readLine()).trimmed().split(' ');
        ASSERT_EQ(line.size(), 2);
        const QString& name = line[0];
        const QString& window = line[1];
        SCOPED_TRACE(name.toStdString());
        const QString actions = allowedActions(display, window);
        if (name == "main") {
            mainWindow = window;
            EXPECT_TRUE(actions.contains("_NET_WM_ACTION_MINIMIZE")) << "the main window keeps its own";
        } else {
            seen << name;
            // flags: functions and decorations; functions: move; decorations: border and title.
            EXPECT_EQ(property(display, window, "_MOTIF_WM_HINTS"), "0x3, 0x4, 0xa, 0x0, 0x0");
            EXPECT_TRUE(property(display, window, "_NET_WM_WINDOW_TYPE").startsWith("_NET_WM_WINDOW_TYPE_DIALOG"));
            EXPECT_TRUE(property(display, window, "WM_TRANSIENT_FOR").endsWith(mainWindow));
            // What openbox makes of it: it honours the missing resize and maximise, but keeps
            // minimise and close for every dialog whatever the hints say.
            for (const char* action :
                 {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
                EXPECT_FALSE(actions.contains(action)) << action << " in " << actions.toStdString();
            // Its minimise takes the main window along; both come back at once, or nothing would
            // be left on the screen to bring them back by.
            minimise(display, window);
        }
        probe.write("\n");
        // The probe answers once it has seen the minimise (or given up waiting for it).
        while (!probe.canReadLine() && probe.waitForReadyRead(30000)) {
        }
        const QStringList count = QString::fromLatin1(probe.readLine()).trimmed().split(' ');
        ASSERT_EQ(count.size(), 2);
        ASSERT_EQ(count[0], "minimised");
        minimisedCounts << count[1].toInt();
        if (name != "main") {
            EXPECT_EQ(awaitWindowState(display, window, "Normal"), "Normal");
            EXPECT_EQ(awaitWindowState(display, mainWindow, "Normal"), "Normal");
        }
        probe.write("\n");
    }
    probe.closeWriteChannel();
    ASSERT_TRUE(probe.state() == QProcess::NotRunning || probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(seen, (QStringList{"search", "dateSelector", "password", "onThisDay", "statistics", "printStatus"}));
    EXPECT_EQ(minimisedCounts, (QList<int>{0, 1, 1, 1, 1, 1, 1})) << "each dialog was minimised, and came back";
}
