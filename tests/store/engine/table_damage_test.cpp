/*
 * Corrupts a small diary table on disk and checks how opening and reading respond. One group
 * expects opening to fail with a message naming the file and the fault. Another damages a single
 * record's memo and expects only that record to fail, with a pack refused. The counter tests
 * restore a saved image of the folder before each case. Damage from the shared list must open
 * read-only, refuse every write and leave the files byte for byte unchanged. Leftovers of an
 * interrupted save or append must open writable, and a stopped append is kept only when its record
 * and memo are whole.
 */
#include "CounterDamages.h"
#include "TableTestSupport.h"

#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;
using ::testing::HasSubstr;

namespace {

// Offsets in the table written by TableDamage::SetUp: a 97-byte header, then records.
constexpr std::size_t kFirstRecord = 97;
// Offset of the memo pointer within a record: a 1-byte deletion mark, then the 8-character date,
// as the record " 20010304         8" shows. The pointer fills the remaining 10 of the record's 19
// bytes.
constexpr std::size_t kMemoField = 9;

class TableDamage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two entries, for the first and second of March, plus the DATE index; every test starts
        // from these files.
        Table::create(table, diaryFields());
        Table open(table);
        appendEntry(open, "20010301", "first entry");
        appendEntry(open, "20010302", "second entry");
        open.createIndexTag({}, "DATE", "date");
    }

    // Reads the whole file, overwrites bytes.size() bytes starting at offset at, and writes the
    // file back.
    void patch(const std::filesystem::path& file, std::size_t at, const std::string& bytes)
    {
        std::string content = readBytes(file);
        content.replace(at, bytes.size(), bytes);
        writeBytes(file, content);
    }

    TemporaryFolder folder;
    std::filesystem::path table = folder / "DAYVELL.DBF";
    std::filesystem::path memo = folder / "DAYVELL.FPT";
};

struct OpenDamage {
    const char* name;
    const char* file;  // "DBF" or "FPT"
    std::function<void(std::string&)> damage;
    const char* message;
};

class TableDamageFoundAtOpen : public TableDamage, public ::testing::WithParamInterface<OpenDamage> {};

TEST_P(TableDamageFoundAtOpen, RaisesAnErrorNamingTheFileAndTheFault)
{
    const auto& c = GetParam();
    const auto& file = std::string(c.file) == "DBF" ? table : memo;
    std::string bytes = readBytes(file);
    c.damage(bytes);
    writeBytes(file, bytes);
    // Only an EngineError is caught. A table that opens fails the test, and any other exception
    // type escapes as a test error.
    try {
        Table open(table);
        FAIL() << "the damaged table opened";
    } catch (const EngineError& error) {
        EXPECT_THAT(error.what(), HasSubstr(file.filename().string()));
        EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableDamageFoundAtOpen,
    ::testing::Values(OpenDamage{"TableCutInTheHeader", "DBF", [](std::string& b) { b.resize(10); }, "too short"},
                      OpenDamage{"UnknownVersion", "DBF", [](std::string& b) { b[0] = 0x00; }, "version byte"},
                      OpenDamage{"HeaderLengthBeyondTheFile", "DBF",
                                 [](std::string& b) {
                                     // The header-length bytes at offsets 8 and 9 are set to a
                                     // length beyond the end of the file.
                                     b[8] = 0x60;
                                     b[9] = char(0xEA);
                                 },
                                 "header length"},
                      OpenDamage{"NoEndOfFields", "DBF", [](std::string& b) { b[96] = 'X'; }, "runs past the header"},
                      OpenDamage{"RecordLengthWrong", "DBF", [](std::string& b) { b[10] = 30; }, "record length 30"},
                      OpenDamage{"FieldOfWidthZero", "DBF", [](std::string& b) { b[32 + 16] = 0; }, "width 0"},
                      OpenDamage{"MemoFileCutInItsHeader", "FPT", [](std::string& b) { b.resize(100); },
                                 "shorter than its 512-byte header"},
                      OpenDamage{"MemoBlockSizeZero", "FPT",
                                 [](std::string& b) {
                                     // The memo header's block size bytes at offsets 6 and 7 are
                                     // both zeroed.
                                     b[6] = 0;
                                     b[7] = 0;
                                 },
                                 "block size is 0"},
                      OpenDamage{"NextFreeBlockInTheHeader", "FPT", [](std::string& b) { b[3] = 2; },
                                 "inside the header"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TableDamage, AMissingMemoFileIsNamed)
{
    // Only the memo file goes; the table and its index stay.
    std::filesystem::remove(memo);
    try {
        Table open(table);
        FAIL();
    } catch (const EngineError& error) {
        EXPECT_THAT(error.what(), HasSubstr("DAYVELL.FPT"));
        EXPECT_THAT(error.what(), HasSubstr("missing"));
    }
}

TEST_F(TableDamage, BytesLeftAfterTheLastRecordAreIgnored)
{
    std::string bytes = readBytes(table);
    // The end mark is blanked and 16 bytes of a partial record are appended, so the file runs past
    // what its count covers.
    bytes.back() = ' ';
    bytes += " 2001 half a rec";
    writeBytes(table, bytes);
    Table open(table);
    EXPECT_EQ(open.recordCount(), 2u);
    const std::string cut = readBytes(table);
    // 97 header bytes, plus 2 records of 19, plus the end mark, make 136 bytes. Opening must cut
    // the partial record off the file, not merely skip it.
    EXPECT_EQ(cut.size(), kFirstRecord + 2 * 19 + 1) << "other readers would count the bytes as a record";
    EXPECT_EQ(cut.back(), '\x1a');
    // The new record must land straight after the second one, where the partial record was.
    open.append();
    open.setFieldText("DATE", "20010303");
    open.post();
    open.last();
    EXPECT_EQ(open.fieldText("DATE"), "20010303");
}

// An index replacement killed before its rename leaves its temporary file.
TEST_F(TableDamage, StrayIndexTemporaryFilesAreRemovedAtOpen)
{
    // Both names begin with the index file's name. The first must be removed at open and the
    // second must stay.
    writeBytes(folder / "DAYVELL.CDX.a1B2c3", "half an index");
    writeBytes(folder / "DAYVELL.CDX.notes", "someone's notes");
    Table open(table);
    EXPECT_FALSE(std::filesystem::exists(folder / "DAYVELL.CDX.a1B2c3"));
    EXPECT_TRUE(std::filesystem::exists(folder / "DAYVELL.CDX.notes"));
}

struct MemoDamage {
    const char* name;
    const char* file;
    std::size_t at;
    std::string bytes;
    const char* message;
};

class TableDamageMemo : public TableDamage, public ::testing::WithParamInterface<MemoDamage> {};

TEST_P(TableDamageMemo, FailsOnlyForItsOwnRecord)
{
    const auto& c = GetParam();
    patch(std::string(c.file) == "DBF" ? table : memo, c.at, c.bytes);
    Table open(table);
    open.setOrder(1);
    ASSERT_TRUE(open.seek("20010301"));
    try {
        // Reading the first record's memo must throw, with the case's message.
        open.memoText("ENTRY");
        FAIL() << "the damaged memo was read";
    } catch (const EngineError& error) {
        EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
    // The record's own fields stay readable after its memo fails, and the second record is
    // untouched.
    EXPECT_EQ(open.fieldText("DATE"), "20010301");
    ASSERT_TRUE(open.seek("20010302"));
    EXPECT_EQ(open.memoText("ENTRY"), "second entry");

    // A pack is refused while a memo is damaged, and the record count stays at 2.
    EXPECT_THROW(open.pack(), EngineError) << "a pack would lose the damaged memo's record";
    EXPECT_EQ(open.recordCount(), 2u);
}

// The first three cases overwrite the first record's 10-character memo pointer. The last
// overwrites the length word of the first memo block, after the 512-byte header and the 4-byte
// block type.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableDamageMemo,
    ::testing::Values(
        MemoDamage{"PointerPastTheEnd", "DBF", kFirstRecord + kMemoField, "   9999999", "past the end"},
        MemoDamage{"PointerIntoTheHeader", "DBF", kFirstRecord + kMemoField, "         1", "inside the file header"},
        MemoDamage{"PointerNotANumber", "DBF", kFirstRecord + kMemoField, "12ab      ", "not a block number"},
        MemoDamage{"LengthBeyondTheFile", "FPT", 512 + 4, std::string("\x7f\xff\xff\xff", 4), "claims"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Another program may cut the memo file short while the table is open; the
// entries past the cut then fail to read, clearly, and the process lives on.
TEST_F(TableDamage, AMemoFileCutShortWhileOpenFailsOnlyTheLostEntries)
{
    Table open(table);
    // Adds a 12288-byte memo after the two short ones.
    appendEntry(open, "20010303", std::string(3 * 4096, 'x'));
    open.setOrder(1);
    // Cutting the memo file to 576 bytes keeps the 512-byte header and only the first 64 bytes of
    // data.
    std::filesystem::resize_file(memo, 512 + 64);
    ASSERT_TRUE(open.seek("20010303"));
    EXPECT_THAT([&] { open.memoText("ENTRY"); },
                ::testing::ThrowsMessage<dayvell::platform::FileError>(HasSubstr("DAYVELL.FPT")));
    // The second entry's memo also lies past the cut, so it fails too; only the first entry's memo
    // survives.
    ASSERT_TRUE(open.seek("20010302"));
    EXPECT_THAT([&] { open.memoText("ENTRY"); },
                ::testing::ThrowsMessage<dayvell::platform::FileError>(HasSubstr("DAYVELL.FPT")));
    ASSERT_TRUE(open.seek("20010301"));
    EXPECT_EQ(open.memoText("ENTRY"), "first entry");
}

}  // namespace

namespace {

// Collects entries in DATE order and skips any whose memo read throws. In C++17 the right side of
// the assignment is evaluated first, so a throwing read leaves no empty entry behind.
std::map<std::string, std::string> readableEntries(Table& open)
{
    std::map<std::string, std::string> entries;
    open.setOrder(open.tagOrder("DATE"));
    for (open.first(); !open.atEnd(); open.next()) {
        try {
            entries[open.fieldText("DATE")] = open.memoText("ENTRY");
        } catch (const EngineError&) {
        }
    }
    return entries;
}

class TableDamageCounterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Table::create(table, diaryFields());
        Table open(table);
        for (const auto& [date, text] : kThreeEntries)
            appendEntry(open, date, text);
        open.createIndexTag({}, "DATE", "date");
    }

    TemporaryFolder folder;
    std::filesystem::path table = folder / "DAYVELL.DBF";
};

TEST_F(TableDamageCounterTest, OpensReadOnlyReadsEveryReadableEntryAndWritesNothing)
{
    // Every damage case starts from this image of the intact files.
    const auto intact = folderImage(folder.path());
    for (const CounterDamage& damage : counterDamages()) {
        SCOPED_TRACE(damage.name);
        for (const auto& [name, bytes] : intact)
            writeBytes(folder / name, bytes);
        damage.apply(folder.path());
        const auto damaged = folderImage(folder.path());
        {
            Table open(table);
            // Asserted, because every later step assumes a read-only table.
            ASSERT_TRUE(open.isReadOnly());
            EXPECT_THAT(open.damage().front(), HasSubstr(damage.reason));
            EXPECT_EQ(readableEntries(open), damage.readable);

            ASSERT_TRUE(open.seek("20010301"));
            // Every writing call must be refused, and a refused edit must leave the table out of
            // editing.
            EXPECT_THAT(messageOf([&] { open.edit(); }), HasSubstr("damaged and open read-only"));
            EXPECT_FALSE(open.isEditing());
            EXPECT_THROW(open.append(), EngineError);
            EXPECT_THROW(open.deleteRecord(), EngineError);
            EXPECT_THROW(open.pack(), EngineError);
            open.setPassword("secret");
            EXPECT_THROW(open.encryptAll(), EngineError);
            EXPECT_THROW(open.changePassword("other"), EngineError);
            // Index keys are kept in memory only.
            open.createIndexTag({}, "DATE2", "date");
            // A flush of a read-only table must write nothing, which the image comparison below
            // confirms.
            open.flush();
            EXPECT_EQ(readableEntries(open), damage.readable);
        }
        // The folder is compared with the damaged image, so any byte written by opening, reading
        // or the refused calls shows up here.
        EXPECT_EQ(folderImage(folder.path()), damaged) << "a file of the damaged table changed";
    }
}

// What a killed save leaves behind is not damage: bytes past the next free
// block that no record points to, and one record past the count.
TEST_F(TableDamageCounterTest, LeftoversOfAnInterruptedSaveOpenWritable)
{
    std::string memo = readBytes(folder / "DAYVELL.FPT");
    // 64 bytes past the memo file's end, which no record points to.
    memo += std::string(64, 'x');
    writeBytes(folder / "DAYVELL.FPT", memo);
    std::string records = readBytes(table);
    records.pop_back();
    // The end mark becomes a whole fourth record pointing to memo block 8, followed by a new end
    // mark, while the header still counts 3.
    records += std::string(" 20010304         8") + '\x1a';
    writeBytes(table, records);

    Table open(table);
    // If the table opens read-only, the first damage reason is printed.
    EXPECT_FALSE(open.isReadOnly()) << open.damage().front();
    appendEntry(open, "20010305", "fifth entry");
    // The three original entries plus the appended one make 4; the uncounted leftover record does
    // not appear as an entry.
    EXPECT_EQ(readableEntries(open).size(), 4u);
}

}  // namespace

namespace {

// An append stopped after its record but before its count: the record is
// counted in when it is whole and its memo is its own, else cut off. Either
// way the table opens writable and the file holds exactly what it counts.
struct StoppedAppend {
    const char* name;
    std::function<void(const std::filesystem::path& folder)> apply;
    bool finished;
};

// 97 + 3 × 19 = 154, the offset where the fourth record starts.
constexpr std::size_t kFourthRecord = 97 + 3 * 19;

const std::vector<StoppedAppend>& stoppedAppends()
{
    // Each case starts from the stopped image and changes one thing; finished says whether the
    // fourth entry must be counted in.
    static const std::vector<StoppedAppend> list = {
        {"whole record with its own memo", [](const auto&) {}, true},
        {"whole record without the end mark",
         [](const auto& f) {
             std::string bytes = readBytes(f / "DAYVELL.DBF");
             bytes.pop_back();
             writeBytes(f / "DAYVELL.DBF", bytes);
         },
         true},
        {"memo another record points to",
         [](const auto& f) { patchFile(f / "DAYVELL.DBF", kFourthRecord + 9, "         8"); }, false},
        {"memo past the next free block",
         [](const auto& f) { patchFile(f / "DAYVELL.FPT", 0, std::string("\0\0\0\x0b", 4)); }, false},
        {"memo cleared", [](const auto& f) { patchFile(f / "DAYVELL.FPT", 11 * 64, std::string(8, '\0')); }, false},
        {"record marked deleted", [](const auto& f) { patchFile(f / "DAYVELL.DBF", kFourthRecord, "*"); }, false},
        {"record cut short",
         [](const auto& f) {
             // Removing 6 bytes drops the end mark and the last 5 bytes of the fourth record.
             std::filesystem::resize_file(f / "DAYVELL.DBF", std::filesystem::file_size(f / "DAYVELL.DBF") - 6);
         },
         false},
    };
    return list;
}

TEST_F(TableDamageCounterTest, AnAppendStoppedBeforeItsCountIsFinishedWhenWholeElseCutOff)
{
    {
        Table open(table);
        appendEntry(open, "20010304", "fourth entry");
    }
    // Sets the count byte at offset 4 back to 3 while the fourth record and its memo stay, as an
    // append stopped before its count would leave the files.
    patchFile(table, 4, std::string("\x03", 1));
    const auto stopped = folderImage(folder.path());
    for (const StoppedAppend& c : stoppedAppends()) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, bytes] : stopped)
            writeBytes(folder / name, bytes);
        c.apply(folder.path());
        auto expected = kThreeEntries;
        if (c.finished)
            expected["20010304"] = "fourth entry";
        {
            Table open(table);
            ASSERT_FALSE(open.isReadOnly()) << open.damage().front();
            EXPECT_EQ(readableEntries(open), expected);
            // The index must agree with the count: the fourth date is found only when the append
            // was finished.
            EXPECT_EQ(open.seek("20010304"), c.finished) << "the index agrees";
        }
        const std::string bytes = readBytes(table);
        // Reads the single byte at offset 4, which is enough because the count here is at most 4.
        const std::size_t count = std::uint8_t(bytes[4]);
        EXPECT_EQ(count, expected.size());
        // The file must be the header, exactly the counted records and the end mark: 97 + 4 × 19 +
        // 1 = 174 bytes when finished, and 155 otherwise.
        EXPECT_EQ(bytes.size(), 97 + count * 19 + 1) << "other readers count what the header counts";
        EXPECT_EQ(bytes.back(), '\x1a');
        // Opening again must give the same entries, so the repair made by the first open was
        // written to disk.
        Table again(table);
        EXPECT_EQ(readableEntries(again), expected);
    }
}

}  // namespace
