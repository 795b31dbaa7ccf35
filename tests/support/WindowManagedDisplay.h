#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QThread>

namespace dayvell::testing {

// A virtual X display of its own with openbox managing its windows, for the
// tests whose outcome depends on a real window system and window manager.
// `ready()` is false when Xvfb or openbox is not installed or did not start.
class WindowManagedDisplay {
public:
    WindowManagedDisplay()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty())
            return;
        // -displayfd picks a free display and prints its number once it serves.
        server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!server_.waitForStarted(5000) || !server_.waitForReadyRead(10000))
            return;
        name_ = ":" + QString::fromLatin1(server_.readLine()).trimmed();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", name_);
        windowManager_.setProcessEnvironment(environment);
        windowManager_.start("openbox", {"--sm-disable"});
        if (!windowManager_.waitForStarted(5000))
            return;
        ready_ = waitForWindowManager(environment);
    }
    ~WindowManagedDisplay()
    {
        for (QProcess* process : {&windowManager_, &server_}) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
    WindowManagedDisplay(const WindowManagedDisplay&) = delete;
    WindowManagedDisplay& operator=(const WindowManagedDisplay&) = delete;

    bool ready() const { return ready_; }
    // ":<number>", for DISPLAY.
    const QString& name() const { return name_; }

    // The environment of a program shown on this display through X.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", name_);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        return environment;
    }

private:
    // openbox announces itself on the root window once it manages the screen.
    static bool waitForWindowManager(const QProcessEnvironment& environment)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            QProcess query;
            query.setProcessEnvironment(environment);
            query.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            if (query.waitForFinished(5000) && query.readAllStandardOutput().contains("window id"))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QProcess server_;
    QProcess windowManager_;
    QString name_;
    bool ready_ = false;
};

}  // namespace dayvell::testing
