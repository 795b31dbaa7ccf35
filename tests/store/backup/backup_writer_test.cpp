/*
 * Tests writeBackup and rotateBackups on real folders and on a SimulatedDisk. They cover which
 * diary files go into a copy and with which modes, and that a second copy of a day replaces the
 * first. They also check that a failure, a killed process or a power cut never leaves a
 * half-written dated folder. After a kill or a cut, rotateBackups must remove every leftover
 * folder whose name starts with a dot.
 */
#include "platform/FaultInjectingFileSystem.h"
#include "platform/SimulatedDisk.h"
#include "store/backup/BackupRotation.h"
#include "store/backup/BackupWriter.h"
#include "store/engine/ChildProcess.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace dayvell::backup;
using dayvell::engine::testing::Child;
using dayvell::engine::testing::FaultInjectingFileSystem;
using dayvell::engine::testing::folderImage;
using dayvell::engine::testing::readBytes;
using dayvell::engine::testing::SimulatedDisk;
using dayvell::engine::testing::writeBytes;
using dayvell::testing::TemporaryFolder;
using ::testing::ElementsAre;

namespace {

class BackupWriterTest : public ::testing::Test {
protected:
    // Eraseme.rtf lies in the diary folder to show that files outside the diary's set are not
    // copied.
    void SetUp() override
    {
        std::filesystem::create_directories(diary());
        writeBytes(diary() / "DAYVELL.DBF", "table");
        writeBytes(diary() / "DAYVELL.FPT", "memo");
        writeBytes(diary() / "DAYVELL.CDX", "index");
        writeBytes(diary() / "DV.INI", "[Security]\r\nPassword=\r\n");
        writeBytes(diary() / "Eraseme.rtf", "not part of a copy");
    }
    std::filesystem::path diary() const { return folder.path() / "diary"; }
    std::filesystem::path root() const { return folder.path() / "backups"; }

    TemporaryFolder folder;
};

// Turns a folder name into a Day, failing the test when the name does not parse.
Day dayOf(const std::string& name)
{
    Day day;
    EXPECT_TRUE(parseBackupName(name, day)) << name;
    return day;
}

// A copy's files, its manifest left out.
std::map<std::string, std::string> copiedFiles(const std::filesystem::path& copy)
{
    // The manifest is dropped so the copy can be compared with an image of the diary folder.
    auto image = folderImage(copy);
    image.erase(kManifestName);
    return image;
}

// Only the permission bits are returned; if stat fails, info stays zeroed and 0 comes back.
unsigned modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

}  // namespace

TEST_F(BackupWriterTest, CopiesTheDiaryFilesIntoAPrivateDatedFolder)
{
    const auto copy = writeBackup(diary(), root(), dayOf("2024-05-06"));
    EXPECT_EQ(copy, root() / "2024-05-06");
    auto expected = folderImage(diary());
    expected.erase("Eraseme.rtf");
    EXPECT_EQ(copiedFiles(copy), expected);
    EXPECT_THAT(verifyCopy(dayvell::platform::FileSystem::posix(), copy), ::testing::IsEmpty());
    // The backup root, the copy folder and every file in it are private to the owner.
    EXPECT_EQ(modeOf(root()), 0700u);
    EXPECT_EQ(modeOf(copy), 0700u);
    for (const auto& [name, bytes] : folderImage(copy))
        EXPECT_EQ(modeOf(copy / name), 0600u) << name;
}

TEST_F(BackupWriterTest, ALaterCopyOfTheSameDayReplacesIt)
{
    writeBackup(diary(), root(), dayOf("2024-05-06"));
    writeBytes(diary() / "DAYVELL.FPT", "memo, later");
    writeBackup(diary(), root(), dayOf("2024-05-06"));
    EXPECT_EQ(readBytes(root() / "2024-05-06" / "DAYVELL.FPT"), "memo, later");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root()))
        names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, ElementsAre("2024-05-06"));
}

TEST_F(BackupWriterTest, AFailedCopyLeavesThePreviousOne)
{
    writeBackup(diary(), root(), dayOf("2024-05-06"));
    const auto before = folderImage(root() / "2024-05-06");
    // An index that cannot be read: a folder in its place.
    std::filesystem::remove(diary() / "DAYVELL.CDX");
    std::filesystem::create_directory(diary() / "DAYVELL.CDX");
    EXPECT_THROW(writeBackup(diary(), root(), dayOf("2024-05-06")), std::runtime_error);
    EXPECT_EQ(folderImage(root() / "2024-05-06"), before);
    // Exactly one entry remains under the root: the failed attempt left nothing beside the old
    // copy.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root()), std::filesystem::directory_iterator()), 1);
}

// A copy killed at any moment leaves every dated folder complete.
TEST_F(BackupWriterTest, AKilledCopyLeavesNoHalfCopy)
{
    // A 16 MiB memo makes each copy slow enough that a kill is likely to land in the middle of
    // one.
    writeBytes(diary() / "DAYVELL.FPT", std::string(16 << 20, 'm'));
    auto expected = folderImage(diary());
    expected.erase("Eraseme.rtf");
    for (int round = 0; round < 5; ++round) {
        // The child writes copies forever, cycling through February 1 to 28, so each kill
        // interrupts a copy that is new or one that replaces an existing day.
        Child child([&](Child& self) {
            self.say("started");
            for (int day = 1;; day = day % 28 + 1)
                writeBackup(diary(), root(),
                            std::chrono::year(2024) / std::chrono::February / std::chrono::day(unsigned(day)));
        });
        ASSERT_TRUE(child.waitFor("started"));
        ::usleep(useconds_t(20000 + 37000 * round));
        child.kill();
        for (const auto& entry : std::filesystem::directory_iterator(root())) {
            Day day;
            // Only date-named folders must hold a complete copy; other leftovers are left to the
            // rotation check below.
            if (parseBackupName(entry.path().filename().string(), day)) {
                EXPECT_EQ(copiedFiles(entry.path()), expected) << entry.path();
            }
        }
        rotateBackups(root());
        for (const auto& entry : std::filesystem::directory_iterator(root()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left over: " << entry.path();
    }
}

TEST_F(BackupWriterTest, RotationDeletesOnlyDatedCopiesBeyondTheRule)
{
    for (int day = 1; day <= 9; ++day)
        writeBackup(diary(), root(), std::chrono::year(2024) / std::chrono::May / std::chrono::day(unsigned(day)));
    // Folders whose names are not dates, such as these two, are never rotated away.
    std::filesystem::create_directories(root() / "repair-20240101-120000");
    std::filesystem::create_directories(root() / "my notes");
    const auto deleted = rotateBackups(root());
    // The seven newest stay; 05-01 and 05-02 fall in the week of 05-03, which has its copy.
    EXPECT_THAT(deleted, ::testing::UnorderedElementsAre(root() / "2024-05-01", root() / "2024-05-02"));
    EXPECT_TRUE(std::filesystem::exists(root() / "repair-20240101-120000"));
    EXPECT_TRUE(std::filesystem::exists(root() / "my notes"));
    EXPECT_TRUE(std::filesystem::exists(root() / "2024-05-03"));
}

namespace {

using DiskImage = std::map<std::string, std::string>;

// Each diary file's content names the file and the version, so every file differs between the old
// and new copies.
void putDiary(SimulatedDisk& disk, const std::string& version)
{
    for (const std::string& name : diaryFileNames())
        disk.setContents("/diary/" + name, name + " " + version);
}

// The files under `folder`, by their names relative to it.
DiskImage imageOf(const SimulatedDisk& disk, const std::filesystem::path& folder)
{
    DiskImage image;
    for (const auto& [path, bytes] : disk.allContents()) {
        const std::filesystem::path relative = path.lexically_relative(folder);
        // An empty relative path, or one starting with "..", lies outside the folder. The manifest
        // is skipped because the images taken from /diary have none.
        if (!relative.empty() && *relative.begin() != ".." && relative.filename() != kManifestName)
            image[relative.string()] = bytes;
    }
    return image;
}

}  // namespace

// Replacing a day's copy, stopped by a power cut after any step: the day's
// folder holds the old copy or the new one, whole; once the call returned,
// the new one. Rotation then clears whatever the cut left hidden.
TEST(BackupWriterPowerCut, ADaysCopyIsWholeAfterAPowerCutAtAnyStep)
{
    // The reference disk only yields the expected old and new images; it never takes part in a
    // copy.
    SimulatedDisk reference;
    putDiary(reference, "old");
    const DiskImage oldCopy = imageOf(reference, "/diary");
    putDiary(reference, "new");
    const DiskImage newCopy = imageOf(reference, "/diary");

    // stop is the number of disk changes allowed before the fault. It rises until writeBackup
    // completes, so the replacement is cut once after each of its steps.
    for (int stop = 1;; ++stop) {
        SCOPED_TRACE(stop);
        SimulatedDisk disk;
        putDiary(disk, "old");
        writeBackup("/diary", "/backups", dayOf("2024-05-06"), CopyKind::Daily, disk);
        putDiary(disk, "new");
        FaultInjectingFileSystem faulty(disk);
        faulty.stopAtChange(stop);
        bool returned = true;
        try {
            writeBackup("/diary", "/backups", dayOf("2024-05-06"), CopyKind::Daily, faulty);
        } catch (const dayvell::engine::EngineError&) {
            returned = false;
        }
        // The power cut comes after the fault, so the checks see what the disk holds once both
        // have happened.
        disk.powerCut();
        const DiskImage copy = imageOf(disk, "/backups/2024-05-06");
        if (returned)
            EXPECT_EQ(copy, newCopy);
        else
            EXPECT_TRUE(copy == oldCopy || copy == newCopy);
        // The diary folder itself keeps its new contents whatever happens to the copy.
        EXPECT_EQ(imageOf(disk, "/diary"), newCopy);
        rotateBackups("/backups", disk);
        // Rotation clears anything the cut left hidden, so only the dated folder remains.
        EXPECT_THAT(disk.list("/backups"), ElementsAre("2024-05-06"));
        if (returned)
            break;
    }
}
