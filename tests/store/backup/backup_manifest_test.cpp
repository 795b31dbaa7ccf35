/*
 * Tests the manifest that writeBackup puts in each copy and the checks built on it. isCopy and
 * verifyCopy read the manifest back and compare its sizes and SHA-256 digests with the files
 * present, naming each kind of damage. Further tests check that rotation and same-day copies touch
 * only folders that carry a manifest and leave the user's own dated folders alone. They also check
 * that old manifest-less copies in the diary's Backups folder are adopted only when they are
 * complete, and that backupPlaceOf keeps two diaries apart in a shared folder. Each test starts
 * from a small diary of four files.
 */
#include "store/backup/BackupManifest.h"
#include "store/backup/BackupRotation.h"
#include "store/backup/BackupTestSupport.h"
#include "store/backup/BackupWriter.h"
#include "store/engine/TableTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace dayvell::backup;
using dayvell::backup::testing::dayOf;
using dayvell::backup::testing::namesIn;
using dayvell::engine::testing::folderImage;
using dayvell::engine::testing::readBytes;
using dayvell::engine::testing::writeBytes;
using dayvell::testing::TemporaryFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Writes a file, making the folders it needs.
void putFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    writeBytes(file, bytes);
}

dayvell::platform::FileSystem& disk()
{
    return dayvell::platform::FileSystem::posix();
}

// Every file under a folder, by its path relative to it.
std::map<std::string, std::string> treeImage(const std::filesystem::path& folder)
{
    // Folders get an entry with a trailing slash and empty content, so empty folders such as
    // photos also count in comparisons.
    std::map<std::string, std::string> image;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            image[entry.path().lexically_relative(folder).string()] = readBytes(entry.path());
        else
            image[entry.path().lexically_relative(folder).string() + "/"] = "";
    }
    return image;
}

class BackupManifestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(diary());
        putFile(diary() / "DAYVELL.DBF", "table");
        putFile(diary() / "DAYVELL.FPT", "memo");
        putFile(diary() / "DV.INI", "[Security]\r\nPassword=\r\n");
        // The user dictionary has a lower-case name and non-ASCII content, and it must be copied
        // byte for byte.
        putFile(diary() / "dayvellu.dct", "Zoë\n");
    }
    std::filesystem::path diary() const { return folder.path() / "diary"; }
    std::filesystem::path root() const { return folder.path() / "backups"; }

    TemporaryFolder folder;
};

}  // namespace

TEST_F(BackupManifestTest, ACopyHoldsTheUserDictionaryAndAManifestOfItsFiles)
{
    const auto copy = writeBackup(diary(), root(), dayOf(2024, 5, 6));
    // Names sort in byte order, so the upper-case diary files come before the manifest and the
    // lower-case dictionary.
    EXPECT_THAT(namesIn(copy),
                ElementsAre("DAYVELL.DBF", "DAYVELL.FPT", "DV.INI", "dayvell-copy.manifest", "dayvellu.dct"));
    EXPECT_EQ(readBytes(copy / "dayvellu.dct"), "Zoë\n");
    BackupManifest manifest;
    ASSERT_TRUE(isCopy(disk(), copy, &manifest));
    EXPECT_EQ(manifest.day, "2024-05-06");
    // Four entries: the three diary files and the dictionary. The manifest is in the folder but
    // does not list itself.
    ASSERT_EQ(manifest.files.size(), 4u);
    EXPECT_EQ(manifest.files[0].name, "DAYVELL.DBF");
    // 5 is the length of "table", the content SetUp gave the table file.
    EXPECT_EQ(manifest.files[0].size, 5u);
    // sha256sum of "table".
    EXPECT_EQ(manifest.files[0].sha256, "0d4fc4a78d3706edccafb665a8b2fdd9309e82c78625bb0f2b8e7bb9e1c4d21c");
}

// What check --backups finds in a copy: each kind of damage named.
TEST_F(BackupManifestTest, VerifyingACopyFindsEveryChangeSinceItWasMade)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        const char* problem;
    };
    // Each case damages a fresh copy in one way, and verifyCopy must report exactly one problem
    // containing the expected text; a manifest that does not parse counts as no manifest at all.
    const std::vector<Case> cases{
        {"whole", [](const auto&) {}, nullptr},
        {"cut short", [](const auto& copy) { std::filesystem::resize_file(copy / "DAYVELL.FPT", 2); },
         "DAYVELL.FPT holds 2 bytes instead of 4"},
        {"bit rot", [](const auto& copy) { putFile(copy / "DAYVELL.DBF", "tabme"); },
         "DAYVELL.DBF has changed since the copy was made"},
        {"missing", [](const auto& copy) { std::filesystem::remove(copy / "DV.INI"); }, "DV.INI is missing"},
        {"stranger", [](const auto& copy) { putFile(copy / "notes.txt", "mine"); },
         "notes.txt is not part of the copy"},
        {"no manifest", [](const auto& copy) { std::filesystem::remove(copy / kManifestName); }, "it has no manifest"},
        {"garbled manifest", [](const auto& copy) { putFile(copy / kManifestName, "Dayvell backup copy 1\nday x\n"); },
         "it has no manifest"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The root is cleared each round so that every copy lands at the plain dated name.
        std::filesystem::remove_all(root());
        const auto copy = writeBackup(diary(), root(), dayOf(2024, 5, 6));
        test.damage(copy);
        const auto problems = verifyCopy(disk(), copy);
        if (test.problem == nullptr) {
            EXPECT_THAT(problems, IsEmpty());
            EXPECT_TRUE(isCopy(disk(), copy));
        } else {
            EXPECT_THAT(problems, ElementsAre(HasSubstr(test.problem)));
        }
    }
}

// A backup folder of the user's own, with dated folders of theirs, gets a
// month of daily copies with rotation: not one of their files changes.
TEST_F(BackupManifestTest, AMonthOfDailyCopiesLeavesTheUsersFoldersUntouched)
{
    // Forty user folders named like copies, from 2024-04-11 to 2024-05-20, each with a notes file;
    // with the empty photos folder, every copy day up to the 20th clashes with one of them.
    for (int back = 0; back < 40; ++back) {
        const auto day = std::chrono::sys_days(dayOf(2024, 5, 20)) - std::chrono::days(back);
        putFile(root() / backupName(day) / "notes.txt", "my notes " + std::to_string(back));
    }
    std::filesystem::create_directories(root() / "2024-05-07" / "photos");
    const auto users = treeImage(root());

    for (Day day = dayOf(2024, 5, 1); day <= dayOf(2024, 5, 31);
         day = std::chrono::sys_days(day) + std::chrono::days(1)) {
        putFile(diary() / "DAYVELL.FPT", "memo of " + backupName(day));
        writeBackup(diary(), root(), day);
        rotateBackups(root());
    }
    auto after = treeImage(root());
    for (const auto& [path, bytes] : users)
        EXPECT_EQ(after[path], bytes) << path;
    // The copies themselves went beside the user's folders and were thinned out as usual.
    std::vector<std::string> copies;
    for (const std::string& name : namesIn(root())) {
        if (isCopy(disk(), root() / name))
            copies.push_back(name);
    }
    // Days 1 to 20 found their names taken, so their copies got " (2)". Rotation kept the seven
    // newest days and the newest copy of each earlier week, which is the Sunday copy with the
    // suffix.
    EXPECT_THAT(copies, ElementsAre("2024-05-05 (2)", "2024-05-12 (2)", "2024-05-19 (2)", "2024-05-25", "2024-05-26",
                                    "2024-05-27", "2024-05-28", "2024-05-29", "2024-05-30", "2024-05-31"));
    EXPECT_EQ(readBytes(root() / "2024-05-31" / "DAYVELL.FPT"), "memo of 2024-05-31");
}

TEST_F(BackupManifestTest, ASecondCopyOfTheDayReplacesOnlyTheCopyNotTheUsersFolder)
{
    putFile(root() / "2024-05-06" / "notes.txt", "mine");
    writeBackup(diary(), root(), dayOf(2024, 5, 6));
    putFile(diary() / "DAYVELL.FPT", "memo, later");
    const auto copy = writeBackup(diary(), root(), dayOf(2024, 5, 6));
    // The plain dated name belongs to the user's folder, which has no manifest, so the copy takes
    // the next free name. The second write replaces that copy instead of adding a third folder.
    EXPECT_EQ(copy, root() / "2024-05-06 (2)");
    EXPECT_EQ(readBytes(copy / "DAYVELL.FPT"), "memo, later");
    EXPECT_THAT(namesIn(root()), ElementsAre("2024-05-06", "2024-05-06 (2)"));
    EXPECT_THAT(namesIn(root() / "2024-05-06"), ElementsAre("notes.txt"));
}

TEST_F(BackupManifestTest, ADamagedDiarysCopyGoesBesideTheGoodOnesAndRotatesApart)
{
    const auto good = writeBackup(diary(), root(), dayOf(2024, 5, 6));
    const auto goodImage = folderImage(good);
    putFile(diary() / "DAYVELL.DBF", "tab");
    // A damaged copy takes a " damaged" suffix and leaves the good copy of the same day untouched.
    const auto damaged = writeBackup(diary(), root(), dayOf(2024, 5, 6), CopyKind::Damaged);
    EXPECT_EQ(damaged, root() / "2024-05-06 damaged");
    EXPECT_EQ(folderImage(good), goodImage);
    // Days 7 to 16 make the seven newest 10 to 16, and the week of 05-06 already holds kept
    // copies, so the good copy of the 6th is deleted while the damaged one is judged apart and
    // stays.
    for (unsigned day = 7; day <= 16; ++day)
        writeBackup(diary(), root(), dayOf(2024, 5, day));
    // Ten newer daily copies thin out the daily ones; the one damaged copy stays.
    rotateBackups(root());
    EXPECT_TRUE(std::filesystem::exists(damaged));
    EXPECT_FALSE(std::filesystem::exists(good));
}

TEST_F(BackupManifestTest, OldCopiesInTheDiarysOwnFolderAreAdoptedOthersAreNot)
{
    // Only 2024-01-01 holds exactly the three diary files. 2024-01-02 has a stranger file and
    // lacks files, 2024-01-03 holds a memo alone, and the last folder's name is not a date.
    const auto own = diary() / "Backups";
    for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DV.INI"})
        putFile(own / "2024-01-01" / name, std::string("old ") + name);
    putFile(own / "2024-01-02" / "DAYVELL.DBF", "old table");
    putFile(own / "2024-01-02" / "letter.txt", "mine");
    putFile(own / "2024-01-03" / "DAYVELL.FPT", "a memo without its table");
    putFile(own / "before-restore-20240101-120000" / "DAYVELL.DBF", "set aside");
    const auto before = treeImage(own);

    EXPECT_THAT(adoptOldCopies(own), ElementsAre(own / "2024-01-01"));
    EXPECT_TRUE(isCopy(disk(), own / "2024-01-01"));
    EXPECT_THAT(verifyCopy(disk(), own / "2024-01-01"), IsEmpty());
    // A second pass finds nothing, because the adopted copy now carries a manifest.
    EXPECT_THAT(adoptOldCopies(own), IsEmpty());
    auto after = treeImage(own);
    // Adoption only adds a manifest: with it removed, the tree matches the tree from before byte
    // for byte.
    after.erase("2024-01-01/" + std::string(kManifestName));
    EXPECT_EQ(after, before);
}

TEST_F(BackupManifestTest, TwoDiariesSharingABackupFolderKeepTheirCopiesApart)
{
    // Two diaries in folders both named Dayvell get distinct subfolders of the shared root, both
    // starting "Dayvell ", so the diary folder's name alone doesn't decide the place.
    const auto first = backupPlaceOf(folder.path() / "one" / "Dayvell", root());
    const auto second = backupPlaceOf(folder.path() / "two" / "Dayvell", root());
    EXPECT_FALSE(first.diarysOwn);
    EXPECT_EQ(first.folder.parent_path(), root());
    EXPECT_THAT(first.folder.filename().string(), ::testing::StartsWith("Dayvell "));
    EXPECT_NE(first.folder, second.folder);
    // Trailing separators on either path lead to the same place.
    EXPECT_EQ(backupPlaceOf(folder.path() / "one" / "Dayvell" / "", root() / "").folder, first.folder);

    // When the root is the diary's own Backups folder, it is used as it is and marked as the
    // diary's own.
    const auto own = backupPlaceOf(diary(), diary() / "Backups");
    EXPECT_TRUE(own.diarysOwn);
    EXPECT_EQ(own.folder, diary() / "Backups");
}
