// The diary locking itself when left alone: the page saved, covered by the
// password panel, the keys dropped, and the password bringing it back.

#include "PasswordScreenFixture.h"

#include "privacy/IdleLock.h"

using namespace dayvell;
using namespace dayvell::testing;

using DiaryLockTest = PasswordScreenTest;

namespace {

// Emitting the IdleLock's idle signal directly locks the window at once, without waiting out the
// configured minutes.
void leaveAlone(TMainScreen& window)
{
    auto* lock = window.findChild<IdleLock*>();
    ASSERT_NE(lock, nullptr);
    emit lock->idle();
}

}  // namespace

TEST_F(DiaryLockTest, LeftAloneTheDiarySavesThePageLocksAndOpensOnlyWithThePassword)
{
    makeLockedDiary();
    start();
    typeOnPanel(kPassword);
    expectOpen();
    type(" and more");
    const QString typed = pageText();

    leaveAlone(*window);
    expectHidden();
    EXPECT_EQ(pageText(), "") << "nothing of the entry stays on the covered page";
    EXPECT_FALSE(part<QWidget>(*window, "SaveButton")->isVisible());
    // This snapshot is taken after locking, so the wrong password attempt below can be shown to
    // write nothing.
    const Snapshot locked = snapshot();
    EXPECT_FALSE(locked.at("DAYVELL.FPT").contains("and more")) << "saved sealed";

    // A wrong password is reported once and leaves the panel covering the page.
    typeOnPanel("secret 1");
    EXPECT_EQ(informations, QStringList{kWrongPassword});
    expectHidden();
    EXPECT_EQ(snapshot(), locked);

    typeOnPanel(kPassword);
    expectOpen();
    EXPECT_EQ(pageText(), typed) << "the page was saved before locking";
}

TEST_F(DiaryLockTest, WithoutAPasswordOrWithZeroMinutesNothingLocks)
{
    start();
    writeEntries();
    leaveAlone(*window);
    expectOpen();
    EXPECT_EQ(pageText(), "Today's words");
    quit();

    QFile ini(folder.filePath("DV.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // LockAfterMinutes=0 is written alongside the password setup so that only the zero setting
    // decides whether the lock runs.
    ini.write("[Security]\nLockAfterMinutes=0\n");
    ini.close();
    start();
    auto* lock = window->findChild<IdleLock*>();
    ASSERT_NE(lock, nullptr);
    // remaining() being false means no countdown was started, so the zero setting never locks.
    EXPECT_FALSE(lock->remaining()) << "0 is never";
}
