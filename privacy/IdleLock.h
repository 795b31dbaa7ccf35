#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace dayvell {

// The minutes without use after which a diary with a password locks: key
// "LockAfterMinutes" of section "Security" in DV.INI, 10 when missing or not
// a whole number, 0 for never. DV.INI is only read here.
int LockAfterMinutes(const QString& programFolder);

// Tells when the program has been left alone: `idle` is emitted once after
// `after` without a key press, a mouse click, a move or a wheel turn in any
// of its windows, and again only after the next use. Zero: never.
class IdleLock : public QObject {
    Q_OBJECT

public:
    explicit IdleLock(std::chrono::milliseconds after, QObject* parent = nullptr);
    ~IdleLock() override;

    void setInterval(std::chrono::milliseconds after);
    // Starts the count again, as a use does.
    void restart();
    // What is left of the count; nothing while it is off.
    std::optional<std::chrono::milliseconds> remaining() const;

signals:
    void idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer timer_;
    std::chrono::milliseconds after_{0};
};

}  // namespace dayvell
