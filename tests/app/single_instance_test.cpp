/*
 * Tests for dayvell::IsAlreadyRunning, which reports whether another copy already holds a named
 * marker in the folder that XDG_RUNTIME_DIR names. Probe processes built from PROBE_PATH are
 * started with that variable pointed at the fixture's temporary folder, and each answers with one
 * line, "first" or "running". The probes show that a second holder is refused, that the marker
 * goes with its holder even when that holder is killed, and that the real program holds the marker
 * while it runs. Other tests call the function directly in this process.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Each test uses a fresh runtime folder, so nothing else holds its marker.
class SingleInstanceTest : public ::testing::Test {
protected:
    // Its path becomes XDG_RUNTIME_DIR for the probes and for the direct calls, so markers from
    // other tests or runs are never seen.
    QTemporaryDir runtimeFolder;

    // Copies the whole system environment and overrides only XDG_RUNTIME_DIR, so every probe in a
    // test looks in the same place. A failed ASSERT here ends only this helper, and the calling
    // test carries on.
    void startProbe(QProcess& probe, const QString& marker)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder.path());
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(PROBE_PATH), {marker});
        ASSERT_TRUE(probe.waitForStarted(10000));
    }

    // If nothing arrives within ten seconds, readLine gives an empty line, and the comparison then
    // fails instead of hanging.
    QString answerOf(QProcess& probe)
    {
        probe.waitForReadyRead(10000);
        return QString::fromLatin1(probe.readLine()).trimmed();
    }
};

}  // namespace

TEST_F(SingleInstanceTest, SecondCopyIsRefusedAndTheMarkerDiesWithTheFirst)
{
    QProcess first;
    startProbe(first, "SemaphoreName");
    ASSERT_EQ(answerOf(first), "first");

    QProcess second;
    startProbe(second, "SemaphoreName");
    EXPECT_EQ(answerOf(second), "running");
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Killed without any chance to clean up, the first copy still frees it.
    first.kill();
    // Waits until the kill has finished, so the third probe runs only after the first process is
    // gone.
    ASSERT_TRUE(first.waitForFinished(10000));
    QProcess third;
    startProbe(third, "SemaphoreName");
    EXPECT_EQ(answerOf(third), "first");
    third.kill();
    third.waitForFinished(10000);
}

TEST_F(SingleInstanceTest, TheHoldingProcessItselfIsToldThatACopyRuns)
{
    // IsAlreadyRunning reads this process's own environment, so the variable is set here rather
    // than on a child.
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());
    // Markers taken in this process stay held, so a fresh name keeps the result free of earlier
    // calls.
    const QString marker = QUuid::createUuid().toString(QUuid::Id128);
    EXPECT_FALSE(dayvell::IsAlreadyRunning(marker));
    // The same process asking again is refused too, because holding the marker is not tied to who
    // asks.
    EXPECT_TRUE(dayvell::IsAlreadyRunning(marker));
    EXPECT_FALSE(dayvell::IsAlreadyRunning(marker + "-other"));
}

TEST_F(SingleInstanceTest, AnUnusableMarkerPlaceCountsAsNoOtherCopy)
{
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());
    // A name that points into a missing subfolder cannot become a marker, and it yields false.
    EXPECT_FALSE(dayvell::IsAlreadyRunning("no-such-folder/SemaphoreName"));
}

TEST_F(SingleInstanceTest, TheProgramHoldsTheMarkerWhileItRuns)
{
    // A copy of the program in a folder of its own keeps its diary there.
    QTemporaryDir programFolder;
    const QString program = programFolder.filePath("dayvell");
    ASSERT_TRUE(QFile::copy(QStringLiteral(DAYVELL_PATH), program));
    QProcess diary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    diary.setProcessEnvironment(environment);
    diary.start(program, {});
    ASSERT_TRUE(diary.waitForStarted(10000));

    // A loaded machine may take many seconds to start the program: wait by the clock, not by tries.
    const QDeadlineTimer startedInTime(60000);
    QString answer;
    // A probe that answers "first" has beaten the program to the marker. It is killed before the
    // next try so that it does not keep the program out.
    while (answer != "running" && !startedInTime.hasExpired()) {
        QProcess probe;
        startProbe(probe, "SemaphoreName");
        answer = answerOf(probe);
        if (answer == "first") {
            probe.kill();
            probe.waitForFinished(10000);
            QThread::msleep(100);
        }
    }
    EXPECT_EQ(answer, "running");
    EXPECT_EQ(diary.state(), QProcess::Running);
    const QDeadlineTimer createdInTime(60000);
    // The diary file may appear some time after the marker is taken, so this polls until the
    // deadline.
    while (!QFile::exists(programFolder.filePath("DAYVELL.DBF")) && !createdInTime.hasExpired())
        QThread::msleep(100);
    EXPECT_TRUE(QFile::exists(programFolder.filePath("DAYVELL.DBF"))) << "the diary lives beside the program";

    diary.kill();
    ASSERT_TRUE(diary.waitForFinished(10000));
    QProcess after;
    startProbe(after, "SemaphoreName");
    EXPECT_EQ(answerOf(after), "first");
    after.kill();
    after.waitForFinished(10000);
}
