/*
 * Checks that BackupAtExit copies the diary's table files into a day-named folder at the end of a
 * run that changed them, and leaves no copy otherwise. Each test goes through runProgram, which
 * opens a DiaryStorage under a FixedClock, calls noteStart, may save one entry, and then calls
 * finish with a callback that flushes the table and returns true. The reports and notices vectors
 * collect what the two callbacks passed to BackupAtExit say. copies() lists the backup folder
 * newest first, so the expected lists can be written in order.
 */
#include "app/BackupAtExit.h"

#include "store/backup/BackupManifest.h"
#include "store/backup/BackupRotation.h"

#include "store/DiaryStorage.h"
#include "store/engine/TableTestSupport.h"
#include "support/FixedClock.h"
#include "support/TemporaryFolder.h"

#include <QLocale>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using dayvell::BackupAtExit;
using dayvell::DiaryStorage;
using dayvell::engine::testing::folderImage;
using dayvell::engine::testing::readBytes;
using dayvell::engine::testing::writeBytes;
using dayvell::testing::TemporaryFolder;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class BackupAtExitTest : public ::testing::Test {
protected:
    QString programFolder() const { return QString::fromStdString(folder.path().string()); }

    // One run of the program on `day`: the table open from start to end, with
    // an entry saved when `save`.
    void runProgram(const QDate& day, bool save)
    {
        // The same fixed clock feeds the table's timeSource and BackupAtExit, so the saved entry
        // and the copy folder name, such as "2024-05-06", come from one day.
        const dayvell::testing::FixedClock clock(day);
        dayvell::engine::TableOptions options;
        options.timeSource = &clock;
        DiaryStorage storage(programFolder(), options);
        ASSERT_TRUE(storage.OpenDiaryFile());
        BackupAtExit backup(
            programFolder(), clock, [this](const QString& message) { reports.push_back(message.toStdString()); },
            [this](const QString& notice) { notices.push_back(notice.toStdString()); });
        // noteStart comes after the table is open and before any save;
        // ARunThatChangedNothingMakesNoCopy shows that a run with no save between here and finish
        // makes no copy.
        backup.noteStart();
        if (save) {
            storage.SetDiaryDate(day);
            storage.FindDateRecord();
            storage.SaveRichText("{\\rtf1 entry of " + day.toString(Qt::ISODate).toUtf8() + "\\par}", false);
        }
        // The flush puts the run's writes on disk before anything is copied; returning true tells
        // finish the table was held, and NoCopyIsMadeWithoutTheTablesLock passes false instead.
        backup.finish([&] {
            storage.DiaryTable().flush();
            return true;
        });
    }

    std::vector<std::string> copies() const
    {
        std::vector<std::string> names;
        // With no Backups folder, as when nothing was copied or the folder setting points
        // elsewhere, the list is empty rather than an error.
        if (!std::filesystem::exists(folder.path() / "Backups"))
            return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "Backups"))
            names.push_back(entry.path().filename().string());
        // A reverse sort puts ISO dates newest first, and "2024-05-07 rolled back" comes before
        // "2024-05-06" because '7' sorts after '6'.
        std::sort(names.rbegin(), names.rend());
        return names;
    }

    TemporaryFolder folder;
    std::vector<std::string> reports;
    std::vector<std::string> notices;
};

}  // namespace

TEST_F(BackupAtExitTest, ARunThatChangedNothingMakesNoCopy)
{
    runProgram(QDate(2024, 5, 6), true);
    // Removing the first run's copy leaves only what the second run makes, so the IsEmpty check
    // below judges that run alone.
    std::filesystem::remove_all(folder.path() / "Backups");
    runProgram(QDate(2024, 5, 7), false);
    EXPECT_THAT(copies(), IsEmpty());
}

TEST_F(BackupAtExitTest, TheCopyIsTheDiaryAsTheRunLeftIt)
{
    runProgram(QDate(2024, 5, 6), true);
    std::map<std::string, std::string> expected;
    for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX"})
        expected[name] = readBytes(folder.path() / name);
    auto copied = folderImage(folder.path() / "Backups" / "2024-05-06");
    // erase returns 1 only when the manifest was there; without it, the copy must hold exactly the
    // three table files, byte for byte.
    EXPECT_TRUE(copied.erase(dayvell::backup::kManifestName)) << "the copy is marked as ours";
    EXPECT_EQ(copied, expected);
    // The copy opens as a diary, its index current.
    DiaryStorage copy(QString::fromStdString((folder.path() / "Backups" / "2024-05-06").string()));
    ASSERT_TRUE(copy.OpenDiaryFile());
    copy.SetDiaryDate(QDate(2024, 5, 6));
    copy.FindDateRecord();
    EXPECT_THAT(copy.LoadRichText().toStdString(), HasSubstr("entry of 2024-05-06"));
    EXPECT_THAT(reports, IsEmpty());
}

// What an undone rewrite set aside leaves the diary folder at the exit of a
// run, also one that changed nothing, for a copy of its own.
TEST_F(BackupAtExitTest, FilesSetAsideByAnUndoneRewriteMoveIntoACopyOfTheirOwn)
{
    runProgram(QDate(2024, 5, 6), true);
    // The file stands for a leftover set aside by an undone rewrite; the next run saves nothing,
    // yet it must move the file into "2024-05-07 rolled back" and keep the 05-06 copy.
    writeBytes(folder.path() / "DAYVELL.DBF.new.damaged", "a table cut short");
    runProgram(QDate(2024, 5, 7), false);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "DAYVELL.DBF.new.damaged"));
    EXPECT_EQ(readBytes(folder.path() / "Backups" / "2024-05-07 rolled back" / "DAYVELL.DBF"), "a table cut short");
    EXPECT_THAT(copies(), ::testing::ElementsAre("2024-05-07 rolled back", "2024-05-06"));
    EXPECT_THAT(reports, IsEmpty());
}

// Automatic copies should surprise nobody: the first one says where they go and what room they take.
TEST_F(BackupAtExitTest, TheFirstCopySaysOnceWhereTheCopiesGoAndTheirRoom)
{
    // This run saves nothing, so nothing is copied and nothing is told; the next run on the same
    // day saves and makes the first copy.
    runProgram(QDate(2024, 5, 6), false);
    EXPECT_THAT(notices, IsEmpty()) << "no copy, nothing to tell";
    runProgram(QDate(2024, 5, 6), true);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_THAT(notices[0], HasSubstr("in " + (folder.path() / "Backups").string() + "."));
    EXPECT_THAT(notices[0], HasSubstr("at most 23 copies"));
    // The sizes are read after the run, so they are the files as copied; their sum, formatted by
    // the default QLocale, must appear in the notice.
    const auto size = std::filesystem::file_size(folder.path() / "DAYVELL.DBF") +
                      std::filesystem::file_size(folder.path() / "DAYVELL.FPT") +
                      std::filesystem::file_size(folder.path() / "DAYVELL.CDX");
    EXPECT_THAT(notices[0], HasSubstr("a copy takes " + QLocale().formattedDataSize(qint64(size)).toStdString()));
    // Two more runs that save, one on the same day and one the next, must add no second notice.
    for (const QDate& later : {QDate(2024, 5, 6), QDate(2024, 5, 7)})
        runProgram(later, true);
    EXPECT_EQ(notices.size(), 1u) << "said once";
    EXPECT_THAT(reports, IsEmpty());
}

TEST_F(BackupAtExitTest, SimulatedDaysKeepTheCopiesTheRuleNames)
{
    // Daily runs from 2024-01-01 (a Monday) to 2024-03-31, with a run that saved nothing on 03-30.
    for (QDate day(2024, 1, 1); day <= QDate(2024, 3, 31); day = day.addDays(1))
        runProgram(day, day != QDate(2024, 3, 30));
    // Expected, given 2024-01-01 is a Monday: 03-30 is missing because that run saved nothing;
    // 03-24 is both among the newest seven and a Sunday; the weekly copies step back by seven days
    // from 03-17 to 02-25; 01-28 is January's last Sunday.
    EXPECT_THAT(copies(), ElementsAreArray({
                              // the newest seven copies
                              "2024-03-31",
                              "2024-03-29",
                              "2024-03-28",
                              "2024-03-27",
                              "2024-03-26",
                              "2024-03-25",
                              "2024-03-24",
                              // the newest of four more weeks
                              "2024-03-17",
                              "2024-03-10",
                              "2024-03-03",
                              "2024-02-25",
                              // the newest copy left of the month before: January's last
                              // week copy, as the end of January went in the weekly rotation
                              "2024-01-28",
                          }));
    EXPECT_THAT(reports, IsEmpty());
}

TEST_F(BackupAtExitTest, AFolderThatCannotBeWrittenIsReportedOnceAndTheDiaryIsUntouched)
{
    runProgram(QDate(2024, 5, 6), true);
    writeBytes(folder.path() / "not a folder", "a file");
    // The Backup Folder setting names a regular file, so the copy cannot be made there, while the
    // run itself still saves its entry.
    writeBytes(folder.path() / "DV.INI",
               "[Security]\r\nPassword=\r\n[Backup]\r\nFolder=" + (folder.path() / "not a folder").string() + "\r\n");
    const auto iniBefore = readBytes(folder.path() / "DV.INI");
    runProgram(QDate(2024, 5, 7), true);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0], HasSubstr("The diary could not be copied to"));
    // The one notice is from the first run's copy; the failed copy adds none.
    EXPECT_EQ(notices.size(), 1u) << "only the copy made is told";
    // A failed copy must not rewrite DV.INI, for example by dropping or resetting the folder
    // setting.
    EXPECT_EQ(readBytes(folder.path() / "DV.INI"), iniBefore);
    // Reopening the diary and finding 05-07 shows the failed copy did not undo or block the run's
    // save.
    DiaryStorage diary(programFolder());
    ASSERT_TRUE(diary.OpenDiaryFile());
    diary.SetDiaryDate(QDate(2024, 5, 7));
    diary.FindDateRecord();
    EXPECT_TRUE(diary.EntryFound());
}

TEST_F(BackupAtExitTest, TheFolderSettingMovesTheCopies)
{
    const auto elsewhere = folder.path() / "elsewhere";
    writeBytes(folder.path() / "DV.INI", "[Backup]\nFolder=" + elsewhere.string() + "\n");
    runProgram(QDate(2024, 5, 6), true);
    // backupPlaceOf resolves the setting against the program folder; the test only requires that
    // the copies land somewhere directly inside `elsewhere`.
    const auto place = dayvell::backup::backupPlaceOf(folder.path(), elsewhere);
    EXPECT_EQ(place.folder.parent_path(), elsewhere);
    EXPECT_TRUE(std::filesystem::exists(place.folder / "2024-05-06" / "DAYVELL.FPT"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Backups"));
}

// A run whose table never opened (another program held the diary) copies
// nothing, even when the files changed meanwhile.
TEST_F(BackupAtExitTest, NoCopyIsMadeWithoutTheTablesLock)
{
    runProgram(QDate(2024, 5, 6), true);
    std::filesystem::remove_all(folder.path() / "Backups");
    // No DiaryStorage is opened here, so this run never holds the table.
    const dayvell::testing::FixedClock clock(QDate(2024, 5, 7));
    BackupAtExit backup(
        programFolder(), clock, [this](const QString& message) { reports.push_back(message.toStdString()); },
        [this](const QString& notice) { notices.push_back(notice.toStdString()); });
    backup.noteStart();
    // Growing the memo file between noteStart and finish stands for a change made by another
    // program while this run waited.
    writeBytes(folder.path() / "DAYVELL.FPT", readBytes(folder.path() / "DAYVELL.FPT") + "half way");
    // finish gets a callback reporting no lock, so no copy is made and no failure is reported,
    // even though the files changed.
    backup.finish([] { return false; });
    EXPECT_THAT(copies(), IsEmpty());
    EXPECT_THAT(reports, IsEmpty());
}
