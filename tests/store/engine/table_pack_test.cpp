/*
 * Exercises pack, which drops records marked deleted together with their memos and rebuilds the
 * open index tags. The tests check that progress runs from 0 to 100 without going back, and that
 * no .new copy or .packed marker is left. A failure after the commit point leaves the table
 * refusing changes until it is opened again, while the files on disk already hold the packed data.
 * A table without a memo file, or with its indexes closed, still packs. Bytes in the memo header
 * area and memo blocks of the encrypted type are carried into the new memo file unchanged.
 */
#include "DiaryTableFixture.h"

#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/index/CompoundIndexFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ---- pack

using TablePackTest = DiaryTable;

TEST_F(TablePackTest, PackRemovesDeletedRecordsAndTheirMemosAndRebuildsTheIndex)
{
    auto table = openIndexed();
    for (int day = 1; day <= 9; ++day) {
        const std::string date = "2001030" + std::to_string(day);
        // Each memo is 500 copies of one letter, 'b' for day 1 up to 'j' for day 9, so a memo read
        // after the pack shows which record it belongs to: day 7 holds 'h' and day 8 holds 'i'.
        appendEntry(*table, date, std::string(500, char('a' + day)));
    }
    // Three of the nine records are blanked and deleted as the diary does it, so six live records
    // must remain after the pack.
    for (const char* date : {"20010302", "20010305", "20010309"}) {
        ASSERT_TRUE(table->seek(date));
        table->edit();
        table->setFieldText("DATE", "");
        table->setMemoText("ENTRY", "");
        table->post();
        table->deleteRecord();
    }
    // The rewritten first memo must come through the pack with its new text.
    ASSERT_TRUE(table->seek("20010301"));
    table->edit();
    table->setMemoText("ENTRY", "rewritten");
    table->post();
    const auto memoSizeBefore = std::filesystem::file_size(folder / "DAYVELL.FPT");

    std::vector<int> reports;
    table->setProgressReceiver([&](int percent) { reports.push_back(percent); });
    table->pack();

    EXPECT_EQ(reports.front(), 0);
    EXPECT_EQ(reports.back(), 100);
    // Progress may repeat a value but must never go backwards.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    // After the pack, recordCount counts only the surviving records, so it drops from nine to six.
    EXPECT_EQ(table->recordCount(), 6u);
    EXPECT_LT(std::filesystem::file_size(folder / "DAYVELL.FPT"), memoSizeBefore);
    EXPECT_THAT(datesInOrder(*table),
                ElementsAre("20010301", "20010303", "20010304", "20010306", "20010307", "20010308"));
    ASSERT_TRUE(table->seek("20010307"));
    EXPECT_EQ(table->memoText("ENTRY"), std::string(500, 'h'));
    ASSERT_TRUE(table->seek("20010301"));
    EXPECT_EQ(table->memoText("ENTRY"), "rewritten");

    const auto tags = readCompoundIndex(folder / "DAYVELL.CDX");
    EXPECT_EQ(tags[0].entries.size(), 6u);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".new")));
    EXPECT_FALSE(std::filesystem::exists(folder / "DAYVELL.DBF.packed"));

    table.reset();
    auto reopened = openIndexed();
    EXPECT_EQ(reopened->recordCount(), 6u);
    EXPECT_TRUE(reopened->seek("20010308"));
    EXPECT_EQ(reopened->memoText("ENTRY"), std::string(500, 'i'));
}

// A pack that fails after its commit point has already put the new files in
// place; going on with the old ones would write into files nobody reads again.
TEST_F(TablePackTest, APackThatFailsAfterItsCommitPointStopsTheTableUntilItIsOpenedAgain)
{
    auto table = openIndexed();
    for (int day = 1; day <= 4; ++day)
        appendEntry(*table, "2001030" + std::to_string(day), "entry " + std::to_string(day));
    ASSERT_TRUE(table->seek("20010302"));
    table->deleteRecord();
    // The index cannot be written once the table files are swapped.
    std::filesystem::remove(folder / "DAYVELL.CDX");
    // A directory in the index file's place makes writing the index fail after the table files are
    // swapped, and pack lets the FileError through.
    std::filesystem::create_directory(folder / "DAYVELL.CDX");

    EXPECT_THROW(table->pack(), dayvell::platform::FileError);
    try {
        // Any change after such a failure must be refused with an error asking for the table to be
        // opened again.
        table->append();
        ADD_FAILURE() << "a table whose rewrite failed after its commit point still accepted a change";
    } catch (const dayvell::platform::FileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("opened again"));
    }
    table.reset();

    // The directory is removed so the reopen can build a fresh index; three records on reopening
    // show that the pack had committed.
    std::filesystem::remove(folder / "DAYVELL.CDX");
    auto reopened = openIndexed();
    EXPECT_EQ(reopened->recordCount(), 3u);
    EXPECT_THAT(datesInOrder(*reopened), ElementsAre("20010301", "20010303", "20010304"));
    ASSERT_TRUE(reopened->seek("20010304"));
    EXPECT_EQ(reopened->memoText("ENTRY"), "entry 4");
}

TEST_F(TablePackTest, PackWithTheIndexesClosedLeavesThemToTheNextTag)
{
    auto table = openIndexed();
    appendEntry(*table, "20010301", "a");
    appendEntry(*table, "20010302", "b");
    table->deleteRecord();
    // With the indexes closed and their file removed, pack has no tag to rebuild; the tag made
    // afterwards is built from the packed records, so the deleted date is not found.
    table->closeIndexes();
    std::filesystem::remove(folder / "DAYVELL.CDX");
    table->pack();
    EXPECT_EQ(table->recordCount(), 1u);
    table->createIndexTag({}, "DATE", "date");
    EXPECT_TRUE(table->seek("20010301"));
    EXPECT_FALSE(table->seek("20010302"));
}

TEST(TablePackWithoutMemo, WorksWithoutAMemoFile)
{
    TemporaryFolder folder;
    const auto file = folder / "plain.dbf";
    Table::create(file, {{"NAME", 'C', 4, 0}});
    EXPECT_FALSE(std::filesystem::exists(folder / "plain.fpt"));
    EXPECT_EQ(std::uint8_t(readBytes(file)[0]), 0x03);
    Table table(file);
    table.append();
    table.setFieldText("name", "abc");
    table.post();
    table.createIndexTag({}, "NAME", "NAME");
    EXPECT_TRUE(std::filesystem::exists(folder / "plain.cdx")) << "companions follow the case of the extension";
    table.deleteRecord();
    table.pack();
    // Deleting the only record and packing leaves an empty table whose cursor is at its end.
    EXPECT_EQ(table.recordCount(), 0u);
    EXPECT_TRUE(table.atEnd());
}

// Room for encrypted tables: table-wide data in the unused part of the memo
// file header, and encrypted memos under a block type of their own.
TEST_F(TablePackTest, PackKeepsTheMemoHeaderAreaAndEncryptedMemosAsTheyAre)
{
    {
        auto table = openIndexed();
        appendEntry(*table, "20010301", "plain");
        appendEntry(*table, "20010302", "sealed bytes");
        appendEntry(*table, "20010303", "dropped");
        table->deleteRecord();
    }
    std::string memo = readBytes(folder / "DAYVELL.FPT");
    const std::string tableData = "salt and key check";
    // From offset 8 on, the memo header holds nothing the engine writes; pack must copy these
    // bytes into the new memo file.
    memo.replace(8, tableData.size(), tableData);
    // With 64-byte blocks the first memo, at block 8, fits in a single block, so the second starts
    // at block 9; its text follows the 8-byte block header holding the type and the length.
    const std::size_t secondBlock = 9 * 64;
    ASSERT_EQ(memo.substr(secondBlock + 8, 12), "sealed bytes");
    // Writing DVEC as the block type marks this memo as encrypted, so reading it as plain text
    // must fail.
    memo.replace(secondBlock, 4, "DVEC");
    writeBytes(folder / "DAYVELL.FPT", memo);

    auto table = openIndexed();
    ASSERT_TRUE(table->seek("20010302"));
    EXPECT_THROW(
        {
            try {
                table->memoText("ENTRY");
            } catch (const EngineError& error) {
                EXPECT_THAT(error.what(), HasSubstr("encrypted"));
                throw;
            }
        },
        EngineError);
    table->pack();
    ASSERT_EQ(table->recordCount(), 2u);
    const std::string packed = readBytes(folder / "DAYVELL.FPT");
    EXPECT_EQ(packed.substr(8, tableData.size()), tableData);
    // The block must come through with its type, its length of 12 (the size of the text) and its
    // bytes exactly as they were.
    EXPECT_NE(packed.find("DVEC" + std::string("\0\0\0\x0c", 4) + "sealed bytes"), std::string::npos);
    ASSERT_TRUE(table->seek("20010301"));
    EXPECT_EQ(table->memoText("ENTRY"), "plain");
}
