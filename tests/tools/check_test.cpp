#include "privacy/PasswordPreferences.h"
#include "store/DiaryLeftovers.h"
#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

using namespace dayvell::tools::testing;
using ::testing::HasSubstr;

namespace {

// Writes a file, making the folders it needs.
void putFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    writeBytes(file, bytes);
}

}  // namespace

class CheckTest : public ToolTest {};

TEST_F(CheckTest, ReportsASoundDiary)
{
    writeDiary({{QDate(2001, 3, 5), "first"}, {QDate(1999, 12, 31), "older"}, {QDate(2003, 1, 1), "last"}});
    const ToolRun result = run({"check"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("Entries: 3, from 1999-12-31 to 2003-01-01"));
    EXPECT_THAT(result.out, HasSubstr("Encrypted: no"));
    EXPECT_THAT(result.out, HasSubstr("No problems found."));
}

// What killed runs left (a work copy, staged restore files, an export's
// decrypted text) goes at the next run, and check names it.
TEST_F(CheckTest, LeftoversOfKilledRunsAreRemovedAndNamed)
{
    writeDiary({{QDate(2001, 3, 5), "first"}});
    const auto work = diary() / ".dayvell-work.a1B2c3";
    const auto restore = diary() / ".dayvell-restore.Zz9yY8";
    putFile(work / "DAYVELL.DBF", "a whole copy of the table");
    putFile(restore / "DV.INI", "staged");
    // An export killed half way: its staging folder, noted in the diary folder.
    const auto exportTo = folder.path() / "export";
    dayvell::DiaryLeftovers(diary()).noteOutput(exportTo / ".dayvell-writing");
    const auto staged = exportTo / ".dayvell-writing.Qw3rTy";
    putFile(staged / "2001-03-05.txt", "first");
    // Look-alikes that are not ours stay.
    const std::vector<std::filesystem::path> strangers{
        diary() / ".dayvell-work-notes" / "mine.txt",
        exportTo / ".dayvell-writing.longer-name" / "mine.txt",
        exportTo / "2001-03-05.txt",
    };
    for (const auto& stranger : strangers)
        putFile(stranger, "mine");

    ToolRun result = run({"check"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    for (const auto& leftover : {work, restore, staged}) {
        EXPECT_THAT(result.out, HasSubstr("Removed what an interrupted run left: " + leftover.string()));
        EXPECT_FALSE(std::filesystem::exists(leftover)) << leftover;
    }
    for (const auto& stranger : strangers)
        EXPECT_EQ(readBytes(stranger), "mine") << stranger;
    EXPECT_FALSE(std::filesystem::exists(diary() / dayvell::DiaryLeftovers::kOutputListName));

    result = run({"check"});
    EXPECT_THAT(result.out, ::testing::Not(HasSubstr("interrupted run")));
}

// An export notes where it stages and takes the note back when it ends.
TEST_F(CheckTest, AFinishedExportLeavesNoNote)
{
    writeDiary({{QDate(2001, 3, 5), "first"}});
    ASSERT_EQ(run({"export", "--to", (folder.path() / "out").string()}).status, 0);
    ASSERT_NE(run({"export", "--to", (folder.path() / "out").string()}).status, 0) << "the files exist";
    EXPECT_FALSE(std::filesystem::exists(diary() / dayvell::DiaryLeftovers::kOutputListName));
    EXPECT_EQ(std::filesystem::directory_iterator(folder.path() / "out")->path().filename(), "2001-03-05.txt");
}

// A plain diary guarded only by DV.INI's password loses the guard with the
// file: check says so and names the copy that holds it; a password cleared
// on purpose (DV.INI says none) is no loss.
TEST_F(CheckTest, APasswordLostWithDvIniIsNamedWithTheCopyThatHoldsIt)
{
    writeDiary({{QDate(2001, 3, 5), "first"}});
    const dayvell::engine::MemoCipher::KeyDerivationCost cost = quickTables().keyCost;
    dayvell::PasswordPreferences(QString::fromStdString(diary().string()))
        .SavePreferences("pass", {cost.opsLimit, cost.memLimit});
    ASSERT_EQ(run({"backup"}).status, 0);
    const std::string kept = readBytes(diary() / "DV.INI");

    std::filesystem::remove(diary() / "DV.INI");
    ToolRun result = run({"check"});
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_THAT(result.out, HasSubstr("DV.INI: missing or cannot be read, so the diary"));
    EXPECT_THAT(result.out, HasSubstr((diary() / "Backups" / "2024-05-06").string()));

    dayvell::PasswordPreferences(QString::fromStdString(diary().string())).SavePreferences("", {});
    result = run({"check"});
    EXPECT_EQ(result.status, 0) << result.out;

    writeBytes(diary() / "DV.INI", kept);
    EXPECT_EQ(run({"check"}).status, 0);
}
