#pragma once

#include <QApplication>
#include <QEventLoop>

namespace dayvell {

// Shows the busy cursor over every window of the program while it lives. The
// work that follows runs no messages, so the new cursor is sent to the window
// system at once; user input waits until the work is done.
class BusyCursor {
public:
    BusyCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace dayvell
