/*
 * Tests of the tool's backup, restore and check commands, each on a diary written by the program's
 * storage through `ToolTest`. Because the fixture's clock stands at 2024-05-06 14:30:15, the day's
 * copy lands in Backups/"2024-05-06" and the files a restore sets aside land in
 * "before-restore-20240506-143015". A copy is judged by comparing its files' bytes, manifest
 * excluded, with the diary's own files. The tests damage copies or diaries at the byte level and
 * check the exit status (0 whole, 1 damage found, 2 refused) along with the words in the output.
 */
#include "store/backup/BackupManifest.h"
#include "store/backup/BackupRotation.h"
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

    // Opens a storage of its own for each call, apart from the tool runs, and sets the password
    // before saving so that entries of an encrypted diary go in under it.
    void addEntry(const QDate& date, const std::string& text, const std::string& diaryPassword = {})
    {
        dayvell::DiaryStorage storage(QString::fromStdString(diary().string()), tables());
        ASSERT_TRUE(storage.OpenDiaryFile());
        storage.setPassword(QString::fromStdString(diaryPassword));
        storage.SetDiaryDate(date);
        storage.FindDateRecord();
        storage.SaveRichText(rtfOf(text), false);
    }

    // A copy's files, its manifest left out.
    static std::map<std::string, std::string> copiedFiles(const std::filesystem::path& copy)
    {
        // The manifest is dropped because the diary folder has none, so the rest of a copy can be
        // compared with `diaryFiles` as it stands.
        auto image = folderImage(copy);
        image.erase(dayvell::backup::kManifestName);
        return image;
    }

    std::map<std::string, std::string> diaryFiles() const
    {
        std::map<std::string, std::string> image;
        // Only these five names are taken, and absent ones are left out, so a diary without a user
        // dictionary compares equal to a copy without one.
        for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX", "DV.INI", "dayvellu.dct"}) {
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
    EXPECT_EQ(copiedFiles(todaysCopy()), diaryFiles());

    const auto elsewhere = folder.path() / "other disk";
    // With --to the dated folder goes straight into the given folder, with no Backups level
    // between.
    result = run({"backup", "--to", elsewhere.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(copiedFiles(elsewhere / "2024-05-06"), diaryFiles());

    const auto configured = folder.path() / "configured";
    // This replaces the whole DV.INI, including its security section, and the later comparison
    // includes the new file.
    writeBytes(diary() / "DV.INI", "[Security]\r\nPassword=\r\n[Backup]\r\nFolder=" + configured.string() + "\r\n");
    result = run({"backup"});
    ASSERT_EQ(result.status, 0) << result.err;
    // A folder other diaries may share holds this one's copies in a subfolder of its own.
    const auto place = dayvell::backup::backupPlaceOf(diary(), configured);
    // The copy's place is one subfolder down from the configured folder, as `backupPlaceOf`
    // derives it from the diary.
    EXPECT_EQ(place.folder.parent_path(), configured);
    EXPECT_EQ(copiedFiles(place.folder / "2024-05-06"), diaryFiles());
}

TEST_F(BackupRestoreTest, RestorePutsAnOlderCopyBackAndSetsTheCurrentFilesAside)
{
    writeDiary({{QDate(2001, 3, 5), "old"}});
    ASSERT_EQ(run({"backup"}).status, 0);
    addEntry(QDate(2001, 3, 5), "changed");
    addEntry(QDate(2001, 3, 6), "added");
    const auto current = diaryFiles();

    // Restoring puts back the copy's single entry; the entry added since is gone, and the files
    // that stood before the restore are kept under a name made from the fixed date and time.
    const ToolRun result = run({"restore", todaysCopy().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(storedTexts(), ElementsAre(Pair(QDate(2001, 3, 5), "old")));
    EXPECT_EQ(copiedFiles(diary() / "Backups" / "before-restore-20240506-143015"), current);
    EXPECT_EQ(run({"check"}).status, 0);
}

TEST_F(BackupRestoreTest, ADamagedCopyIsRefusedUnlessForced)
{
    writeDiary({{QDate(2001, 3, 5), "old"}, {QDate(2001, 3, 6), "also old"}});
    ASSERT_EQ(run({"backup"}).status, 0);
    addEntry(QDate(2001, 3, 7), "newer");
    // Cutting the memo file to 600 bytes makes it differ from what the copy's manifest records.
    std::filesystem::resize_file(todaysCopy() / "DAYVELL.FPT", 600);
    const auto current = diaryFiles();

    ToolRun result = run({"restore", todaysCopy().string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("the folder is not a whole backup copy; nothing was changed"));
    EXPECT_THAT(result.out, HasSubstr("DAYVELL.FPT holds 600 bytes instead of"));
    // A refused restore exits with status 2 and must leave every diary file as it was.
    EXPECT_EQ(diaryFiles(), current);

    // A folder without a manifest is no copy of ours, whatever it holds.
    std::filesystem::remove(todaysCopy() / dayvell::backup::kManifestName);
    result = run({"restore", todaysCopy().string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("nothing was changed"));
    EXPECT_THAT(result.out, HasSubstr("it has no manifest"));
    EXPECT_EQ(diaryFiles(), current);

    // --force restores the damaged copy anyway; check then exits with 1, because the 600-byte memo
    // file is now the diary's own.
    result = run({"restore", todaysCopy().string(), "--force"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readBytes(diary() / "DAYVELL.FPT").size(), 600u);
    EXPECT_EQ(run({"check"}).status, 1);
}

TEST_F(BackupRestoreTest, AnEncryptedDiarysCopyStaysEncrypted)
{
    writeDiary({{QDate(2001, 3, 5), "private matter"}}, "pass");
    ASSERT_EQ(run({"backup"}).status, 0);
    // Every file in the copy, the manifest included, is searched for the entry's plain text.
    for (const auto& [name, bytes] : folderImage(todaysCopy()))
        EXPECT_THAT(bytes, Not(HasSubstr("private matter"))) << name;
    EXPECT_EQ(copiedFiles(todaysCopy()), diaryFiles());

    addEntry(QDate(2001, 3, 6), "later", "pass");
    // A wrong password is refused with status 2 before anything is restored.
    password = "wrong";
    EXPECT_EQ(run({"restore", todaysCopy().string()}).status, 2);
    password = "pass";
    ASSERT_EQ(run({"restore", todaysCopy().string()}).status, 0);
    EXPECT_THAT(storedTexts("pass"), ElementsAre(Pair(QDate(2001, 3, 5), "private matter")));
}

// A folder that holds no diary yet is locked as one that does, from before
// the password is asked until the copy is in place: the program cannot start
// a diary there meanwhile. A restore that fails leaves the folder as it was.
TEST_F(BackupRestoreTest, RestoreIntoAFolderWithoutADiaryHoldsTheLockToo)
{
    writeDiary({{QDate(2001, 3, 5), "private matter"}}, "pass");
    ASSERT_EQ(run({"backup"}).status, 0);
    const auto copy = folder.path() / "copy";
    std::filesystem::rename(todaysCopy(), copy);
    std::filesystem::remove_all(diary());
    std::filesystem::create_directories(diary());
    // The folder holds only a user dictionary, so no diary exists there when the restore starts.
    writeBytes(diary() / "dayvellu.dct", "Zoë\n");
    const auto before = folderImage(diary());

    std::optional<bool> programOpened;
    // Runs while the tool waits for the password; the program's storage must fail to open the
    // folder at that moment.
    whilePasswordIsAsked = [&] {
        dayvell::DiaryStorage program(QString::fromStdString(diary().string()), tables());
        programOpened = program.OpenDiaryFile();
    };
    password = "wrong";
    EXPECT_EQ(run({"restore", copy.string()}).status, 2);
    // Without this, a run that never asked for the password would pass the check below unnoticed.
    ASSERT_TRUE(programOpened.has_value()) << "no password was asked";
    EXPECT_FALSE(*programOpened) << "the program opened the folder while restore held it";
    EXPECT_EQ(folderImage(diary()), before) << "a failed restore left something behind";

    programOpened.reset();
    password = "pass";
    const ToolRun restored = run({"restore", copy.string()});
    ASSERT_EQ(restored.status, 0) << restored.err;
    // value_or(true) makes the check fail both when no password was asked and when the program
    // managed to open the folder.
    EXPECT_FALSE(programOpened.value_or(true));
    EXPECT_THAT(storedTexts("pass"), ElementsAre(Pair(QDate(2001, 3, 5), "private matter")));
    auto restoredFiles = diaryFiles();
    // The copy was made before the dictionary was written, so the folder's own dictionary must
    // still be there after the restore.
    EXPECT_EQ(restoredFiles["dayvellu.dct"], "Zoë\n") << "the copy has no dictionary: the folder's own stays";
    restoredFiles.erase("dayvellu.dct");
    EXPECT_TRUE(copiedFiles(copy) == restoredFiles);
    EXPECT_EQ(run({"check"}).status, 0);
}

// Files an undone rewrite set aside beside the diary are named by check and
// moved by the next backup into a copy of their own, which check --backups
// reads like any copy.
TEST_F(BackupRestoreTest, FilesSetAsideByAnUndoneRewriteMoveIntoACopyOfTheirOwn)
{
    writeDiary({{QDate(2001, 3, 5), "kept"}});
    // The first 50 bytes of the table stand in the ".new" file as a rewrite cut short; an empty
    // ".packed" file sits beside it.
    const std::string cutShort = readBytes(diary() / "DAYVELL.DBF").substr(0, 50);
    writeBytes(diary() / "DAYVELL.DBF.new", cutShort);
    writeBytes(diary() / "DAYVELL.DBF.packed", "");
    ToolRun result = run({"check"});
    // Check reports the set-aside file under the name ending ".new.damaged", not the ".new" name
    // written above.
    EXPECT_THAT(result.out, HasSubstr("Set aside by an undone rewrite: DAYVELL.DBF.new.damaged"));

    result = run({"backup"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const auto rolledBack = diary() / "Backups" / "2024-05-06 rolled back";
    EXPECT_THAT(result.out, HasSubstr("were moved into " + rolledBack.string()));
    // After the backup the set-aside files are gone from the diary folder, and the cut-short bytes
    // are in the "rolled back" copy as its DAYVELL.DBF.
    EXPECT_FALSE(std::filesystem::exists(diary() / "DAYVELL.DBF.new.damaged"));
    EXPECT_EQ(readBytes(rolledBack / "DAYVELL.DBF"), cutShort);
    EXPECT_EQ(copiedFiles(todaysCopy()), diaryFiles());

    result = run({"check", "--backups"});
    // Once moved, the files are no longer reported as set aside; the rolled-back folder is read as
    // a copy of its own and counted as whole.
    EXPECT_THAT(result.out, Not(HasSubstr("Set aside by an undone rewrite")));
    EXPECT_THAT(result.out, HasSubstr("2024-05-06 rolled back: whole, the files of an undone rewrite"));
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_THAT(storedTexts(), ElementsAre(Pair(QDate(2001, 3, 5), "kept")));
}

TEST_F(BackupRestoreTest, ADamagedDiarysCopyGoesBesideTheGoodOneWhichIsKept)
{
    writeDiary({{QDate(2001, 3, 5), "kept"}, {QDate(2001, 3, 6), "also kept"}});
    writeBytes(diary() / "dayvellu.dct", "Zoë\n");
    ASSERT_EQ(run({"backup"}).status, 0);
    const auto good = folderImage(todaysCopy());
    // Cutting 20 bytes off the table damages the diary after the day's good copy has been made.
    std::filesystem::resize_file(diary() / "DAYVELL.DBF", std::filesystem::file_size(diary() / "DAYVELL.DBF") - 20);

    const ToolRun result = run({"backup"});
    // The second backup on the same day exits with 1, writes the damaged files to "2024-05-06
    // damaged" and leaves the good copy's bytes untouched.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_THAT(result.out, HasSubstr("The diary is damaged"));
    EXPECT_THAT(result.out, HasSubstr("2024-05-06 damaged"));
    EXPECT_EQ(folderImage(todaysCopy()), good);
    EXPECT_EQ(copiedFiles(diary() / "Backups" / "2024-05-06 damaged"), diaryFiles());
}

TEST_F(BackupRestoreTest, CheckBackupsFindsACopyThatChangedOrWasCutShort)
{
    writeDiary({{QDate(2001, 3, 5), "kept"}});
    ASSERT_EQ(run({"backup"}).status, 0);
    // Moving the clock one day on gives the second backup its own folder, "2024-05-07".
    clock.set(QDateTime(QDate(2024, 5, 7), QTime(14, 30, 15)));
    ASSERT_EQ(run({"backup"}).status, 0);
    // A folder without a manifest is not a copy, so check --backups leaves it out of the report.
    std::filesystem::create_directories(diary() / "Backups" / "my own folder");

    ToolRun result = run({"check", "--backups"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("2024-05-06: whole, 1 entry, from 2001-03-05 to 2001-03-05"));
    EXPECT_THAT(result.out, HasSubstr("2024-05-07: whole"));
    EXPECT_THAT(result.out, Not(HasSubstr("my own folder")));

    // One flipped byte in the middle of the memo file; the other copy cut short.
    const auto rotten = diary() / "Backups" / "2024-05-06" / "DAYVELL.FPT";
    std::string memo = readBytes(rotten);
    // XOR with 0x20 changes one bit of the middle byte and keeps the file's size, so only a
    // comparison of contents can notice it.
    memo[memo.size() / 2] ^= 0x20;
    writeBytes(rotten, memo);
    const auto cut = diary() / "Backups" / "2024-05-07" / "DAYVELL.DBF";
    // Cutting 10 bytes changes the table's size, which check reports as the byte count the file
    // holds; with either fault the status is 1.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 10);
    result = run({"check", "--backups"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.out, HasSubstr("DAYVELL.FPT has changed since the copy was made"));
    EXPECT_THAT(result.out, HasSubstr("DAYVELL.DBF holds"));
}
