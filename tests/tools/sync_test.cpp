/*
 * Tests the sync command by letting two diary folders in one temporary folder act as two computers
 * that exchange entries through a shared folder. Joining writes a sync section into the diary
 * settings. A plain sync then exchanges with the folder that was joined before. Tests join each
 * side in turn and sync again as needed, then compare the stored texts of both diaries. Other
 * tests check that imports travel too, that encrypted diaries leave no readable text in the shared
 * folder, and that misuse gets status 2 with a message.
 */
#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

#include <cstdlib>

using namespace dayvell::tools::testing;
using ::testing::HasSubstr;

namespace {

// Two diaries of one user on one machine stand for two computers: each diary
// folder has its own computer id in the state folder.
class SyncToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(shared());
        // Points the state folder into the temporary folder, so the per-diary computer ids are
        // kept apart from the real user state and from other tests.
        setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
    }
    // The variable is removed again, so it cannot leak into tests that run later in the same
    // process.
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }

    std::filesystem::path shared() const { return folder.path() / "shared"; }
    std::filesystem::path laptop() const { return folder.path() / "laptop"; }

    ToolRun onLaptop(std::vector<std::string> arguments)
    {
        arguments.push_back("--diary");
        arguments.push_back(laptop().string());
        // Every laptop run names its diary folder explicitly with the appended option.
        return run(arguments, false);
    }

    // Reads the laptop's entries by swapping its folder into the place of the default diary. The
    // desk diary is moved aside first, because renaming onto an existing folder would fail. Both
    // renames are undone in reverse order before returning.
    std::map<QDate, std::string> laptopTexts(const std::string& diaryPassword = {})
    {
        const auto desk = folder.path() / "diary";
        std::filesystem::rename(desk, folder.path() / "desk-aside");
        std::filesystem::rename(laptop(), desk);
        auto texts = storedTexts(diaryPassword);
        std::filesystem::rename(desk, laptop());
        std::filesystem::rename(folder.path() / "desk-aside", desk);
        return texts;
    }
};

}  // namespace

TEST_F(SyncToolTest, JoiningWithEntriesOnBothSidesEndsWithEveryEntryOnBoth)
{
    writeDiary({{QDate(2024, 1, 1), "desk only"}, {QDate(2024, 1, 2), "desk words"}});
    writeDiaryIn(laptop(), {{QDate(2024, 1, 2), "laptop words"}, {QDate(2024, 1, 3), "laptop only"}});
    ToolRun result = run({"sync", "--join", shared().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("now exchanges through"));
    EXPECT_THAT(readBytes(diary() / "DV.INI"), HasSubstr("[Sync]"));
    // The laptop joins second and reports two computers, which shows the desk's join left its mark
    // in the shared folder.
    result = onLaptop({"sync", "--join", shared().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("2 computers"));
    // The desk must sync once more to pull in what the laptop brought when it joined; only then do
    // the two diaries agree.
    result = run({"sync"});
    ASSERT_EQ(result.status, 0) << result.err;

    const auto desk = storedTexts();
    EXPECT_EQ(desk, laptopTexts());
    ASSERT_EQ(desk.size(), 3u);
    EXPECT_EQ(desk.at(QDate(2024, 1, 1)), "desk only");
    EXPECT_EQ(desk.at(QDate(2024, 1, 3)), "laptop only");
    // The date written on both sides keeps both texts in one entry, together with a note that it
    // was also written on the other computer.
    EXPECT_THAT(desk.at(QDate(2024, 1, 2)), HasSubstr("desk words"));
    EXPECT_THAT(desk.at(QDate(2024, 1, 2)), HasSubstr("laptop words"));
    EXPECT_THAT(desk.at(QDate(2024, 1, 2)), HasSubstr("Also written on"));
}

TEST_F(SyncToolTest, AnImportIsRecordedSoThatTheOtherComputerFollows)
{
    writeDiary({{QDate(2024, 2, 1), "first"}});
    writeDiaryIn(laptop(), {});
    ASSERT_EQ(run({"sync", "--join", shared().string()}).status, 0);
    ASSERT_EQ(onLaptop({"sync", "--join", shared().string()}).status, 0);
    const auto source = folder.path() / "import";
    std::filesystem::create_directories(source);
    writeBytes(source / "2024-02-02.txt", "imported words");
    ToolRun result = run({"import", source.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // An import on the desk is written to the shared folder, so the laptop gets it with a plain
    // sync and without importing anything itself.
    EXPECT_THAT(result.out, HasSubstr("recorded in the sync folder"));
    ASSERT_EQ(onLaptop({"sync"}).status, 0);
    EXPECT_EQ(laptopTexts().at(QDate(2024, 2, 2)), "imported words");
}

TEST_F(SyncToolTest, AnEncryptedDiaryLeavesNoPlainTextInTheSyncFolder)
{
    writeDiary({{QDate(2024, 3, 1), "hollyhock secret"}}, "tulip");
    writeDiaryIn(laptop(), {}, "tulip");
    password = "tulip";
    ASSERT_EQ(run({"sync", "--join", shared().string()}).status, 0);
    ASSERT_EQ(onLaptop({"sync", "--join", shared().string()}).status, 0);
    EXPECT_EQ(laptopTexts("tulip").at(QDate(2024, 3, 1)), "hollyhock secret");
    // Every file directly in the shared folder is searched for a word of the secret entry, and
    // must not contain it.
    for (const auto& file : std::filesystem::directory_iterator(shared()))
        EXPECT_EQ(readBytes(file.path()).find("hollyhock"), std::string::npos) << file.path();

    // A computer with another password applies nothing and says why.
    std::filesystem::remove_all(laptop());
    writeDiaryIn(laptop(), {}, "rose");
    password = "rose";
    const ToolRun wrong = onLaptop({"sync", "--join", shared().string()});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_THAT(wrong.err, HasSubstr("another password"));
    // The laptop diary stays empty, so nothing from the other password's entries was applied.
    EXPECT_TRUE(laptopTexts("rose").empty());
}

TEST_F(SyncToolTest, WrongTurnsGetAClearMessage)
{
    writeDiary({{QDate(2024, 4, 1), "x"}});
    ToolRun result = run({"sync"});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("no sync folder is set"));
    result = run({"sync", "--join", (folder.path() / "missing").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("no such folder"));

    // The diary folder inside a folder a sync service keeps alike is warned about.
    writeBytes(diary() / "DAYVELL.sync-conflict-20240401-101010-ABCDEF.DBF", "x");
    result = run({"sync", "--join", shared().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // The join still succeeds with status 0; the conflict copy found in the diary folder only adds
    // a warning on standard error.
    EXPECT_THAT(result.err, HasSubstr("conflict copy"));
}
