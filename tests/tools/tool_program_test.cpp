/*
 * Runs the built command-line tool as a child process and checks what it prints when started from
 * a bare session with no runtime folder, display or diary home set. runTool starts the binary with
 * a given environment, waits, and collects the exit code and both output streams as UTF-8 text.
 * bareSession removes the four variables from the current environment so every test starts from
 * the same minimal state, and a test adds back only what it needs.
 */
#include "support/TemporaryFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

ProgramRun runTool(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(DAYVELL_TOOL_PATH), arguments);
    // The wait is capped at sixty seconds, and the result is read whether or not the tool finished
    // by then.
    tool.waitForFinished(60000);
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// The session a command line may come from: no runtime folder, no display.
QProcessEnvironment bareSession()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DAYVELL_HOME is removed as well, so only a test that inserts it again sees one.
    for (const char* name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "DAYVELL_HOME"})
        environment.remove(QLatin1String(name));
    return environment;
}

TEST(ToolProgramTest, PrintsOnlyItsOwnLinesWithoutARuntimeFolder)
{
    dayvell::testing::TemporaryFolder empty;
    const ProgramRun run = runTool({"check", "--diary", QString::fromStdString(empty.path().string())}, bareSession());
    // Status 2 for a folder holding no diary, and standard error must hold exactly one non-empty
    // line, so nothing besides the tool's own message may appear there.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("dayvell-tool check: No diary in "))) << run.err.toStdString();
}

TEST(ToolProgramTest, HelpNamesTheDiaryFolderOfThisRun)
{
    dayvell::testing::TemporaryFolder home;
    QProcessEnvironment environment = bareSession();
    environment.insert(QStringLiteral("DAYVELL_HOME"), QString::fromStdString(home.path().string()));
    const ProgramRun run = runTool({"--help"}, environment);
    EXPECT_EQ(run.status, 0);
    // Help must both name the variable and show the folder it resolved to for this run.
    EXPECT_TRUE(run.out.contains(QStringLiteral("$DAYVELL_HOME"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Without --diary this run uses ") +
                                 QString::fromStdString(home.path().string())))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

}  // namespace
