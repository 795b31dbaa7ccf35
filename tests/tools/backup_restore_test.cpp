#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

using namespace dayvell::tools::testing;
using dayvell::engine::testing::folderImage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;

namespace {

class BackupRestoreTest : public ToolTest {
protected:
    std::filesystem::path todaysCopy() const { return diary() / "Backups" / "2024-05-06"; }

    void addEntry(const QDate& date, const std::string& text, const std::string& diaryPassword = {})
    {
        dayvell::DiaryStorage storage(
            QString::fromStdString(diary().string()), [] { return QDate(2020, 1, 1); }, quickTables());
        ASSERT_TRUE(storage.OpenDiaryFile());
        storage.setPassword(QString::fromStdString(diaryPassword));
        storage.SetDiaryDate(date);
        storage.FindDateRecord();
        storage.SaveRichText(rtfOf(text), false);
    }

    std::map<std::string, std::string> diaryFiles() const
    {
        std::map<std::string, std::string> image;
        for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX", "DV.INI"}) {
            if (std::filesystem::exists(diary() / name))
                image[name] = readBytes(diary() / name);
        }
        return image;
    }
};

}  // namespace

TEST_F(BackupRestoreTest, BackupGoesWhereItIsToldOrToTheDiarysBackups)
{
    writeDiary({{QDate(2001, 3, 5), "kept"}});
    ToolRun result = run({"backup"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(folderImage(todaysCopy()), diaryFiles());

    const auto elsewhere = folder.path() / "other disk";
    result = run({"backup", "--to", elsewhere.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(folderImage(elsewhere / "2024-05-06"), diaryFiles());

    const auto configured = folder.path() / "configured";
    writeBytes(diary() / "DV.INI", "[Security]\r\nPassword=\r\n[Backup]\r\nFolder=" + configured.string() + "\r\n");
    result = run({"backup"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(folderImage(configured / "2024-05-06"), diaryFiles());
}

TEST_F(BackupRestoreTest, RestorePutsAnOlderCopyBackAndSetsTheCurrentFilesAside)
{
    writeDiary({{QDate(2001, 3, 5), "old"}});
    ASSERT_EQ(run({"backup"}).status, 0);
    addEntry(QDate(2001, 3, 5), "changed");
    addEntry(QDate(2001, 3, 6), "added");
    const auto current = diaryFiles();

    const ToolRun result = run({"restore", todaysCopy().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(storedTexts(), ElementsAre(Pair(QDate(2001, 3, 5), "old")));
    EXPECT_EQ(folderImage(diary() / "Backups" / "before-restore-20240506-143015"), current);
    EXPECT_EQ(run({"check"}).status, 0);
}

TEST_F(BackupRestoreTest, ADamagedCopyIsRefusedUnlessForced)
{
    writeDiary({{QDate(2001, 3, 5), "old"}, {QDate(2001, 3, 6), "also old"}});
    ASSERT_EQ(run({"backup"}).status, 0);
    addEntry(QDate(2001, 3, 7), "newer");
    std::filesystem::resize_file(todaysCopy() / "DAYVELL.FPT", 600);
    const auto current = diaryFiles();

    ToolRun result = run({"restore", todaysCopy().string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("the copy is damaged; nothing was changed"));
    EXPECT_THAT(result.out, HasSubstr("DAYVELL.FPT, 2001-03-06: memo block"));
    EXPECT_EQ(diaryFiles(), current);

    result = run({"restore", todaysCopy().string(), "--force"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readBytes(diary() / "DAYVELL.FPT").size(), 600u);
    EXPECT_EQ(run({"check"}).status, 1);
}

TEST_F(BackupRestoreTest, AnEncryptedDiarysCopyStaysEncrypted)
{
    writeDiary({{QDate(2001, 3, 5), "private matter"}}, "pass");
    ASSERT_EQ(run({"backup"}).status, 0);
    for (const auto& [name, bytes] : folderImage(todaysCopy()))
        EXPECT_THAT(bytes, Not(HasSubstr("private matter"))) << name;
    EXPECT_EQ(folderImage(todaysCopy()), diaryFiles());

    addEntry(QDate(2001, 3, 6), "later", "pass");
    password = "wrong";
    EXPECT_EQ(run({"restore", todaysCopy().string()}).status, 2);
    password = "pass";
    ASSERT_EQ(run({"restore", todaysCopy().string()}).status, 0);
    EXPECT_THAT(storedTexts("pass"), ElementsAre(Pair(QDate(2001, 3, 5), "private matter")));
}
