/*
 * Checks what opening a table guarantees. A second open of the same table fails with an error
 * naming the file, whether it comes from this process or a forked child, and even after a pack has
 * put a new file under the table's name; it succeeds once the first table object is destroyed. The
 * other tests treat the compound index as derived data: a missing, unreadable or unkeepable index
 * leaves the table with no DATE tag, so tagOrder returns 0 and a new tag can be created, while an
 * index whose entries disagree with the records is rebuilt and rewritten at open.
 */
#include "DiaryTableFixture.h"

#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/index/CompoundIndexFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ---- exclusive use

using TableOpeningTest = DiaryTable;

TEST_F(TableOpeningTest, ASecondOpenFailsUntilTheFirstIsClosed)
{
    {
        auto first = open();
        try {
            Table second(file);
            FAIL() << "the second open succeeded";
        } catch (const EngineError& error) {
            EXPECT_THAT(error.what(), HasSubstr("already open"));
            EXPECT_THAT(error.what(), HasSubstr("DAYVELL.DBF"));
        }
    }
    // The first table was destroyed at the closing brace, which releases the table, so this open
    // must succeed.
    EXPECT_NO_THROW(open());
}

namespace {

// Runs `open` in a child process; true when the child could open the table.
bool childCanOpen(const std::filesystem::path& file)
{
    // The child constructs the table and exits 0, or exits 1 on any exception; _exit skips the
    // child's destructors and atexit handlers, so the state copied by fork is not torn down a
    // second time.
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            Table table(file);
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal counts as unable to open, because WIFEXITED is then false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_F(TableOpeningTest, AnotherProcessCannotOpenTheTableEvenAfterAPack)
{
    // Nothing holds the table yet, so this shows the child can succeed and a later false means the
    // lock stopped it.
    EXPECT_TRUE(childCanOpen(file));
    auto table = openIndexed();
    appendEntry(*table, "20010301", "a");
    EXPECT_FALSE(childCanOpen(file));
    table->deleteRecord();
    table->pack();
    EXPECT_FALSE(childCanOpen(file)) << "the packed file that took the table's name is locked too";
    EXPECT_THROW(Table second(file), EngineError);
    // Destroying the table releases the packed file as well, so the child can open it again.
    table.reset();
    EXPECT_TRUE(childCanOpen(file));
}

// ---- the index as derived data

TEST_F(TableOpeningTest, AMissingIndexLeavesTheTableWithoutTags)
{
    {
        auto table = openIndexed();
        appendEntry(*table, "20010301", "a");
    }
    std::filesystem::remove(folder / "DAYVELL.CDX");
    auto table = open();
    // With the index file gone, no DATE tag exists and tagOrder returns 0.
    EXPECT_EQ(table->tagOrder("DATE"), 0);
    table->createIndexTag({}, "DATE", "date");
    EXPECT_TRUE(table->seek("20010301"));
}

TEST_F(TableOpeningTest, AnUnreadableIndexIsLeftClosedAndReplacedByANewTag)
{
    {
        auto table = openIndexed();
        appendEntry(*table, "20010301", "a");
    }
    writeBytes(folder / "DAYVELL.CDX", std::string(700, '\x7f'));
    auto table = open();
    EXPECT_EQ(table->tagOrder("DATE"), 0);
    table->createIndexTag({}, "DATE", "date");
    EXPECT_TRUE(table->seek("20010301"));
    EXPECT_EQ(readCompoundIndex(folder / "DAYVELL.CDX").at(0).entries.size(), 1u);
}

TEST_F(TableOpeningTest, AnIndexThatDisagreesWithTheTableIsRebuiltAtOpen)
{
    {
        auto table = openIndexed();
        for (const char* date : {"20010301", "20010302", "20010303"})
            appendEntry(*table, date, date);
    }
    auto tags = readCompoundIndex(folder / "DAYVELL.CDX");
    // Two entries for three records, one of them under a date no record has, so the open must see
    // the mismatch and rebuild from the records.
    tags[0].entries = {{"20010303", 1}, {"20010309", 3}};
    writeCompoundIndex(folder / "DAYVELL.CDX", tags);

    auto table = open();
    table->setOrder(table->tagOrder("DATE"));
    EXPECT_THAT(datesInOrder(*table), ElementsAre("20010301", "20010302", "20010303"));
    EXPECT_TRUE(table->seek("20010302"));
    EXPECT_FALSE(table->seek("20010309"));
    EXPECT_EQ(readCompoundIndex(folder / "DAYVELL.CDX")[0].entries.size(), 3u) << "the file was rewritten";
}

TEST_F(TableOpeningTest, AnIndexWithATagTheEngineCannotKeepIsLeftClosed)
{
    openIndexed();
    auto tags = readCompoundIndex(folder / "DAYVELL.CDX");
    // A changed tag expression makes the tag one the engine will not keep, so the index stays
    // closed and the tag is not offered.
    tags[0].definition.expression = "DTOS(date)";
    writeCompoundIndex(folder / "DAYVELL.CDX", tags);
    EXPECT_EQ(open()->tagOrder("DATE"), 0);
}
