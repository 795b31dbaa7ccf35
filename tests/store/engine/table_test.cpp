/*
 * Tests Table, the engine's FoxPro-style table with a memo file and a compound index. Most tests
 * use the DiaryTable fixture, which supplies a folder, the DAYVELL.DBF path in file, a two-field
 * diary layout and helpers that open tables, append entries and list dates. Some tests check the
 * exact bytes written to DAYVELL.DBF and DAYVELL.FPT. The rest drive a table through positioning,
 * seeking, editing, deletion, index tags and misuse. Where a change must have reached disk, a test
 * leaves a block to close the table before reading its files back.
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

using TableTest = DiaryTable;

TEST_F(TableTest, NewTableIsAFoxProTableWithAnEmptyMemoFile)
{
    const std::string dbf = readBytes(file);
    // The header is 32 bytes, then one 32-byte descriptor for each of DATE and ENTRY, one
    // terminator byte and an end-of-file byte, with no records yet: 32 + 64 + 1 + 1 = 98.
    ASSERT_EQ(dbf.size(), 32u + 2 * 32 + 1 + 1);
    EXPECT_EQ(std::uint8_t(dbf[0]), 0xF5);
    EXPECT_EQ(little32(dbf, 4), 0u);
    // The header length, little-endian at byte 8, is 32 + 2 * 32 + 1 = 97, so records start right
    // after the terminator.
    EXPECT_EQ(std::uint8_t(dbf[8]) | std::uint8_t(dbf[9]) << 8, 97);
    // The record length at byte 10 is one deletion-flag byte, eight bytes for DATE and ten for the
    // ENTRY memo pointer.
    EXPECT_EQ(std::uint8_t(dbf[10]) | std::uint8_t(dbf[11]) << 8, 1 + 8 + 10);
    EXPECT_EQ(dbf[28], 0) << "no structural index yet";
    EXPECT_EQ(dbf.substr(32, 5), std::string("DATE\0", 5));
    EXPECT_EQ(dbf[32 + 11], 'C');
    // Each descriptor holds its field's offset within the record at +12. DATE starts at 1, after
    // the deletion flag, and ENTRY at 9 = 1 + 8.
    EXPECT_EQ(little32(dbf, 32 + 12), 1u);
    EXPECT_EQ(dbf[32 + 16], 8);
    EXPECT_EQ(dbf.substr(64, 6), std::string("ENTRY\0", 6));
    EXPECT_EQ(dbf[64 + 11], 'M');
    EXPECT_EQ(little32(dbf, 64 + 12), 9u);
    EXPECT_EQ(dbf[64 + 16], 10);
    // Byte 96 ends the descriptors, and byte 97, where the first record would go, holds the
    // end-of-file marker.
    EXPECT_EQ(dbf[96], 0x0D);
    EXPECT_EQ(dbf[97], 0x1A);

    const std::string fpt = readBytes(folder / "DAYVELL.FPT");
    ASSERT_EQ(fpt.size(), 512u);
    // The memo file is only its 512-byte header. The next free block, big-endian at byte 0, is
    // counted in 64-byte blocks, so 512 / 64 = 8 is the first block after the header.
    EXPECT_EQ(big32(fpt, 0), 512u / 64);
    EXPECT_EQ(std::uint8_t(fpt[6]) << 8 | std::uint8_t(fpt[7]), 64);
}

// A clock standing at local noon of one day.
class DayClock : public dayvell::platform::Clock {
public:
    DayClock(int year, int month, int day)
    {
        // A tm_isdst of -1 lets mktime decide whether daylight saving applies, and noon keeps the
        // result on the asked day even if that moves it by an hour.
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        now_ = std::chrono::system_clock::from_time_t(std::mktime(&local));
    }
    std::chrono::system_clock::time_point now() const override { return now_; }

private:
    std::chrono::system_clock::time_point now_;
};

TEST_F(TableTest, TheHeaderIsDatedByTheTablesClockAtEachChangeOfItsCount)
{
    // The fixture has already created the table, and create refuses to write over one, as a test
    // below shows, so both files go before creating again under this clock.
    std::filesystem::remove(file);
    std::filesystem::remove(folder / "DAYVELL.FPT");
    const DayClock created(1999, 12, 31);
    Table::create(file, diaryFields(), dayvell::platform::FileSystem::posix(), created);
    std::string dbf = readBytes(file);
    // Bytes 1 to 3 hold the year less 1900, the month and the day, so 1999 is stored as 99.
    EXPECT_EQ(std::vector<int>({dbf[1], dbf[2], dbf[3]}), std::vector<int>({99, 12, 31}));

    const DayClock changed(2026, 2, 3);
    TableOptions options;
    options.timeSource = &changed;
    {
        Table table(file, options);
        appendEntry(table, "20260203", "{\\rtf1 entry}");
    }
    dbf = readBytes(file);
    EXPECT_EQ(std::vector<int>({dbf[1], dbf[2], dbf[3]}), std::vector<int>({126, 2, 3}));
}

TEST_F(TableTest, RecordsAndMemosAreStoredInTheDocumentedForm)
{
    {
        auto table = open();
        appendEntry(*table, "19961210", "{\\rtf1 first}");
        table->flush();
    }
    const std::string dbf = readBytes(file);
    EXPECT_EQ(little32(dbf, 4), 1u);
    // A record is the deletion flag (blank for a live record), the eight date characters and the
    // memo's block number right-aligned in ten characters. Block 8 is the first after the 512-byte
    // header.
    EXPECT_EQ(dbf.substr(97, 19), " 19961210         8");
    EXPECT_EQ(dbf.back(), 0x1A);
    EXPECT_EQ(dbf.size(), 97u + 19 + 1);

    const std::string fpt = readBytes(folder / "DAYVELL.FPT");
    // A memo block starts with a big-endian type, 1 for text, and a big-endian length, 13 here,
    // followed by the text itself.
    EXPECT_EQ(big32(fpt, 512), 1u) << "text block";
    EXPECT_EQ(big32(fpt, 516), 13u);
    EXPECT_EQ(fpt.substr(520, 13), "{\\rtf1 first}");
    // The 8-byte block header plus 13 bytes of text fit in one 64-byte block, so the next free
    // block moves from 8 to 9 and the file grows to 9 * 64 = 576 bytes.
    EXPECT_EQ(big32(fpt, 0), 9u) << "next free block";
    EXPECT_EQ(fpt.size(), 9u * 64);
}

// Holds one field list that create must refuse, with the name gtest shows for the case.
struct BadFieldsCase {
    const char* name;
    std::vector<FieldDefinition> fields;
};

class TableRefusedFieldList : public ::testing::TestWithParam<BadFieldsCase> {};

// Besides throwing, create must leave the folder empty, so a refused list writes neither a table
// nor a memo file.
TEST_P(TableRefusedFieldList, CreatesNothing)
{
    TemporaryFolder folder;
    EXPECT_THROW(Table::create(folder / "T.DBF", GetParam().fields), EngineError);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// NameTooLong has eleven characters. NameTwice differs only in case, yet is refused. The memo case
// is refused only for its width, which is ten in the valid layout.
INSTANTIATE_TEST_SUITE_P(Cases, TableRefusedFieldList,
                         ::testing::Values(BadFieldsCase{"NoFields", {}},
                                           BadFieldsCase{"NameTooLong", {{"ELEVENCHARS", 'C', 8, 0}}},
                                           BadFieldsCase{"NameWithBlank", {{"MY DATE", 'C', 8, 0}}},
                                           BadFieldsCase{"NameTwice", {{"DATE", 'C', 8, 0}, {"date", 'C', 4, 0}}},
                                           BadFieldsCase{"NumericType", {{"AMOUNT", 'N', 8, 2}}},
                                           BadFieldsCase{"ZeroWidth", {{"DATE", 'C', 0, 0}}},
                                           BadFieldsCase{"TooWide", {{"DATE", 'C', 255, 0}}},
                                           BadFieldsCase{"MemoNotTenWide", {{"ENTRY", 'M', 4, 0}}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TableTest, CreatingOverAnExistingTableFailsAndKeepsIt)
{
    // The table returned by open() is destroyed at the end of this statement, which closes it
    // before create is tried on the same path.
    appendEntry(*open(), "20010305", "kept");
    EXPECT_THROW(Table::create(file, diaryFields()), EngineError);
    auto table = open();
    EXPECT_EQ(table->memoText("ENTRY"), "kept");
}

TEST_F(TableTest, CreatingBesideALeftOverMemoFileFailsAndKeepsIt)
{
    // Only the table file is removed. The memo file left beside it must still stop create, which
    // then writes no table and leaves the memo bytes as they were.
    appendEntry(*open(), "20010305", "kept");
    const std::string memo = readBytes(folder / "DAYVELL.FPT");
    std::filesystem::remove(file);
    EXPECT_THROW(Table::create(file, diaryFields()), EngineError);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(readBytes(folder / "DAYVELL.FPT"), memo);
}

TEST_F(TableTest, EntriesSurviveReopening)
{
    {
        auto table = open();
        appendEntry(*table, "19991231", "last of the century");
        // 3000 bytes plus the 8-byte block header fill exactly 47 of the 64-byte blocks, so this
        // memo spans many blocks. The third entry has an empty memo.
        appendEntry(*table, "20000101", std::string(3000, 'x'));
        appendEntry(*table, "20000102", "");
    }
    auto table = open();
    ASSERT_EQ(table->recordCount(), 3u);
    table->first();
    EXPECT_EQ(table->fieldText("DATE"), "19991231");
    EXPECT_EQ(table->memoText("ENTRY"), "last of the century");
    table->next();
    EXPECT_EQ(table->fieldText("entry"), std::string(3000, 'x')) << "memo fields read through fieldText too";
    table->next();
    EXPECT_EQ(table->memoText("ENTRY"), "");
    table->next();
    // After the last record, next leaves the table at its end, where fieldText gives an empty
    // string rather than throwing.
    EXPECT_TRUE(table->atEnd());
    EXPECT_EQ(table->fieldText("DATE"), "");
}

// A memo is read with its block header in one piece of a few kilobytes, and the rest after it: memos
// just shorter, as long as and longer than that piece, and the last one at the end of the file, come
// back whole and without bytes of their neighbours.
TEST_F(TableTest, MemosAroundTheLengthOfOneReadComeBackWhole)
{
    // With the 8-byte block header, 4088 bytes of text make 4096 bytes, so the first three lengths
    // fall just short of, on and just past that size. 20000 goes well beyond it, and the one-byte
    // memo is the last in the file.
    const std::vector<std::size_t> lengths{4087, 4088, 4089, 20000, 1};
    // Each entry shifts the alphabet by seven letters, so a memo that picked up bytes of a
    // neighbour would differ from its expected text.
    auto textOf = [](std::size_t entry, std::size_t length) {
        std::string text(length, ' ');
        for (std::size_t i = 0; i < length; ++i)
            text[i] = char('a' + (i + entry * 7) % 26);
        return text;
    };
    {
        auto table = open();
        // The dates run from 20010101 to 20010105, since i + 1 stays a single digit.
        for (std::size_t i = 0; i < lengths.size(); ++i)
            appendEntry(*table, "2001010" + std::to_string(i + 1), textOf(i, lengths[i]));
    }
    auto table = open();
    table->first();
    // next runs after each check, so entry i is compared with the record at position i in record
    // order.
    for (std::size_t i = 0; i < lengths.size(); ++i, table->next())
        EXPECT_EQ(table->memoText("ENTRY"), textOf(i, lengths[i])) << lengths[i] << " bytes";
}

TEST_F(TableTest, IndexOrderVisitsRecordsByKey)
{
    auto table = open();
    for (const char* date : {"20010305", "19961210", "19991231", "20010304"})
        appendEntry(*table, date, date);
    // Before any tag exists, records come in the order they were appended.
    EXPECT_THAT(datesInOrder(*table), ElementsAre("20010305", "19961210", "19991231", "20010304"));

    table->createIndexTag({}, "DATE", "date");
    EXPECT_EQ(table->order(), 1) << "the new tag becomes the active order";
    EXPECT_THAT(datesInOrder(*table), ElementsAre("19961210", "19991231", "20010304", "20010305"));
    table->last();
    EXPECT_EQ(table->fieldText("DATE"), "20010305");

    // setOrder returns the order it replaces. Switching to 0, the record order, gives back 1, and
    // switching back gives 0.
    EXPECT_EQ(table->setOrder(0), 1);
    EXPECT_EQ(table->setOrder(1), 0);
    EXPECT_EQ(table->tagOrder("date"), 1);
    // tagOrder finds a tag whatever the case of its name, and gives 0, the record order, for an
    // unknown name.
    EXPECT_EQ(table->tagOrder("NOSUCH"), 0);
    EXPECT_EQ(table->indexFile(1), folder / "DAYVELL.CDX");
    EXPECT_TRUE(table->indexFile(2).empty());
    // An order beyond the existing tags is refused rather than ignored.
    EXPECT_THROW(table->setOrder(2), EngineError);
    EXPECT_EQ(std::uint8_t(readBytes(file)[28]), 0x01) << "the table announces its structural index";
}

// Holds a key to seek, whether seek should find it, and the DATE the table then shows, which is
// empty at the end.
struct SeekCase {
    std::string key;
    bool found;
    std::string date;
};

class TableSeekInDiary : public DiaryTable, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(TableSeekInDiary, FindsTheFirstKeyThatStartsWithTheSoughtOne)
{
    auto table = openIndexed();
    for (const char* date : {"20010305", "19961210", "19961211", "20010304"})
        appendEntry(*table, date, std::string("text of ") + date);
    // Seek throws without an index order (see the next test), so openIndexed must give a table
    // whose active order is an index tag.
    EXPECT_EQ(table->seek(GetParam().key), GetParam().found);
    EXPECT_EQ(table->atEnd(), !GetParam().found);
    EXPECT_EQ(table->fieldText("DATE"), GetParam().date);
    // A failed seek leaves the table past its last record, numbered one more than the record
    // count.
    if (GetParam().found)
        EXPECT_EQ(table->memoText("ENTRY"), "text of " + GetParam().date);
    else
        EXPECT_EQ(table->recordNumber(), table->recordCount() + 1);
}

// The key 1996 matches by prefix and lands on the lower of the two 1996 keys. The key 19961212
// lies between keys yet is not found, so seek does not settle on the next greater key.
INSTANTIATE_TEST_SUITE_P(Keys, TableSeekInDiary,
                         ::testing::Values(SeekCase{"19961211", true, "19961211"},
                                           SeekCase{"20010305", true, "20010305"}, SeekCase{"1996", true, "19961210"},
                                           SeekCase{"19961212", false, ""}, SeekCase{"19000101", false, ""},
                                           SeekCase{"20990101", false, ""}));

TEST_F(TableTest, SeekNeedsAnIndexOrder)
{
    auto table = open();
    EXPECT_THROW(table->seek("19961210"), EngineError);
}

TEST_F(TableTest, DeletedRecordsAreHiddenOnlyWhenAsked)
{
    auto table = openIndexed();
    for (const char* date : {"20010301", "20010302", "20010303"})
        appendEntry(*table, date, date);
    ASSERT_TRUE(table->seek("20010302"));
    // deleteRecord only marks the record, which stays current and visible.
    table->deleteRecord();
    EXPECT_TRUE(table->isDeleted());

    EXPECT_TRUE(table->seek("20010302"));
    EXPECT_THAT(datesInOrder(*table), ElementsAre("20010301", "20010302", "20010303"));

    table->setDeletedHidden(true);
    // With deleted records hidden, seek skips the marked key, and both the index order and the
    // record order pass over it.
    EXPECT_FALSE(table->seek("20010302"));
    EXPECT_THAT(datesInOrder(*table), ElementsAre("20010301", "20010303"));
    table->setOrder(0);
    EXPECT_THAT(datesInOrder(*table), ElementsAre("20010301", "20010303"));

    table->flush();
    const auto tags = readCompoundIndex(folder / "DAYVELL.CDX");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].entries.size(), 3u) << "deleted records keep their keys in the index";
}

TEST_F(TableTest, AllRecordsHiddenLeavesTheTableAtItsEnd)
{
    auto table = openIndexed();
    appendEntry(*table, "20010301", "x");
    table->deleteRecord();
    table->setDeletedHidden(true);
    // Pointers to member functions run the same check for first and for last.
    for (auto move : {&Table::first, &Table::last}) {
        (table.get()->*move)();
        EXPECT_TRUE(table->atEnd());
    }
}

TEST_F(TableTest, EditingTheKeyMovesTheRecordInTheIndexAndOnDisk)
{
    {
        auto table = openIndexed();
        for (const char* date : {"20010301", "20010302", "20010303"})
            appendEntry(*table, date, date);
        ASSERT_TRUE(table->seek("20010302"));
        table->edit();
        // An empty DATE is stored blank-padded to eight characters. That key sorts before every
        // date, so the record moves to the front of the index.
        table->setFieldText("DATE", "");
        table->setMemoText("ENTRY", "");
        table->post();
        EXPECT_EQ(table->fieldText("DATE"), "");
        EXPECT_THAT(datesInOrder(*table), ElementsAre("", "20010301", "20010303"));
    }
    const auto tags = readCompoundIndex(folder / "DAYVELL.CDX");
    ASSERT_EQ(tags.size(), 1u);
    ASSERT_EQ(tags[0].entries.size(), 3u);
    EXPECT_EQ(tags[0].entries[0].key, "        ");
    // The edited record keeps its record number, 2; only its place among the keys changes.
    EXPECT_EQ(tags[0].entries[0].recno, 2u);
}

// The new text goes to fresh blocks, so a crash before the record points to
// it loses nothing; the old blocks are cleared only after that.
TEST_F(TableTest, ARewrittenMemoGoesToNewBlocksAndTheOldOneIsClearedAfterwards)
{
    auto table = openIndexed();
    appendEntry(*table, "20010301", "old text");
    const std::string before = readBytes(folder / "DAYVELL.FPT");
    table->edit();
    table->setMemoText("ENTRY", "new text");
    table->post();
    EXPECT_EQ(table->memoText("ENTRY"), "new text");
    const std::string after = readBytes(folder / "DAYVELL.FPT");
    ASSERT_GT(after.size(), before.size());
    // The search starts at the old file size, so the new text must lie in the added blocks.
    EXPECT_NE(after.find("new text", before.size()), std::string::npos) << "written past the old end";
    // Everything from the end of the 512-byte header to the old end of file, the block that held
    // the old text, now reads as zero bytes.
    EXPECT_EQ(after.substr(512, before.size() - 512), std::string(before.size() - 512, '\0')) << "old block cleared";
}

TEST_F(TableTest, PendingChangesAreVisibleBeforePostAndCountOnlyAfter)
{
    auto table = openIndexed();
    // append starts an edit of a new record. setFieldText and setMemoText fill it, and the read
    // calls already show the values.
    table->append();
    table->setFieldText("DATE", "20010301");
    table->setMemoText("ENTRY", "draft");
    EXPECT_EQ(table->fieldText("DATE"), "20010301");
    EXPECT_EQ(table->memoText("ENTRY"), "draft");
    EXPECT_EQ(table->recordCount(), 0u);
    table->post();
    EXPECT_EQ(table->recordCount(), 1u);
    EXPECT_FALSE(table->isEditing());
}

TEST_F(TableTest, MisuseIsRefusedWithAClearError)
{
    auto table = openIndexed();
    appendEntry(*table, "20010301", "x");
    // Each refusal must be an EngineError whose message names the table file and holds the given
    // fragment. An action that does not throw counts as a failure.
    auto expectError = [](auto&& action, const std::string& fragment) {
        try {
            action();
            ADD_FAILURE() << "no error for: " << fragment;
        } catch (const EngineError& error) {
            EXPECT_THAT(error.what(), HasSubstr(fragment));
            EXPECT_THAT(error.what(), HasSubstr("DAYVELL.DBF"));
        }
    };
    // Before edit or append no record is being edited, so post and setFieldText are refused.
    expectError([&] { table->post(); }, "no record is being edited");
    expectError([&] { table->setFieldText("DATE", "x"); }, "no record is being edited");
    expectError([&] { table->fieldText("NOSUCH"); }, "no field named");
    expectError([&] { table->setFilter("date = '20010301'"); }, "only the empty filter");
    table->edit();
    // Nine characters are too many for an eight-wide field.
    expectError([&] { table->setFieldText("DATE", "200103011"); }, "holds 8");
    expectError([&] { table->setMemoText("DATE", "x"); }, "not a memo field");
    // While an edit is open the table will not move or pack; the edit must be posted first.
    expectError([&] { table->next(); }, "post it first");
    expectError([&] { table->pack(); }, "post it first");
    table->post();
    // A seek for a key above all others leaves the table at its end, where there is no record to
    // edit or delete.
    table->seek("29991231");
    expectError([&] { table->edit(); }, "stands at its end");
    expectError([&] { table->deleteRecord(); }, "stands at its end");
}

TEST_F(TableTest, OnlyTheEmptyFilterIsAccepted)
{
    auto table = open();
    table->setFilter("");
    // A filter of blanks counts as empty, and filter reports it as the empty string.
    table->setFilter("   ");
    EXPECT_EQ(table->filter(), "");
}

// Holds one tag that createIndexTag must refuse. The fields follow the order of its arguments
// after the first.
struct RefusedTagCase {
    const char* name;
    std::string tag;
    std::string expression;
    std::string condition;
    bool descending;
    bool unique;
};

class TableRefusedTag : public DiaryTable, public ::testing::WithParamInterface<RefusedTagCase> {};

TEST_P(TableRefusedTag, LeavesTheOrdersAsTheyWere)
{
    auto table = open();
    const auto& c = GetParam();
    // Beyond throwing, a refused tag must leave the record order active and no tag of that name.
    EXPECT_THROW(table->createIndexTag({}, c.tag, c.expression, c.condition, c.descending, c.unique), EngineError);
    EXPECT_EQ(table->order(), 0);
    EXPECT_EQ(table->tagOrder(c.tag), 0);
}

// Each case departs in one way from the accepted tag DATE on date: a function, an unknown or memo
// field, a condition, descending or unique keys, or a tag name with a blank.
INSTANTIATE_TEST_SUITE_P(Cases, TableRefusedTag,
                         ::testing::Values(RefusedTagCase{"Function", "DATE", "upper(date)", "", false, false},
                                           RefusedTagCase{"UnknownField", "DATE", "day", "", false, false},
                                           RefusedTagCase{"MemoField", "ENTRY", "entry", "", false, false},
                                           RefusedTagCase{"Condition", "DATE", "date", "date > '2000'", false, false},
                                           RefusedTagCase{"Descending", "DATE", "date", "", true, false},
                                           RefusedTagCase{"Unique", "DATE", "date", "", false, true},
                                           RefusedTagCase{"BadTagName", "TWO WORDS", "date", "", false, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TableTest, IndexCreationReportsProgressFromZeroToHundred)
{
    // The loop runs day from 1 to 300, so 1000 + day always has four digits and the dates run from
    // 20011001 to 20011300. They are distinct eight-character keys, though not all real dates.
    auto table = open();
    for (int day = 1; day <= 300; ++day)
        appendEntry(*table, "2001" + std::to_string(1000 + day).substr(0, 4), "x");
    std::vector<int> reports;
    table->setProgressReceiver([&](int percent) { reports.push_back(percent); });
    table->createIndexTag({}, "DATE", "date");
    // The receiver must hear at least a start and an end. Percentages may repeat but never fall.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), 0);
    EXPECT_EQ(reports.back(), 100);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

TEST_F(TableTest, IndexesCanBeClosedAndReopenedByAnyCaseOfTheirName)
{
    auto table = openIndexed();
    for (const char* date : {"20010303", "20010301", "20010302"})
        appendEntry(*table, date, date);
    ASSERT_TRUE(table->seek("20010302"));
    const auto recno = table->recordNumber();

    table->setOrder(0);
    // Closing the indexes returns the table to the record order and forgets the tag.
    table->closeIndexes();
    EXPECT_EQ(table->order(), 0);
    EXPECT_EQ(table->tagOrder("DATE"), 0);
    EXPECT_TRUE(table->indexFile(1).empty());

    // A lower-case name opens DAYVELL.CDX, and opening it makes its tag the active order again.
    table->openIndex(folder / "dayvell.cdx");
    EXPECT_EQ(table->order(), 1);
    EXPECT_EQ(table->recordNumber(), recno) << "the table stays on its record";
    EXPECT_THAT(datesInOrder(*table), ElementsAre("20010301", "20010302", "20010303"));
    EXPECT_THROW(table->openIndex(folder / "missing.cdx"), EngineError);
}

TEST_F(TableTest, RereadKeepsThePosition)
{
    auto table = openIndexed();
    appendEntry(*table, "20010301", "a");
    appendEntry(*table, "20010302", "b");
    // After two appends the table stands on the second record, and reread leaves it there with its
    // memo.
    table->reread();
    EXPECT_EQ(table->fieldText("DATE"), "20010302");
    EXPECT_EQ(table->memoText("ENTRY"), "b");
}
