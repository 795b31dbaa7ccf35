/*
 * Checks the POSIX file system layer, the file replacement built on it, and the two test doubles
 * that other storage tests depend on. Fixture tests run against real files in a temporary folder.
 * They cover permission bits whatever the umask, refusal to create through a symbolic link or over
 * an existing file, per-handle exclusive locks, errors that name their file, and replacement that
 * either completes or leaves the old file with no temporary. A parameterised table then pins down
 * which unflushed writes, creations, renames and removals a power cut on the simulated disk
 * undoes. A last test fixes how the fault injector numbers and fails changes.
 */
#include "store/engine/EngineError.h"
#include "store/engine/io/FaultInjectingFileSystem.h"
#include "store/engine/io/FileReplacement.h"
#include "store/engine/io/FileSystem.h"
#include "store/engine/io/SimulatedDisk.h"
#include "store/engine/TableTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <set>

using namespace dayvell::engine;
using dayvell::engine::testing::CallKind;
using dayvell::engine::testing::FaultInjectingFileSystem;
using dayvell::engine::testing::readBytes;
using dayvell::engine::testing::SimulatedDisk;
using dayvell::engine::testing::TemporaryFolder;
using dayvell::engine::testing::writeBytes;
using ::testing::HasSubstr;

namespace {

// Uses lstat so that a symbolic link reports its own bits, not its target's. Masking with 07777
// keeps the permission, setuid, setgid and sticky bits and drops the file type, so a private
// regular file compares equal to 0600.
unsigned permissionsOf(const std::filesystem::path& file)
{
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// A loose umask must not loosen the files: they are private whatever it says.
class LooseUmask {
public:
    // umask returns the previous mask, which is kept so the destructor can restore it. With a mask
    // of 0 the process grants every bit that a create call asks for, so only the file system's own
    // choice of mode can make a file private.
    LooseUmask() : saved_(::umask(0)) {}
    ~LooseUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// Each test gets the file system returned by posix(), held by reference, and its own temporary
// folder.
class PosixFileSystemTest : public ::testing::Test {
protected:
    io::FileSystem& files = io::FileSystem::posix();
    TemporaryFolder folder;
};

TEST_F(PosixFileSystemTest, NewAndTemporaryFilesAreReadableByTheirOwnerOnly)
{
    LooseUmask loose;
    files.open(folder / "NEW.DBF", io::OpenMode::CreateNew);
    files.open(folder / "LOCK", io::OpenMode::OpenOrCreate);
    // The temporary file lives beside DV.INI under a generated name, so its mode is checked
    // through the path it reports.
    const auto temporary = files.createTemporary(folder / "DV.INI");
    EXPECT_EQ(permissionsOf(folder / "NEW.DBF"), 0600u);
    EXPECT_EQ(permissionsOf(folder / "LOCK"), 0600u);
    EXPECT_EQ(permissionsOf(temporary->path()), 0600u);
}

TEST_F(PosixFileSystemTest, TemporaryFilesGetUniqueNamesBesideTheirFile)
{
    const auto first = files.createTemporary(folder / "DV.INI");
    const auto second = files.createTemporary(folder / "DV.INI");
    // Two temporary files for the same target must differ, or two replacements of one file could
    // write into the same half-finished file.
    EXPECT_NE(first->path(), second->path());
    for (const auto* file : {first.get(), second.get()}) {
        EXPECT_EQ(file->path().parent_path(), folder.path());
        // Only the prefix "DV.INI." is fixed; the suffix after it is left to the implementation.
        EXPECT_THAT(file->path().filename().string(), ::testing::StartsWith("DV.INI."));
    }
}

TEST_F(PosixFileSystemTest, CreatingNeverFollowsASymbolicLink)
{
    std::filesystem::create_symlink(folder / "target", folder / "link");
    // Both creating modes must refuse the link, even though its target does not exist yet and
    // following it would succeed.
    EXPECT_THROW(files.open(folder / "link", io::OpenMode::CreateNew), EngineError);
    EXPECT_THROW(files.open(folder / "link", io::OpenMode::OpenOrCreate), EngineError);
    // The dangling target stays absent, showing that nothing was created through the link before
    // the refusal.
    EXPECT_FALSE(std::filesystem::exists(folder / "target"));
}

TEST_F(PosixFileSystemTest, CreateNewRefusesAnExistingFile)
{
    writeBytes(folder / "OLD", "kept");
    EXPECT_THAT([&] { files.open(folder / "OLD", io::OpenMode::CreateNew); },
                ::testing::ThrowsMessage<EngineError>(HasSubstr((folder / "OLD").string())));
    EXPECT_EQ(readBytes(folder / "OLD"), "kept");
}

TEST_F(PosixFileSystemTest, ALockExcludesEveryOtherOpenUntilItsFileCloses)
{
    // Two opens of one file give two handles. The lock belongs to a handle, so the second handle
    // is refused while the first holds the lock, even within one process.
    auto first = files.open(folder / "LOCK", io::OpenMode::OpenOrCreate);
    auto second = files.open(folder / "LOCK", io::OpenMode::OpenOrCreate);
    EXPECT_TRUE(first->tryLockExclusive());
    EXPECT_FALSE(second->tryLockExclusive());
    // Destroying the first handle closes its file, and that alone must release the lock, with no
    // explicit unlock.
    first.reset();
    EXPECT_TRUE(second->tryLockExclusive());
}

TEST_F(PosixFileSystemTest, ReadingPastTheEndNamesTheFile)
{
    writeBytes(folder / "SHORT", "abc");
    const auto file = files.open(folder / "SHORT", io::OpenMode::ReadOnly);
    char buffer[8];
    // The file holds 3 bytes, so a read of 8 bytes from offset 1 can get only 2. The short read
    // must throw with the path, not fill part of the buffer.
    EXPECT_THAT([&] { file->readAt(1, buffer, sizeof buffer); },
                ::testing::ThrowsMessage<EngineError>(HasSubstr((folder / "SHORT").string())));
}

// A stricter mode is kept; what group and others could do is taken away.
TEST_F(PosixFileSystemTest, ReplacementKeepsTheOwnersModeOfTheFileItReplaces)
{
    LooseUmask loose;
    // Each pair is a starting mode and the mode expected after replacement: 0400 stays 0400, while
    // 0644 and 0660 both become 0600.
    for (const auto& [before, after] : {std::pair {0400u, 0400u}, std::pair {0644u, 0600u}, std::pair {0660u, 0600u}}) {
        writeBytes(folder / "OLD", "old");
        ::chmod((folder / "OLD").c_str(), before);
        io::replaceFileContents(files, folder / "OLD", "new", io::FileSync::Yes);
        EXPECT_EQ(readBytes(folder / "OLD"), "new");
        // On failure the starting mode is printed in octal, so the failing pair can be recognised.
        EXPECT_EQ(permissionsOf(folder / "OLD"), after) << std::oct << before;
        // Removed so that the next pair starts from a newly created file with its own mode.
        std::filesystem::remove(folder / "OLD");
    }
    // With no existing file there is no mode to keep, so the new file gets 0600.
    io::replaceFileContents(files, folder / "FRESH", "fresh", io::FileSync::Yes);
    EXPECT_EQ(permissionsOf(folder / "FRESH"), 0600u);
}

// Whichever step of a replacement fails, the old file stays whole and no
// temporary file is left behind.
TEST_F(PosixFileSystemTest, FailedReplacementLeavesTheOldFileAndNoTemporaryFile)
{
    // One pass for each step of a replacement. Each pass fails only calls of that kind and lets
    // every other call through to the real file system.
    for (const CallKind failing : {CallKind::CreateTemporary, CallKind::Write, CallKind::SetPermissions,
                                   CallKind::Sync, CallKind::Rename}) {
        // The enum value is traced as an integer, so a failure report shows which step was made to
        // fail.
        SCOPED_TRACE(static_cast<int>(failing));
        // Rewrites the old contents on every pass, so a pass that wrongly replaced the file cannot
        // hide a fault in the next one.
        writeBytes(folder / "DV.INI", "old");
        FaultInjectingFileSystem faulty(files);
        faulty.setFault([&](const dayvell::engine::testing::Call& call) { return call.kind == failing; });
        EXPECT_THROW(io::replaceFileContents(faulty, folder / "DV.INI", "new", io::FileSync::Yes), EngineError);
        EXPECT_EQ(readBytes(folder / "DV.INI"), "old");
        // The listing must hold DV.INI alone; a temporary file left by any failed step would
        // appear here.
        EXPECT_EQ(files.list(folder.path()), std::vector<std::string> {"DV.INI"});
    }
}

// The simulated disk must lose exactly what a real one may lose, or the
// power-cut tests built on it prove nothing.
struct PowerCutCase {
    const char* name;
    // Runs on the disk after OLD has been seeded with "old" and before the power cut.
    std::function<void(SimulatedDisk&)> before;
    std::map<std::string, std::string> after;  // file name -> contents
};

class SimulatedDiskTest : public ::testing::TestWithParam<PowerCutCase> {};

TEST_P(SimulatedDiskTest, KeepsOnlyWhatWasFlushed)
{
    SimulatedDisk disk;
    disk.setContents("d/OLD", "old");
    GetParam().before(disk);
    disk.powerCut();
    std::map<std::string, std::string> found;
    for (const auto& [path, bytes] : disk.allContents())
        found[path.filename().string()] = bytes;
    EXPECT_EQ(found, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedDiskTest,
    ::testing::Values(
        PowerCutCase {"UnsyncedWriteIsLost",
                      [](SimulatedDisk& d) { d.open("d/OLD", io::OpenMode::ReadWrite)->writeAt(0, "new"); },
                      {{"OLD", "old"}}},
        PowerCutCase {"SyncedWriteStays",
                      [](SimulatedDisk& d) {
                          auto f = d.open("d/OLD", io::OpenMode::ReadWrite);
                          // Writing "er" at offset 3 of "old" gives "older". After the sync, the
                          // later unsynced "X" at offset 0 must be the only change lost.
                          f->writeAt(3, "er");
                          f->sync();
                          f->writeAt(0, "X");
                      },
                      {{"OLD", "older"}}},
        PowerCutCase {"NewFileWithoutFolderFlushIsLost",
                      [](SimulatedDisk& d) { d.open("d/NEW", io::OpenMode::CreateNew)->sync(); },
                      {{"OLD", "old"}}},
        PowerCutCase {"NewFileWithFolderFlushStays",
                      [](SimulatedDisk& d) {
                          auto f = d.open("d/NEW", io::OpenMode::CreateNew);
                          f->writeAt(0, "new");
                          f->sync();
                          // Syncing the file keeps its bytes, but only syncing its folder keeps
                          // its name. The case without this call loses NEW entirely even though
                          // the file was synced.
                          d.syncFolder("d");
                      },
                      {{"NEW", "new"}, {"OLD", "old"}}},
        PowerCutCase {"UnflushedRenameIsUndone",
                      [](SimulatedDisk& d) { d.rename("d/OLD", "d/MOVED"); },
                      {{"OLD", "old"}}},
        PowerCutCase {"FlushedRenameStays",
                      [](SimulatedDisk& d) {
                          d.rename("d/OLD", "d/MOVED");
                          // The rename survives only once the folder is synced; without this call
                          // the cut puts OLD back.
                          d.syncFolder("d");
                      },
                      {{"MOVED", "old"}}},
        PowerCutCase {"UnflushedRemovalIsUndone", [](SimulatedDisk& d) { d.remove("d/OLD"); }, {{"OLD", "old"}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SimulatedDisk, FilesOpenWhenThePowerFailedAreDead)
{
    SimulatedDisk disk;
    disk.setContents("d/OLD", "old");
    auto file = disk.open("d/OLD", io::OpenMode::ReadWrite);
    disk.powerCut();
    // A handle opened before the cut must refuse further use instead of writing into the restored
    // state, so the file keeps "old".
    EXPECT_THROW(file->writeAt(0, "new"), EngineError);
    EXPECT_EQ(disk.contents("d/OLD"), "old");
}

TEST(FaultInjectingFileSystem, StoppingAtAChangeFailsItAndEveryLaterChangeButNoRead)
{
    SimulatedDisk disk;
    disk.setContents("d/OLD", "old");
    FaultInjectingFileSystem faulty(disk);
    // Changes are numbered from 1; change 2 is the first to fail.
    faulty.stopAtChange(2);
    auto file = faulty.open("d/OLD", io::OpenMode::ReadWrite);
    // This write is change 1, so it goes through.
    file->writeAt(0, "n");
    // The sync is change 2, so it fails.
    EXPECT_THROW(file->sync(), EngineError);
    // Every change after the stopping point fails as well.
    EXPECT_THROW(file->writeAt(1, "e"), EngineError);
    // Reads are not changes. readAll still works and sees "n" written over "old", giving "nld".
    EXPECT_EQ(file->readAll(), "nld");
    // Failed attempts are counted as well: the write, the failed sync and the failed write make 3,
    // and the read adds nothing.
    EXPECT_EQ(faulty.changes(), 3);
}

}  // namespace
