/*
 * Checks that the command-line tool refuses every command while the program holds the diary open,
 * leaving the folder unchanged, that each command describes itself under --help, and that no
 * command, an unknown command or a missing diary folder gives status 2.
 */
#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

using namespace dayvell::tools::testing;
using ::testing::HasSubstr;

class RefusalTest : public ToolTest {};

// While the program has the diary open, every command refuses and changes nothing.
TEST_F(RefusalTest, EveryCommandRefusesADiaryInUse)
{
    writeDiary({{QDate(2001, 3, 5), "kept"}});
    const auto base = folder.path();
    // The file to import sits outside the diary folder, so it has no part in the folder images
    // compared below.
    writeBytes(base / "2001-03-06.txt", "new");
    // The program's storage keeps the diary open for the rest of the test, while every command
    // runs.
    dayvell::DiaryStorage program(QString::fromStdString(diary().string()));
    ASSERT_TRUE(program.OpenDiaryFile());
    // Taken after the open, so any difference at the end comes only from the commands.
    const auto before = dayvell::engine::testing::folderImage(diary());

    const std::vector<std::vector<std::string>> commands = {
        {"check"},
        {"export", "--to", (base / "out").string()},
        {"import", (base / "2001-03-06.txt").string()},
        {"repair"},
        {"backup"},
        {"restore", (base / "somewhere").string()},
    };
    for (const auto& command : commands) {
        const ToolRun result = run(command);
        EXPECT_EQ(result.status, 2) << command[0];
        EXPECT_THAT(result.err, HasSubstr("The diary is open in Dayvell; close it first")) << command[0];
    }
    EXPECT_EQ(dayvell::engine::testing::folderImage(diary()), before);
}

TEST_F(RefusalTest, EveryCommandDescribesItself)
{
    const ToolRun overview = run({"--help"}, false);
    EXPECT_EQ(overview.status, 0);
    for (const char* command : {"check", "export", "import", "repair", "backup", "restore"}) {
        EXPECT_THAT(overview.out, HasSubstr(command));
        const ToolRun help = run({command, "--help"}, false);
        EXPECT_EQ(help.status, 0);
        EXPECT_THAT(help.out, HasSubstr(std::string("Usage: dayvell-tool ") + command));
    }
    // Status 2 serves both for refusals and for a missing or unknown command.
    EXPECT_EQ(run({}, false).status, 2);
    EXPECT_EQ(run({"frobnicate"}, false).status, 2);
}

TEST_F(RefusalTest, AMissingDiaryCannotRun)
{
    const ToolRun result = run({"check"});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("No diary folder"));
}
