/*
 * Tests the POSIX file system against a real temporary folder, along with the replacement, folder
 * and tree helpers built on it. It also tests the simulated disk and the fault-injecting wrapper
 * used by other tests. The POSIX tests check private permissions under an open umask, refusal to
 * follow links, locking, and error messages that name the file. A table of power-cut cases checks
 * that the simulated disk keeps exactly the flushed data and entries. Two further tests check dead
 * handles and stopping at a numbered change.
 */
#include "platform/FaultInjectingFileSystem.h"
#include "platform/FileError.h"
#include "platform/FileReplacement.h"
#include "platform/FileSystem.h"
#include "platform/SimulatedDisk.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <set>

namespace platform = dayvell::platform;
using dayvell::engine::testing::CallKind;
using dayvell::engine::testing::FaultInjectingFileSystem;
using dayvell::engine::testing::SimulatedDisk;
using dayvell::platform::FileError;
using dayvell::testing::readBytes;
using dayvell::testing::TemporaryFolder;
using dayvell::testing::writeBytes;
using ::testing::HasSubstr;

namespace {

// lstat reports a link itself rather than its target, and the mask keeps the permission bits
// without the file type.
unsigned permissionsOf(const std::filesystem::path& file)
{
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// A loose umask must not loosen the files: they are private whatever it says.
class LooseUmask {
public:
    // umask() returns the previous mask, which the destructor puts back so later tests see the
    // usual one.
    LooseUmask() : saved_(::umask(0)) {}
    ~LooseUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

class FileSystemPosixTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder and works on the real file system.
    platform::FileSystem& files = platform::FileSystem::posix();
    TemporaryFolder folder;
};

TEST_F(FileSystemPosixTest, NewAndTemporaryFilesAreReadableByTheirOwnerOnly)
{
    LooseUmask loose;
    // The returned handles are discarded, so each file is closed at once and only its mode is
    // checked.
    files.open(folder / "NEW.DBF", platform::OpenMode::CreateNew);
    files.open(folder / "LOCK", platform::OpenMode::OpenOrCreate);
    const auto temporary = files.createTemporary(folder / "DV.INI");
    EXPECT_EQ(permissionsOf(folder / "NEW.DBF"), 0600u);
    EXPECT_EQ(permissionsOf(folder / "LOCK"), 0600u);
    EXPECT_EQ(permissionsOf(temporary->path()), 0600u);
}

TEST_F(FileSystemPosixTest, TemporaryFilesGetUniqueNamesBesideTheirFile)
{
    const auto first = files.createTemporary(folder / "DV.INI");
    const auto second = files.createTemporary(folder / "DV.INI");
    EXPECT_NE(first->path(), second->path());
    for (const auto* file : {first.get(), second.get()}) {
        EXPECT_EQ(file->path().parent_path(), folder.path());
        EXPECT_THAT(file->path().filename().string(), ::testing::StartsWith("DV.INI."));
    }
}

TEST_F(FileSystemPosixTest, CreatingNeverFollowsASymbolicLink)
{
    // The link is dangling, so following it would create target. Both modes must fail and leave
    // target absent.
    std::filesystem::create_symlink(folder / "target", folder / "link");
    EXPECT_THROW(files.open(folder / "link", platform::OpenMode::CreateNew), FileError);
    EXPECT_THROW(files.open(folder / "link", platform::OpenMode::OpenOrCreate), FileError);
    EXPECT_FALSE(std::filesystem::exists(folder / "target"));
}

TEST_F(FileSystemPosixTest, CreateNewRefusesAnExistingFile)
{
    writeBytes(folder / "OLD", "kept");
    EXPECT_THAT([&] { files.open(folder / "OLD", platform::OpenMode::CreateNew); },
                ::testing::ThrowsMessage<FileError>(HasSubstr((folder / "OLD").string())));
    EXPECT_EQ(readBytes(folder / "OLD"), "kept");
}

TEST_F(FileSystemPosixTest, ALockExcludesEveryOtherOpenUntilItsFileCloses)
{
    auto first = files.open(folder / "LOCK", platform::OpenMode::OpenOrCreate);
    // Two handles open one file. The lock belongs to the handle, and closing the first handle
    // frees it for the second.
    auto second = files.open(folder / "LOCK", platform::OpenMode::OpenOrCreate);
    EXPECT_TRUE(first->tryLockExclusive());
    EXPECT_FALSE(second->tryLockExclusive());
    first.reset();
    EXPECT_TRUE(second->tryLockExclusive());
}

TEST_F(FileSystemPosixTest, ReadingPastTheEndNamesTheFile)
{
    writeBytes(folder / "SHORT", "abc");
    const auto file = files.open(folder / "SHORT", platform::OpenMode::ReadOnly);
    char buffer[8];
    // Reading 8 bytes from offset 1 needs bytes up to 9 of a 3-byte file.
    EXPECT_THAT([&] { file->readAt(1, buffer, sizeof buffer); },
                ::testing::ThrowsMessage<FileError>(HasSubstr((folder / "SHORT").string())));
}

// Reading ahead stops at the end of the file, in the system's files and in
// the layer's own reading for file systems that have none of their own.
TEST_F(FileSystemPosixTest, ReadingUpToALengthStopsAtTheEnd)
{
    writeBytes(folder / "SHORT", "abc");
    SimulatedDisk disk;
    disk.setContents("SHORT", "abc");
    for (const auto& file : {files.open(folder / "SHORT", platform::OpenMode::ReadOnly),
                             disk.open("SHORT", platform::OpenMode::ReadOnly)}) {
        char buffer[8] = {};
        // From offset 1 only "bc" remains. At the end (offset 3) and beyond it (offset 9), the
        // result is 0 with no error.
        EXPECT_EQ(file->readUpTo(1, buffer, sizeof buffer), 2u);
        EXPECT_EQ(std::string(buffer, 2), "bc");
        EXPECT_EQ(file->readUpTo(3, buffer, sizeof buffer), 0u);
        EXPECT_EQ(file->readUpTo(9, buffer, sizeof buffer), 0u);
    }
}

// A folder held open creates its files as opening them by their whole paths
// would, and in the folder itself only.
TEST_F(FileSystemPosixTest, AFolderHeldOpenCreatesPrivateFilesInItselfOnly)
{
    LooseUmask loose;
    std::filesystem::create_directories(folder / "out" / "inner");
    FaultInjectingFileSystem byPath(files);
    // The same checks run on the real file system and on the wrapper around it, so both must
    // behave alike.
    for (platform::FileSystem* system : {&files, static_cast<platform::FileSystem*>(&byPath)}) {
        const auto out = system->openFolder(folder / "out");
        const auto file = out->open("2024-05-06.txt", platform::OpenMode::CreateNew);
        file->writeAt(0, "day");
        EXPECT_EQ(file->path(), folder / "out" / "2024-05-06.txt");
        EXPECT_EQ(readBytes(folder / "out" / "2024-05-06.txt"), "day");
        EXPECT_EQ(permissionsOf(folder / "out" / "2024-05-06.txt"), 0600u);
        EXPECT_THAT([&] { out->open("2024-05-06.txt", platform::OpenMode::CreateNew); },
                    ::testing::ThrowsMessage<FileError>(HasSubstr((folder / "out" / "2024-05-06.txt").string())));
        std::filesystem::create_symlink(folder / "target", folder / "out" / "link");
        EXPECT_THROW(out->open("link", platform::OpenMode::CreateNew), FileError);
        // Each name that is empty, a dot entry, nested or escaping the folder must be refused.
        for (const std::string name : {"", ".", "..", "inner/file", "../escaped"})
            EXPECT_THROW(out->open(name, platform::OpenMode::OpenOrCreate), FileError) << '"' << name << '"';
        EXPECT_FALSE(std::filesystem::exists(folder / "target"));
        EXPECT_FALSE(std::filesystem::exists(folder / "escaped"));
        EXPECT_FALSE(std::filesystem::exists(folder / "out" / "inner" / "file"));
        // Cleanup lets the next pass create the same file and link again.
        std::filesystem::remove(folder / "out" / "2024-05-06.txt");
        std::filesystem::remove(folder / "out" / "link");
    }
}

// A stricter mode is kept; what group and others could do is taken away.
TEST_F(FileSystemPosixTest, ReplacementKeepsTheOwnersModeOfTheFileItReplaces)
{
    LooseUmask loose;
    // Owner bits are kept and group and other bits are dropped: 0644 and 0660 both become 0600,
    // while 0400 stays 0400.
    for (const auto& [before, after] : {std::pair{0400u, 0400u}, std::pair{0644u, 0600u}, std::pair{0660u, 0600u}}) {
        writeBytes(folder / "OLD", "old");
        ::chmod((folder / "OLD").c_str(), before);
        platform::replaceFileContents(files, folder / "OLD", "new", platform::FileSync::Yes);
        EXPECT_EQ(readBytes(folder / "OLD"), "new");
        EXPECT_EQ(permissionsOf(folder / "OLD"), after) << std::oct << before;
        std::filesystem::remove(folder / "OLD");
    }
    // A file with nothing to replace gets 0600.
    platform::replaceFileContents(files, folder / "FRESH", "fresh", platform::FileSync::Yes);
    EXPECT_EQ(permissionsOf(folder / "FRESH"), 0600u);
}

// Whichever step of a replacement fails, the old file stays whole and no
// temporary file is left behind.
TEST_F(FileSystemPosixTest, FailedReplacementLeavesTheOldFileAndNoTemporaryFile)
{
    for (const CallKind failing :
         {CallKind::CreateTemporary, CallKind::Write, CallKind::SetPermissions, CallKind::Sync, CallKind::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        writeBytes(folder / "DV.INI", "old");
        FaultInjectingFileSystem faulty(files);
        faulty.setFault([&](const dayvell::engine::testing::Call& call) { return call.kind == failing; });
        EXPECT_THROW(platform::replaceFileContents(faulty, folder / "DV.INI", "new", platform::FileSync::Yes),
                     FileError);
        EXPECT_EQ(readBytes(folder / "DV.INI"), "old");
        // A listing of DV.INI alone shows that the temporary file was removed after the failure.
        EXPECT_EQ(files.list(folder.path()), std::vector<std::string>{"DV.INI"});
    }
}

TEST_F(FileSystemPosixTest, NewFoldersAreTheOwnersOnly)
{
    LooseUmask loose;
    // createFolders also makes the intermediate Backups folder, which must be 0700 like the last
    // one.
    platform::createFolders(files, folder / "Backups" / "2024-05-06");
    const std::filesystem::path temporary = files.createTemporaryFolder(folder / "Backups" / ".partial");
    for (const auto& created : {folder / "Backups", folder / "Backups" / "2024-05-06", temporary})
        EXPECT_EQ(permissionsOf(created), 0700u) << created;
    // An existing folder is refused rather than reused.
    EXPECT_THROW(files.createFolder(folder / "Backups"), FileError);
}

TEST_F(FileSystemPosixTest, ExchangeSwapsTwoFoldersWithTheirFiles)
{
    std::filesystem::create_directories(folder / "old");
    std::filesystem::create_directories(folder / "new");
    writeBytes(folder / "old" / "DAYVELL.FPT", "old");
    writeBytes(folder / "new" / "DAYVELL.FPT", "new");
    // Files travel with their folders, so each name now holds the other's file.
    files.exchange(folder / "new", folder / "old");
    EXPECT_EQ(readBytes(folder / "old" / "DAYVELL.FPT"), "new");
    EXPECT_EQ(readBytes(folder / "new" / "DAYVELL.FPT"), "old");
    // A missing second path makes the exchange fail.
    EXPECT_THROW(files.exchange(folder / "new", folder / "missing"), FileError);
}

// A link inside the tree is removed itself; what it points to stays.
TEST_F(FileSystemPosixTest, RemovingATreeNeverFollowsALink)
{
    std::filesystem::create_directories(folder / "kept");
    std::filesystem::create_directories(folder / "tree" / "inner");
    writeBytes(folder / "kept" / "DAYVELL.DBF", "kept");
    writeBytes(folder / "tree" / "inner" / "file", "gone");
    std::filesystem::create_directory_symlink(folder / "kept", folder / "tree" / "link");
    // If the link were followed, the kept file would be removed along with the tree.
    platform::removeTree(files, folder / "tree");
    EXPECT_FALSE(std::filesystem::exists(folder / "tree"));
    EXPECT_EQ(readBytes(folder / "kept" / "DAYVELL.DBF"), "kept");
    EXPECT_TRUE(platform::isFolder(files, folder / "kept"));
    std::filesystem::create_directory_symlink(folder / "kept", folder / "linked");
    // isFolder follows a link to a folder, but answers false for a plain file.
    EXPECT_TRUE(platform::isFolder(files, folder / "linked"));
    EXPECT_FALSE(platform::isFolder(files, folder / "kept" / "DAYVELL.DBF"));
    // Removing a missing tree is expected not to throw.
    platform::removeTree(files, folder / "missing");
}

// The simulated disk must lose exactly what a real one may lose, or the
// power-cut tests built on it prove nothing.
struct PowerCutCase {
    // Used as the suffix of the generated test name.
    const char* name;
    // Runs against a disk that already holds d/OLD with "old", flushed.
    std::function<void(SimulatedDisk&)> before;
    std::map<std::string, std::string> after;  // path -> contents
};

class FileSystemSimulatedDiskTest : public ::testing::TestWithParam<PowerCutCase> {};

// Every case starts from d/OLD written with setContents(), which flushes it. After the cut, all
// remaining files are compared, with paths as strings.
TEST_P(FileSystemSimulatedDiskTest, KeepsOnlyWhatWasFlushed)
{
    SimulatedDisk disk;
    disk.setContents("d/OLD", "old");
    GetParam().before(disk);
    disk.powerCut();
    std::map<std::string, std::string> found;
    for (const auto& [path, bytes] : disk.allContents())
        found[path.string()] = bytes;
    EXPECT_EQ(found, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSystemSimulatedDiskTest,
    ::testing::Values(
        PowerCutCase{"UnsyncedWriteIsLost",
                     [](SimulatedDisk& d) { d.open("d/OLD", platform::OpenMode::ReadWrite)->writeAt(0, "new"); },
                     {{"d/OLD", "old"}}},
        PowerCutCase{"SyncedWriteStays",
                     [](SimulatedDisk& d) {
                         // Writing "er" at 3 makes "older", which is synced. The later "X" is not
                         // synced, so it is lost.
                         auto f = d.open("d/OLD", platform::OpenMode::ReadWrite);
                         f->writeAt(3, "er");
                         f->sync();
                         f->writeAt(0, "X");
                     },
                     {{"d/OLD", "older"}}},
        PowerCutCase{"NewFileWithoutFolderFlushIsLost",
                     [](SimulatedDisk& d) { d.open("d/NEW", platform::OpenMode::CreateNew)->sync(); },
                     {{"d/OLD", "old"}}},
        PowerCutCase{"NewFileWithFolderFlushStays",
                     [](SimulatedDisk& d) {
                         auto f = d.open("d/NEW", platform::OpenMode::CreateNew);
                         f->writeAt(0, "new");
                         f->sync();
                         d.syncFolder("d");
                     },
                     {{"d/NEW", "new"}, {"d/OLD", "old"}}},
        PowerCutCase{
            "UnflushedRenameIsUndone", [](SimulatedDisk& d) { d.rename("d/OLD", "d/MOVED"); }, {{"d/OLD", "old"}}},
        PowerCutCase{"FlushedRenameStays",
                     [](SimulatedDisk& d) {
                         // Flushing d makes the MOVED entry durable and drops OLD from it.
                         d.rename("d/OLD", "d/MOVED");
                         d.syncFolder("d");
                     },
                     {{"d/MOVED", "old"}}},
        PowerCutCase{"UnflushedRemovalIsUndone", [](SimulatedDisk& d) { d.remove("d/OLD"); }, {{"d/OLD", "old"}}},
        PowerCutCase{"FileInAnUnflushedNewFolderIsLost",
                     [](SimulatedDisk& d) {
                         // Flushing copy itself is not enough, because d never records copy; copy
                         // and its file are both lost.
                         d.createFolder("d/copy");
                         auto f = d.open("d/copy/NEW", platform::OpenMode::CreateNew);
                         f->writeAt(0, "new");
                         f->sync();
                         d.syncFolder("d/copy");
                     },
                     {{"d/OLD", "old"}}},
        PowerCutCase{"FlushedFolderMoveTakesItsFilesAlong",
                     [](SimulatedDisk& d) {
                         // The entries of partial, including NEW, are flushed before the move. The
                         // flushed rename in d then carries them under the name copy.
                         d.createFolder("d/partial");
                         auto f = d.open("d/partial/NEW", platform::OpenMode::CreateNew);
                         f->writeAt(0, "new");
                         f->sync();
                         d.syncFolder("d/partial");
                         d.syncFolder("d");
                         d.rename("d/partial", "d/copy");
                         d.syncFolder("d");
                     },
                     {{"d/OLD", "old"}, {"d/copy/NEW", "new"}}},
        PowerCutCase{"UnflushedExchangeIsUndone",
                     [](SimulatedDisk& d) {
                         // setContents() makes both folders and their files durable at once, so
                         // only the exchange is unflushed.
                         d.setContents("d/copy/NEW", "first");
                         d.setContents("d/other/NEW", "second");
                         d.exchange("d/copy", "d/other");
                     },
                     {{"d/OLD", "old"}, {"d/copy/NEW", "first"}, {"d/other/NEW", "second"}}},
        PowerCutCase{"FlushedExchangeStays",
                     [](SimulatedDisk& d) {
                         d.setContents("d/copy/NEW", "first");
                         d.setContents("d/other/NEW", "second");
                         d.exchange("d/copy", "d/other");
                         d.syncFolder("d");
                     },
                     {{"d/OLD", "old"}, {"d/copy/NEW", "second"}, {"d/other/NEW", "first"}}},
        PowerCutCase{"FileSystemFlushKeepsEverything",
                     [](SimulatedDisk& d) {
                         // The data is never synced and no folder is flushed, so the
                         // whole-file-system flush alone keeps them.
                         d.createFolder("d/copy");
                         d.open("d/copy/NEW", platform::OpenMode::CreateNew)->writeAt(0, "new");
                         d.syncFileSystem("d/copy");
                     },
                     {{"d/OLD", "old"}, {"d/copy/NEW", "new"}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FileSystemSimulatedDisk, FilesOpenWhenThePowerFailedAreDead)
{
    SimulatedDisk disk;
    disk.setContents("d/OLD", "old");
    // The handle is opened before the cut and must not write afterwards, and the durable bytes
    // stay.
    auto file = disk.open("d/OLD", platform::OpenMode::ReadWrite);
    disk.powerCut();
    EXPECT_THROW(file->writeAt(0, "new"), FileError);
    EXPECT_EQ(disk.contents("d/OLD"), "old");
}

TEST(FileSystemFaultInjecting, StoppingAtAChangeFailsItAndEveryLaterChangeButNoRead)
{
    SimulatedDisk disk;
    disk.setContents("d/OLD", "old");
    FaultInjectingFileSystem faulty(disk);
    // The test expects the second change to be the sync. The first write passes, while the sync
    // and every later change fail, and reads still work.
    faulty.stopAtChange(2);
    auto file = faulty.open("d/OLD", platform::OpenMode::ReadWrite);
    file->writeAt(0, "n");
    EXPECT_THROW(file->sync(), FileError);
    EXPECT_THROW(file->writeAt(1, "e"), FileError);
    // The "n" replaced the first byte of "old".
    EXPECT_EQ(file->readAll(), "nld");
    // The failed sync and the failed write still count, which makes three changes.
    EXPECT_EQ(faulty.changes(), 3);
}

}  // namespace
