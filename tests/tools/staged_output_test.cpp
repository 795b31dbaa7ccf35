// Output files written on a thread of their own and flushed in the background:
// every file arrives whole, a failure anywhere reaches the caller, and a
// failed output leaves nothing behind.

#include "platform/FaultInjectingFileSystem.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableTestSupport.h"
#include "support/TemporaryFolder.h"
#include "tools/QueuedFileWriter.h"
#include "tools/StagedOutput.h"
#include "tools/ToolError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <set>

namespace dayvell::tools {
namespace {

using engine::testing::Call;
using engine::testing::CallKind;
using engine::testing::FaultInjectingFileSystem;
using engine::testing::readBytes;

std::string bytesOfFile(int number)
{
    // Gives each file number its own length and letter. The length runs from 1 to 50 and the
    // letter cycles through a to z; for example, number 8 gives 8*7 = 56, 56 % 50 + 1 = 7 bytes of
    // 'i'.
    return std::string(std::size_t(number * 7 % 50 + 1), char('a' + number % 26));
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    // Collects only the names directly inside the folder, without recursing, so a leftover staging
    // folder shows up as one extra name.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(StagedOutputQueuedFileWriter, WritesEveryFileWholeThroughASmallQueueAndFlushesOnTheWay)
{
    dayvell::testing::TemporaryFolder folder;
    FaultInjectingFileSystem files(platform::FileSystem::posix());
    // The hook can run on the writer's own thread, so the count is atomic. The hook always returns
    // false, so nothing fails here and the hook only counts flushes.
    std::atomic<int> flushes = 0;
    files.setFault([&](const Call& call) {
        // Adding the comparison adds 1 for a flush call and 0 for any other.
        flushes += call.kind == CallKind::SyncFileSystem;
        return false;
    });
    {
        // The writer lives in its own block, so it is destroyed before the files are read back.
        QueuedFileWriter writer(files, folder.path(), FileQueueLimits{64, 64 * 4096});
        for (int i = 0; i < 300; ++i)
            writer.write("f" + std::to_string(i), bytesOfFile(i));
        writer.write("large", std::string(1000, 'L'));  // larger than the queue
        writer.finish();
    }
    // Every file is compared byte for byte, so a file cut short or mixed up with a neighbour fails
    // with its number.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(readBytes(folder / ("f" + std::to_string(i))), bytesOfFile(i)) << i;
    EXPECT_EQ(readBytes(folder / "large"), std::string(1000, 'L'));
    EXPECT_GE(flushes.load(), 1);
}

// The first failure reaches the caller, and nothing queued after the failed
// file is written.
TEST(StagedOutputQueuedFileWriter, AFailedFileOrFlushIsRaisedAndEndsTheWriting)
{
    struct Case {
        const char* name;
        std::function<bool(const Call&)> fault;
        int firstMissing;
    };
    // The file case fails the eighth file, so f7 through f19 must be missing. The flush case uses
    // 300, which leaves the check loop empty, so that case only asserts that the error is thrown.
    for (const Case& failure : {
             Case{"file", [](const Call& call) { return call.path.filename() == "f7"; }, 7},
             Case{"flush", [](const Call& call) { return call.kind == CallKind::SyncFileSystem; }, 300},
         }) {
        SCOPED_TRACE(failure.name);
        dayvell::testing::TemporaryFolder folder;
        FaultInjectingFileSystem files(platform::FileSystem::posix());
        files.setFault(failure.fault);
        QueuedFileWriter writer(files, folder.path(), FileQueueLimits{64, 4096});
        // The error may come out of a later write or out of finish; either counts.
        EXPECT_THROW(
            {
                for (int i = 0; i < 20; ++i)
                    writer.write("f" + std::to_string(i), bytesOfFile(i));
                writer.finish();
            },
            engine::EngineError);
        for (int i = failure.firstMissing; i < 20; ++i)
            EXPECT_FALSE(std::filesystem::exists(folder / ("f" + std::to_string(i)))) << i;
    }
}

// Whichever file fails, or the flush at the end, no file reaches the target
// and no staging folder is left.
TEST(StagedOutput, AFailureAnywhereLeavesTheTargetAsItWas)
{
    // Runs six combinations: the target either missing or already holding a file, crossed with a
    // failing create, write or flush.
    for (const bool targetExists : {false, true}) {
        for (const CallKind failing : {CallKind::Create, CallKind::Write, CallKind::SyncFileSystem}) {
            SCOPED_TRACE(std::to_string(targetExists) + " " + std::to_string(int(failing)));
            dayvell::testing::TemporaryFolder folder;
            const std::filesystem::path target = folder / "out";
            if (targetExists) {
                std::filesystem::create_directories(target);
                engine::testing::writeBytes(target / "old.txt", "old");
            }
            const std::set<std::string> before = namesIn(folder.path());
            FaultInjectingFileSystem files(platform::FileSystem::posix());
            // A create or write fault hits only the third of four files, so earlier files have
            // already gone through. A flush fault hits every flush call.
            files.setFault([&](const Call& call) {
                return call.kind == failing && (failing == CallKind::SyncFileSystem || call.path.filename() == "c.txt");
            });
            {
                StagedOutput output(target, false, files);
                EXPECT_THROW(
                    {
                        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
                            output.writeFile(name, name);
                        output.commit();
                    },
                    ToolError);
            }
            // Comparing the whole parent folder with the snapshot shows two things: no staging
            // folder was left, and a missing target was not created.
            EXPECT_EQ(namesIn(folder.path()), before);
            if (targetExists) {
                EXPECT_EQ(namesIn(target), std::set<std::string>{"old.txt"});
            }
        }
    }
}

}  // namespace
}  // namespace dayvell::tools
