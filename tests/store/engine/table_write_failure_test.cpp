/*
 * Makes the memo file fail part way through saving a large entry, using a FaultInjectingFileSystem
 * that fails the n-th write or sync on the .FPT file. The test then checks that the memo file is
 * byte-for-byte unchanged and that the table still takes entries in index order. SetUp builds the
 * table and its DATE tag on the plain file system. Only the Table opened in the test uses the
 * faulty one, and its fault is set after opening, so opening is not counted.
 */
#include "TableTestSupport.h"

#include "platform/FaultInjectingFileSystem.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;
namespace platform = dayvell::platform;

// Saves that fail part way, as on a full disk: the table is left as it was,
// and usable.

namespace {

// The n-th call of a kind on the memo file fails.
struct MemoFault {
    const char* name;
    CallKind kind;
    int occurrence;
};

class TableWriteFailure : public ::testing::TestWithParam<MemoFault> {
protected:
    // SetUp's Table closes when SetUp ends, so each test opens a table with one entry and a DATE
    // tag.
    void SetUp() override
    {
        Table::create(table, diaryFields());
        Table open(table);
        open.createIndexTag({}, "DATE", "date");
        appendEntry(open, "20010301", "first entry");
    }

    TableOptions options()
    {
        TableOptions options;
        options.fileSystem = &faulty;
        return options;
    }

    void failMemoWrites()
    {
        // seen lives in the mutable lambda and counts only calls of the chosen kind on the .FPT
        // file, so the fault hits exactly the occurrence-th such call.
        faulty.setFault([this, seen = 0](const Call& call) mutable {
            return call.kind == GetParam().kind && call.path.extension() == ".FPT" && ++seen == GetParam().occurrence;
        });
    }

    TemporaryFolder folder;
    std::filesystem::path table = folder / "DAYVELL.DBF";
    std::filesystem::path memo = folder / "DAYVELL.FPT";
    FaultInjectingFileSystem faulty{platform::FileSystem::posix()};
};

TEST_P(TableWriteFailure, LeavesTheMemoFileAsItWasAndTheTableUsable)
{
    Table open(table, options());
    const std::string before = readBytes(memo);
    failMemoWrites();
    EXPECT_THROW(appendEntry(open, "20010302", std::string(100000, 'x')), EngineError);
    EXPECT_EQ(readBytes(memo), before) << "the failed save took no space";

    // An empty function clears the fault before the table is used again.
    faulty.setFault({});
    EXPECT_EQ(open.recordCount(), 1u);
    appendEntry(open, "20010303", "third entry");
    open.setOrder(open.tagOrder("DATE"));
    // The failed entry appears in neither the record count nor the index.
    EXPECT_EQ(datesInOrder(open), (std::vector<std::string>{"20010301", "20010303"}));
    ASSERT_TRUE(open.seek("20010301"));
    EXPECT_EQ(open.memoText("ENTRY"), "first entry");
}

INSTANTIATE_TEST_SUITE_P(Steps, TableWriteFailure,
                         ::testing::Values(MemoFault{"TheMemoBlock", CallKind::Write, 1},
                                           MemoFault{"TheHeaderAfterTheBlock", CallKind::Write, 2},
                                           MemoFault{"TheFlush", CallKind::Sync, 1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
