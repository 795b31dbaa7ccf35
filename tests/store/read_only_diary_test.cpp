/*
 * Tests ReadOnlyDiary opened on the table path of a LookingBackDiary. They cover which entries it
 * lists and in what order, how it follows saves made after it opened, that it leaves the writer's
 * lock in place, that encrypted entries open only with the diary's key or password, and that its
 * errors name the failing file or date. The helpers datesOf and textOf read everything through
 * entries() and entryText, as a caller would.
 */
#include "store/LookingBackDiary.h"
#include "store/ReadOnlyDiary.h"
#include "store/engine/EngineError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using dayvell::DiaryEntryRef;
using dayvell::ReadOnlyDiary;
using dayvell::engine::EngineError;
using dayvell::testing::LookingBackDiary;
using dayvell::testing::rtfEntry;
using ::testing::HasSubstr;

namespace {

// kFirst and kSecond are neighbouring days and kThird is years later, so a listing in insertion
// order would differ from one in date order.
const QDate kFirst(2001, 3, 4);
const QDate kSecond(2001, 3, 5);
const QDate kThird(2019, 12, 31);

// Keeps the order entries() returns, so comparing against a vector checks the order as well as the
// set.
std::vector<QDate> datesOf(const ReadOnlyDiary& diary)
{
    std::vector<QDate> dates;
    for (const DiaryEntryRef& entry : diary.entries())
        dates.push_back(entry.date);
    return dates;
}

// Takes the first listed entry of the date. An empty optional from entryText becomes "(removed)"
// and an unlisted date becomes "(no entry)", so a test can tell a blanked record from one never
// listed.
std::string textOf(const ReadOnlyDiary& diary, const QDate& date)
{
    for (const DiaryEntryRef& entry : diary.entries())
        if (entry.date == date)
            return diary.entryText(entry).value_or("(removed)");
    return "(no entry)";
}

TEST(ReadOnlyDiary, ListsLiveDatedEntriesInDateOrderTakingTheFirstRecordOfADate)
{
    LookingBackDiary diary;
    // kThird is added first, so the expected {kFirst, kThird} can only come from sorting by date.
    diary.add(kThird, rtfEntry("third"));
    diary.add(kFirst, rtfEntry("first"));
    diary.add(kSecond, rtfEntry("gone"));
    diary.remove(kSecond);
    // This later record for kFirst must be passed over: the reader keeps the text "first" of the
    // earlier record.
    diary.add(kFirst, rtfEntry("a second record for the first date"));
    diary.table().append();  // no date: never an entry
    diary.table().setMemoText("ENTRY", rtfEntry("dateless"));
    diary.table().post();
    diary.table().append();
    // February 31 is not a day, so this record has a date field but no valid date and is not
    // listed.
    diary.table().setFieldText("DATE", "20010231");
    diary.table().setMemoText("ENTRY", rtfEntry("no such day"));
    diary.table().post();

    const ReadOnlyDiary reader(diary.tablePath());
    EXPECT_EQ(datesOf(reader), (std::vector<QDate>{kFirst, kThird}));
    EXPECT_EQ(textOf(reader, kFirst), rtfEntry("first"));
    EXPECT_FALSE(reader.isEncrypted());
}

// The window keeps saving while a scan reads: a replaced memo is cleared in its old block, and a
// removed entry is blanked; the reader follows the record instead of failing.
TEST(ReadOnlyDiary, FollowsEntriesChangedAfterItOpened)
{
    LookingBackDiary diary;
    diary.add(kFirst, rtfEntry("before"));
    diary.add(kSecond, rtfEntry("to be removed"));
    // The reader opens before the changes below, so its list of entries is fixed at this point.
    const ReadOnlyDiary reader(diary.tablePath());

    diary.replace(kFirst, rtfEntry("after, and longer than it was before"));
    diary.remove(kSecond);
    diary.add(kThird, rtfEntry("new"));

    EXPECT_EQ(textOf(reader, kFirst), rtfEntry("after, and longer than it was before"));
    // kSecond is still listed but its record is blanked, so entryText yields an empty optional
    // rather than throwing.
    EXPECT_EQ(textOf(reader, kSecond), "(removed)");
    EXPECT_EQ(datesOf(reader), (std::vector<QDate>{kFirst, kSecond})) << "the entries are those of its opening";
}

TEST(ReadOnlyDiary, ReadsWhileTheTableIsOpenAndLeavesItsLockAlone)
{
    LookingBackDiary diary;
    diary.add(kFirst, rtfEntry("text"));
    {
        // The reader is destroyed at the end of this block, so the check after it also shows that
        // closing the reader did not release the writer's hold.
        const ReadOnlyDiary reader(diary.tablePath());
        EXPECT_EQ(textOf(reader, kFirst), rtfEntry("text"));
    }
    // The window's table still holds the diary for itself.
    EXPECT_THROW(dayvell::engine::Table second(diary.tablePath()), EngineError);
}

TEST(ReadOnlyDiary, OpensEncryptedEntriesOnlyWithTheDiarysKey)
{
    LookingBackDiary diary;
    diary.add(kFirst, rtfEntry("secret words"));
    diary.encrypt("right");
    LookingBackDiary other;
    other.add(kFirst, rtfEntry("x"));
    other.encrypt("right");  // the same password, another salt: another key

    ReadOnlyDiary reader(diary.tablePath());
    ASSERT_TRUE(reader.isEncrypted());
    const DiaryEntryRef entry = reader.entries().front();
    try {
        (void)reader.entryText(entry);
        ADD_FAILURE() << "an encrypted entry was read without a key";
    } catch (const EngineError& error) {
        // The error names the entry's date in year-month-day form, so a failure can be traced to
        // one entry.
        EXPECT_THAT(error.what(), HasSubstr("2001-03-04"));
        EXPECT_THAT(error.what(), HasSubstr("no password"));
    }
    // A key from another diary with the same password is refused, because its different salt gives
    // a different key.
    EXPECT_FALSE(reader.useKey(*other.table().memoKey()));
    EXPECT_FALSE(reader.usePassword("wrong"));
    // The refused key and password leave the reader with no key, so reading still throws.
    EXPECT_THROW((void)reader.entryText(entry), EngineError);

    ASSERT_TRUE(reader.useKey(*diary.table().memoKey()));
    EXPECT_EQ(reader.entryText(entry), rtfEntry("secret words"));
    // A fresh reader shows that usePassword alone derives the right key, without any key passed in
    // by useKey.
    ReadOnlyDiary withPassword(diary.tablePath());
    ASSERT_TRUE(withPassword.usePassword("right"));
    EXPECT_EQ(withPassword.entryText(withPassword.entries().front()), rtfEntry("secret words"));
}

TEST(ReadOnlyDiary, TellsWhichFileCannotBeRead)
{
    dayvell::testing::TemporaryFolder empty;
    try {
        // A missing table fails with platform::FileError naming the table file, not with an
        // EngineError.
        ReadOnlyDiary reader(empty.path() / "DAYVELL.DBF");
        ADD_FAILURE() << "a missing diary was opened";
    } catch (const dayvell::platform::FileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("DAYVELL.DBF"));
    }

    LookingBackDiary diary;
    diary.add(kFirst, rtfEntry("text"));
    // Cutting the memo file to 100 bytes leaves it shorter than its header, so opening fails and
    // names the memo file.
    std::filesystem::resize_file(diary.tablePath().parent_path() / "DAYVELL.FPT", 100);
    try {
        ReadOnlyDiary reader(diary.tablePath());
        ADD_FAILURE() << "a memo file cut inside its header was opened";
    } catch (const EngineError& error) {
        EXPECT_THAT(error.what(), HasSubstr("DAYVELL.FPT"));
    }
}

TEST(ReadOnlyDiary, ReportsAMemoDamagedInPlace)
{
    LookingBackDiary diary;
    diary.add(kFirst, rtfEntry("text"));
    const ReadOnlyDiary reader(diary.tablePath());
    const std::uint32_t block = reader.entries().front().memoBlock;
    {
        std::fstream memo(diary.tablePath().parent_path() / "DAYVELL.FPT",
                          std::ios::in | std::ios::out | std::ios::binary);
        // Seeks to the block's start (block times 64) plus 4, for example byte 196 for block 3.
        memo.seekp(std::streamoff(block) * 64 + 4);
        memo.write("\0\0\0\0", 4);  // its length zeroed, the record still pointing to it
    }
    try {
        (void)reader.entryText(reader.entries().front());
        ADD_FAILURE() << "a zeroed memo was read";
    } catch (const EngineError& error) {
        EXPECT_THAT(error.what(), HasSubstr("2001-03-04"));
    }
}

}  // namespace
