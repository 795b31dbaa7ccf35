/*
 * Tests DiaryIndexRebuild, run in the order prepare, pack, buildIndex and restore, with restore
 * also run when a step throws. The fixture writes six days through DiaryStorage and then saves the
 * second and fifth empty, which deletes their records: the table holds six records, four of them
 * live. The tests check that packing drops the deleted records and that buildIndex makes the DATE
 * order anew, reporting progress that rises to 100, even when the index file is missing. A pack
 * that fails must leave the records, settings and index as they were, and an encrypted diary must
 * never show its text on disk. The FaultInjectingFileSystem in the table options lets a test fail
 * chosen file calls.
 */
#include "store/DiaryIndexRebuild.h"
#include "store/DiaryStorage.h"
#include "store/engine/TableTestSupport.h"
#include "support/TemporaryFolder.h"

#include "platform/FaultInjectingFileSystem.h"
#include "store/engine/crypto/MemoCipher.h"
#include "support/TableDay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using dayvell::DiaryIndexRebuild;
using dayvell::DiaryStorage;
using dayvell::engine::MemoCipher;
using dayvell::engine::Table;
using dayvell::engine::TableOptions;
using dayvell::engine::testing::Call;
using dayvell::engine::testing::CallKind;
using dayvell::engine::testing::datesInOrder;
using dayvell::engine::testing::FaultInjectingFileSystem;
using dayvell::engine::testing::folderImage;
using dayvell::testing::TemporaryFolder;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Every test runs on this fixed date; kDay.options(options) gives the options the storage opens
// with.
const QDate kToday(2001, 3, 5);
const dayvell::testing::TableDay kDay(kToday);

// A diary of six days, the second and the fifth emptied by the user (their records deleted).
class DiaryIndexRebuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The storage gets the fixture's options, so its file calls go through `files`, where
        // faults can be armed.
        storage = std::make_unique<DiaryStorage>(QString::fromStdString(folder.path().string()), kDay.options(options));
        ASSERT_TRUE(storage->OpenDiaryFile());
        // Each entry holds "zebra", the marker the encryption test searches the files for.
        for (int day = 1; day <= 6; ++day)
            save(QDate(2001, 3, day), "{\\rtf1 zebra day " + QByteArray::number(day) + "}");
        save(QDate(2001, 3, 2), {});
        save(QDate(2001, 3, 5), {});
    }

    // The date's record is found before saving; the second argument to SaveRichText is true
    // exactly when the text is empty.
    void save(const QDate& date, const QByteArray& rtf)
    {
        storage->SetDiaryDate(date);
        storage->FindDateRecord();
        storage->SaveRichText(rtf, rtf.isEmpty());
    }

    // The storage's own table, which DiaryIndexRebuild works on directly.
    Table& table() { return storage->DiaryTable(); }

    // The whole rebuild as the form runs it; the percentages of each step in `reports`.
    void rebuild(std::vector<int>& packReports, std::vector<int>& indexReports)
    {
        // On failure restore runs before the rethrow, so a test can look at the table in its
        // restored state.
        DiaryIndexRebuild work(table());
        try {
            work.prepare();
            work.pack([&](int percent) { packReports.push_back(percent); });
            work.buildIndex([&](int percent) { indexReports.push_back(percent); });
        } catch (...) {
            work.restore();
            throw;
        }
        work.restore();
    }

    // Fails the first file the pack creates for its copy, once armed.
    void failThePacksCopy()
    {
        // The `failed` flag is captured by value and kept by the mutable lambda, so only the first
        // Create or CreateTemporary call is failed. Every later call, and every call of another
        // kind, goes through.
        files.setFault([failed = false](const Call& call) mutable {
            if (failed || (call.kind != CallKind::Create && call.kind != CallKind::CreateTemporary))
                return false;
            return failed = true;
        });
    }

    // What is left after removing 2 and 5 March, in date order.
    const std::vector<std::string> kLiveDates{"20010301", "20010303", "20010304", "20010306"};
    TemporaryFolder folder;
    FaultInjectingFileSystem files{dayvell::platform::FileSystem::posix()};
    TableOptions options{true, MemoCipher::kQuickTestCost, &files};
    std::unique_ptr<DiaryStorage> storage;
};

TEST_F(DiaryIndexRebuildTest, DeletedRecordsAreGoneAndTheIndexIsBuiltAnew)
{
    // Six records before the rebuild: the two deleted ones are still in the file.
    ASSERT_EQ(table().recordCount(), 6u);
    std::vector<int> packReports, indexReports;
    rebuild(packReports, indexReports);

    EXPECT_EQ(table().recordCount(), 4u);
    EXPECT_TRUE(table().deletedHidden());
    EXPECT_EQ(table().order(), table().tagOrder("DATE"));
    // Showing deleted records again proves that the pack removed them physically, not just that
    // they are hidden.
    table().setDeletedHidden(false);
    EXPECT_EQ(datesInOrder(table()), kLiveDates);
    EXPECT_TRUE(std::filesystem::exists(folder / "DAYVELL.CDX"));
    // Each step's reports must never go down and must end at 100.
    EXPECT_EQ(packReports.back(), 100);
    EXPECT_TRUE(std::is_sorted(packReports.begin(), packReports.end()));
    EXPECT_EQ(indexReports.back(), 100);
    EXPECT_TRUE(std::is_sorted(indexReports.begin(), indexReports.end()));

    storage->SetDiaryDate(QDate(2001, 3, 4));
    storage->FindDateRecord();
    // An entry's text has to survive the pack and the new index.
    EXPECT_EQ(storage->LoadRichText(), "{\\rtf1 zebra day 4}");
}

TEST_F(DiaryIndexRebuildTest, WithoutAnIndexFileNothingIsRemovedAndTheIndexIsCreated)
{
    // Closing the indexes lets the index file be removed while the table is open; the rebuild must
    // then create the file.
    table().closeIndexes();
    std::filesystem::remove(folder / "DAYVELL.CDX");
    std::vector<int> packReports, indexReports;
    rebuild(packReports, indexReports);
    EXPECT_EQ(datesInOrder(table()), kLiveDates);
    EXPECT_TRUE(std::filesystem::exists(folder / "DAYVELL.CDX"));
}

// The pack cannot create its copy of the table, after the index file was removed.
TEST_F(DiaryIndexRebuildTest, AFailedPackLeavesTheTableAsItWasWithItsSettingsAndIndex)
{
    // The first file the pack creates fails, so the rebuild throws with the injected message and
    // buildIndex never reports. After restore the records are unpacked (six in all), the deleted
    // ones are hidden again, the filter is empty and the index file is back. The four live entries
    // can still be read.
    failThePacksCopy();
    std::vector<int> packReports, indexReports;
    try {
        rebuild(packReports, indexReports);
        ADD_FAILURE() << "the rebuild did not fail";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), HasSubstr("simulated failure"));
    }
    EXPECT_TRUE(indexReports.empty());

    EXPECT_EQ(table().recordCount(), 6u);
    EXPECT_TRUE(table().deletedHidden());
    EXPECT_EQ(table().filter(), "");
    EXPECT_EQ(datesInOrder(table()), kLiveDates);
    EXPECT_TRUE(std::filesystem::exists(folder / "DAYVELL.CDX"));
    for (int day : {1, 3, 4, 6}) {
        storage->SetDiaryDate(QDate(2001, 3, day));
        storage->FindDateRecord();
        EXPECT_EQ(storage->LoadRichText(), "{\\rtf1 zebra day " + QByteArray::number(day) + "}");
    }
}

// Every file in the folder is read at every progress report: no text of an entry is ever plain.
TEST_F(DiaryIndexRebuildTest, AnEncryptedDiaryIsNeverWrittenPlain)
{
    // Sealing every memo before the rebuild means any plain "zebra" found later was written by the
    // rebuild.
    storage->setPassword(QStringLiteral("secret"));
    table().encryptAll();
    // Runs as the progress callback, reading every file in the folder, so plain text written at
    // any point of the pack or the indexing fails the test.
    auto noPlainText = [&](int) {
        for (const auto& [name, bytes] : folderImage(folder.path()))
            EXPECT_THAT(bytes, Not(HasSubstr("zebra"))) << name;
    };
    DiaryIndexRebuild work(table());
    work.prepare();
    work.pack(noPlainText);
    work.buildIndex(noPlainText);
    work.restore();
    // A last scan checks the state left by restore.
    noPlainText(100);

    EXPECT_EQ(table().recordCount(), 4u);
    storage->SetDiaryDate(QDate(2001, 3, 6));
    storage->FindDateRecord();
    EXPECT_EQ(storage->LoadRichText(), "{\\rtf1 zebra day 6}");
}

}  // namespace
