/*
 * Checks how many idle minutes are read from DV.INI, and that the lock's timer sends idle once
 * after the given time without input and starts again on a key press to any widget.
 */
#include "privacy/IdleLock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

using dayvell::IdleLock;
using dayvell::LockAfterMinutes;
using namespace std::chrono_literals;

namespace {

TEST(IdleLockAfterMinutesTest, ReadFromDvIniWithTenAsTheDefault)
{
    struct Case {
        const char* content;  // nullptr: no DV.INI
        int minutes;
    };
    // Section and key names match in any case and spaces around the value are ignored; negative or
    // non-numeric values fall back to 10, and 999999 is capped at 24 * 60 = 1440.
    const Case cases[] = {
        {nullptr, 10},
        {"[Security]\nPassword=\n", 10},
        {"[Security]\nLockAfterMinutes=3\n", 3},
        {"[security]\nlockafterminutes = 0 \n", 0},
        {"[Security]\nLockAfterMinutes=-4\n", 10},
        {"[Security]\nLockAfterMinutes=soon\n", 10},
        {"[Security]\nLockAfterMinutes=999999\n", 24 * 60},
        {"[Other]\nLockAfterMinutes=3\n", 10},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        if (c.content) {
            QFile ini(folder.filePath("DV.INI"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.content);
        }
        EXPECT_EQ(LockAfterMinutes(folder.path()), c.minutes) << (c.content ? c.content : "no file");
    }
}

TEST(IdleLockTest, SignalsOnceAfterTheTimeWithoutUse)
{
    IdleLock lock(50ms);
    QSignalSpy idle(&lock, &IdleLock::idle);
    ASSERT_TRUE(idle.wait(5000));
    // Once idle has been sent, remaining is false until input starts the count again.
    EXPECT_FALSE(lock.remaining()) << "once, until the next use";
}

TEST(IdleLockTest, AUseInAnyWindowStartsTheCountAgain)
{
    IdleLock lock(50ms);
    QSignalSpy idle(&lock, &IdleLock::idle);
    ASSERT_TRUE(idle.wait(5000));
    QWidget window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // The window is unrelated to the lock, so the lock must see input sent to any widget.
    QCoreApplication::sendEvent(&window, &press);
    ASSERT_TRUE(lock.remaining());
    ASSERT_TRUE(idle.wait(5000));
    EXPECT_EQ(idle.size(), 2);
}

TEST(IdleLockTest, ZeroNeverLocks)
{
    // A zero time never starts counting, not even after input.
    IdleLock lock(0ms);
    EXPECT_FALSE(lock.remaining());
    QWidget window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_FALSE(lock.remaining());
}

}  // namespace
