#include "TableTestSupport.h"

#include "store/engine/ByteCoding.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/crypto/MemoCipher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;
using ::testing::HasSubstr;

// A replaced or emptied entry leaves no older version in the memo file: its
// blocks are overwritten with zeros once the new record is on disk, so a
// record pointer rolled back to them reads as an error, never as the old text.

namespace {

struct ChangeCase {
    const char* name;
    bool encrypted;
    bool emptied;
};

class TableOldVersions : public ::testing::TestWithParam<ChangeCase> {
protected:
    void SetUp() override
    {
        Table::create(table, diaryFields());
        Table open(table, options);
        open.createIndexTag({}, "DATE", "date");
        appendEntry(open, "20010301", kOldText);
        appendEntry(open, "20010302", "{\\rtf1 the day after}");
        if (GetParam().encrypted) {
            open.setPassword(kPassword);
            open.encryptAll();
        }
    }

    std::unique_ptr<Table> openTable()
    {
        auto open = std::make_unique<Table>(table, options);
        open->setPassword(kPassword);
        open->setOrder(open->tagOrder("DATE"));
        return open;
    }

    // What the diary does when an entry is changed or emptied.
    void changeFirstEntry()
    {
        auto open = openTable();
        ASSERT_TRUE(open->seek("20010301"));
        open->edit();
        if (GetParam().emptied) {
            open->setFieldText("DATE", "");
            open->setMemoText("ENTRY", "");
            open->setDeletedMark(true);
        } else {
            open->setMemoText("ENTRY", kNewText);
        }
        open->post();
    }

    static constexpr const char* kOldText = "{\\rtf1 the first version, which must go}";
    static constexpr const char* kNewText = "{\\rtf1 the second version}";
    static constexpr const char* kPassword = "Old keys";
    TemporaryFolder folder;
    std::filesystem::path table = folder / "DAYVELL.DBF";
    std::filesystem::path memo = folder / "DAYVELL.FPT";
    TableOptions options{true, MemoCipher::kQuickTestCost};
};

TEST_P(TableOldVersions, AreGoneFromTheMemoFileAndARolledBackPointerReadsAsAnError)
{
    const std::string tableBefore = readBytes(table);
    const std::string memoBefore = readBytes(memo);
    changeFirstEntry();

    const std::string memoAfter = readBytes(memo);
    EXPECT_EQ(memoAfter.find("first version"), std::string::npos);
    if (GetParam().emptied)
        EXPECT_EQ(memoAfter.size(), memoBefore.size()) << "cleared in place";
    {
        auto open = openTable();
        ASSERT_TRUE(open->seek("20010302"));
        EXPECT_EQ(open->memoText("ENTRY"), "{\\rtf1 the day after}");
        if (!GetParam().emptied) {
            ASSERT_TRUE(open->seek("20010301"));
            EXPECT_EQ(open->memoText("ENTRY"), kNewText);
        }
    }

    // Someone puts the old table file back, pointing to the old version.
    writeBytes(table, tableBefore);
    auto open = openTable();
    ASSERT_TRUE(open->seek("20010301"));
    EXPECT_THAT(messageOf([&] { open->memoText("ENTRY"); }), HasSubstr("cleared"));
    ASSERT_TRUE(open->seek("20010302"));
    EXPECT_EQ(open->memoText("ENTRY"), "{\\rtf1 the day after}");
}

INSTANTIATE_TEST_SUITE_P(Changes, TableOldVersions,
                         ::testing::Values(ChangeCase{"PlainReplaced", false, false},
                                           ChangeCase{"PlainEmptied", false, true},
                                           ChangeCase{"EncryptedReplaced", true, false},
                                           ChangeCase{"EncryptedEmptied", true, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// In a damaged table two records may point to the same memo; replacing the
// text of one must not wipe the other's.
TEST(TableOldVersionsSharedMemo, IsKeptWhenOneOfItsRecordsIsChanged)
{
    TemporaryFolder folder;
    const auto file = folder / "DAYVELL.DBF";
    Table::create(file, diaryFields());
    {
        Table open(file);
        appendEntry(open, "20010301", "shared text");
        appendEntry(open, "20010302", "own text");
    }
    std::string bytes = readBytes(file);
    const std::size_t headerLength = dayvell::engine::bytes::readLittle16(bytes.data() + 8);
    const std::size_t recordLength = dayvell::engine::bytes::readLittle16(bytes.data() + 10);
    const std::size_t entryAt = 9;  // after the deletion mark and DATE C 8
    bytes.replace(headerLength + recordLength + entryAt, 10, bytes.substr(headerLength + entryAt, 10));
    writeBytes(file, bytes);

    Table open(file);
    open.first();
    open.edit();
    open.setMemoText("ENTRY", "changed");
    open.post();
    open.next();
    EXPECT_EQ(open.fieldText("DATE"), "20010302");
    EXPECT_EQ(open.memoText("ENTRY"), "shared text");
}

}  // namespace
