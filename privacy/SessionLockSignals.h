#pragma once

#include <QObject>

namespace dayvell {

// The desktop session's reasons to lock the diary, from logind over the
// system bus: the session being locked (the session's "Lock" signal) and
// the machine about to suspend or hibernate ("PrepareForSleep" with true).
// Where there is no system bus or no logind, it never signals.
class SessionLockSignals : public QObject {
    Q_OBJECT

public:
    explicit SessionLockSignals(QObject* parent = nullptr);

    // Whether it is connected to logind.
    bool isListening() const { return listening_; }

signals:
    void lockRequested();

private slots:
    void prepareForSleep(bool starting);

private:
    bool listening_ = false;
};

}  // namespace dayvell
