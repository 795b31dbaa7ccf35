/*
 * Tests DiaryStorage, which keeps one rich-text entry per date in an indexed table with a DATE key
 * and an ENTRY memo. Most tests go through the fixture helpers, which keep the call order the
 * storage needs: SetDiaryDate, then FindDateRecord, then SaveRichText or LoadRichText. Some tests
 * plant states by driving the underlying Table directly. Others route file access through a
 * fault-injecting layer, over a simulated disk or the real POSIX one, to fail or stop each write
 * step or to search the disk for plain text. Parameterized suites cover save rows, failing saves,
 * and batches stored plain and encrypted.
 */
#include "store/DiaryStorage.h"
#include "store/engine/TableTestSupport.h"

#include "platform/FaultInjectingFileSystem.h"
#include "platform/SimulatedDisk.h"
#include "store/engine/EngineError.h"
#include "store/engine/index/CompoundIndexFile.h"
#include "support/TableDay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

using dayvell::DiaryStorage;
using dayvell::engine::testing::writeBytes;
using dayvell::testing::TemporaryFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Fixed date the tests treat as today. A fresh storage opened with kDay's options starts on this
// date and gives it back where no entry date exists.
const QDate kToday(2001, 3, 5);
const dayvell::testing::TableDay kDay(kToday);

class DiaryStorageTest : public ::testing::Test {
protected:
    // Opens the diary in the temporary folder. A failed open is reported with lastError but is not
    // fatal, so the test goes on with whatever the storage then does.
    std::unique_ptr<DiaryStorage> openStorage()
    {
        auto storage = std::make_unique<DiaryStorage>(QString::fromStdString(folder.path().string()), kDay.options());
        EXPECT_TRUE(storage->OpenDiaryFile()) << storage->lastError().toStdString();
        return storage;
    }

    // SaveRichText acts on the record FindDateRecord located for the date set just before. Passing
    // rtf.isEmpty() as the flag makes an empty array mean "empty this day's entry".
    void save(DiaryStorage& storage, const QDate& date, const QByteArray& rtf)
    {
        storage.SetDiaryDate(date);
        storage.FindDateRecord();
        storage.SaveRichText(rtf, rtf.isEmpty());
    }

    // Same locate order as save; a date with no live entry loads as an empty array.
    QByteArray load(DiaryStorage& storage, const QDate& date)
    {
        storage.SetDiaryDate(date);
        storage.FindDateRecord();
        return storage.LoadRichText();
    }

    // Sorted so ElementsAre can compare the folder's files whatever order the directory iterator
    // yields.
    std::vector<std::string> fileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder folder;
};

}  // namespace

// A first open creates the table file, its memo file and the compound index.
TEST_F(DiaryStorageTest, FirstStartCreatesTheTableAndItsIndex)
{
    auto storage = openStorage();
    EXPECT_THAT(fileNames(), ElementsAre("DAYVELL.CDX", "DAYVELL.DBF", "DAYVELL.FPT"));
    const auto& fields = storage->DiaryTable().fields();
    // The DATE field's width of 8 matches the eight-digit keys that DateKey produces.
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "DATE");
    EXPECT_EQ(fields[0].type, 'C');
    EXPECT_EQ(fields[0].width, 8u);
    EXPECT_EQ(fields[1].name, "ENTRY");
    EXPECT_EQ(fields[1].type, 'M');
    EXPECT_EQ(fields[1].width, 10u);
    // The table opens ordered by its index rather than order 0, and with deleted records hidden.
    EXPECT_EQ(storage->DiaryTable().order(), 1);
    EXPECT_TRUE(storage->DiaryTable().deletedHidden());
    const auto tags = dayvell::engine::readCompoundIndex(folder / "DAYVELL.CDX");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].definition.name, "DATE");
    EXPECT_EQ(tags[0].definition.expression, "date");

    EXPECT_EQ(storage->DiaryDate(), kToday);
    // A fresh diary has no record for today, so the entry is not found and loads empty.
    storage->FindDateRecord();
    EXPECT_FALSE(storage->EntryFound());
    EXPECT_TRUE(storage->LoadRichText().isEmpty());
}

// The inner scope destroys the first storage, which closes the files before the second open; two
// open storages on one folder fail, as a later test shows.
TEST_F(DiaryStorageTest, ASavedEntryIsFoundByItsDateAfterReopening)
{
    {
        auto storage = openStorage();
        save(*storage, QDate(1996, 12, 10), "{\\rtf1 first}");
        EXPECT_TRUE(storage->EntryFound());
    }
    auto storage = openStorage();
    EXPECT_EQ(load(*storage, QDate(1996, 12, 10)), "{\\rtf1 first}");
    EXPECT_TRUE(storage->EntryFound());
    // Looking up a neighbouring date clears EntryFound rather than keeping the previous result.
    EXPECT_TRUE(load(*storage, QDate(1996, 12, 11)).isEmpty());
    EXPECT_FALSE(storage->EntryFound());
    // Saving and closing leave only the three table files behind.
    EXPECT_THAT(fileNames(), ElementsAre("DAYVELL.CDX", "DAYVELL.DBF", "DAYVELL.FPT")) << "no temporary file";
}

// One row per save: whether today already had an entry, whether the saved document is empty, and
// the outcome expected.
struct SaveCase {
    const char* name;
    bool entryBefore;
    bool documentEmpty;
    bool entryFoundAfter;
    std::uint32_t records;  // records in the table afterwards
    const char* storedText;  // what a later load gives
};

// Adds row parameters to the common fixture.
class DiaryStorageSaveRow : public DiaryStorageTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(DiaryStorageSaveRow, ActsOnTheEntryAndTheDocument)
{
    const auto& c = GetParam();
    auto storage = openStorage();
    if (c.entryBefore)
        save(*storage, kToday, "{\\rtf1 before}");
    // Locates again after the optional setup save, so SaveRichText sees the row's starting state
    // for today.
    storage->FindDateRecord();
    storage->SaveRichText(c.documentEmpty ? QByteArray() : QByteArray("{\\rtf1 after}"), c.documentEmpty);

    EXPECT_EQ(storage->EntryFound(), c.entryFoundAfter);
    EXPECT_EQ(storage->DiaryTable().recordCount(), c.records);
    EXPECT_EQ(load(*storage, kToday), QByteArray(c.storedText));
}

// Example: EntryEmptied keeps a record count of 1 although the entry is gone, because the emptied
// record stays in the table marked deleted. NothingOnAnEmptyDay appends nothing, so the count
// stays 0.
INSTANTIATE_TEST_SUITE_P(Rows, DiaryStorageSaveRow,
                         ::testing::Values(SaveCase{"EntryEmptied", true, true, false, 1, ""},
                                           SaveCase{"EntryRewritten", true, false, true, 1, "{\\rtf1 after}"},
                                           SaveCase{"EntryAdded", false, false, true, 1, "{\\rtf1 after}"},
                                           SaveCase{"NothingOnAnEmptyDay", false, true, false, 0, ""}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Emptying an entry blanks its fields and marks its record deleted. A later text for the same date
// appends a fresh record instead of reviving the old one, hence two records.
TEST_F(DiaryStorageTest, AnEmptiedEntryIsBlankedAndDeletedAndANewTextAppendsAgain)
{
    auto storage = openStorage();
    save(*storage, kToday, "{\\rtf1 one}");
    save(*storage, kToday, "");
    auto& table = storage->DiaryTable();
    // Showing deleted records and switching to order 0 lets first() reach the blanked record.
    table.setDeletedHidden(false);
    table.setOrder(0);
    table.first();
    EXPECT_TRUE(table.isDeleted());
    EXPECT_EQ(table.fieldText("DATE"), "");
    EXPECT_EQ(table.memoText("ENTRY"), "");
    // Hidden again so the following save and load see only live records.
    table.setDeletedHidden(true);

    save(*storage, kToday, "{\\rtf1 two}");
    EXPECT_EQ(table.recordCount(), 2u);
    EXPECT_EQ(load(*storage, kToday), "{\\rtf1 two}");
}

// SaveRichText must find its date's record again rather than write at the cursor. Without that,
// first() would leave the cursor on March 1 and overwrite that entry.
TEST_F(DiaryStorageTest, ASaveAfterTheTableWasMovedStillLandsOnTheRecordOfItsDate)
{
    auto storage = openStorage();
    save(*storage, QDate(2001, 3, 1), "{\\rtf1 march first}");
    save(*storage, QDate(2001, 3, 2), "{\\rtf1 march second}");
    storage->SetDiaryDate(QDate(2001, 3, 2));
    storage->FindDateRecord();
    storage->DiaryTable().first();  // a search or a print walked the table meanwhile
    storage->SaveRichText("{\\rtf1 changed}", false);

    EXPECT_EQ(load(*storage, QDate(2001, 3, 1)), "{\\rtf1 march first}");
    EXPECT_EQ(load(*storage, QDate(2001, 3, 2)), "{\\rtf1 changed}");
    EXPECT_EQ(storage->DiaryTable().recordCount(), 2u);
}

// A record for today is appended behind the storage's back after FindDateRecord reported none;
// "20010305" is kToday's key.
TEST_F(DiaryStorageTest, ASaveNeverAppendsASecondRecordForADate)
{
    auto storage = openStorage();
    storage->FindDateRecord();
    ASSERT_FALSE(storage->EntryFound());
    auto& table = storage->DiaryTable();
    table.append();
    table.setFieldText("DATE", "20010305");
    table.setMemoText("ENTRY", "{\\rtf1 written elsewhere}");
    table.post();

    // The save still lands on that record instead of appending a duplicate, so the count stays 1.
    storage->SaveRichText("{\\rtf1 mine}", false);
    EXPECT_EQ(table.recordCount(), 1u);
    EXPECT_EQ(load(*storage, kToday), "{\\rtf1 mine}");
}

// Both rounds use the same folder. The first removes the index, and reopening must rebuild it; the
// second overwrites it with 1024 bytes of filler.
TEST_F(DiaryStorageTest, AMissingOrUnreadableIndexIsBuiltAgainAtOpen)
{
    {
        auto storage = openStorage();
        save(*storage, QDate(1997, 5, 3), "{\\rtf1 may}");
        save(*storage, QDate(1997, 7, 9), "{\\rtf1 july}");
    }
    for (const bool removeIt : {true, false}) {
        SCOPED_TRACE(removeIt ? "index removed" : "index damaged");
        if (removeIt)
            std::filesystem::remove(folder / "DAYVELL.CDX");
        else
            writeBytes(folder / "DAYVELL.CDX", std::string(1024, 'z'));
        auto storage = openStorage();
        // Loading both dates checks that the rebuilt index finds each record, not just the last
        // one.
        EXPECT_EQ(load(*storage, QDate(1997, 7, 9)), "{\\rtf1 july}");
        EXPECT_EQ(load(*storage, QDate(1997, 5, 3)), "{\\rtf1 may}");
    }
}

// With no entries, both ends fall back to today.
TEST_F(DiaryStorageTest, FirstAndLastEntryDatesSkipDeletedEntries)
{
    auto storage = openStorage();
    EXPECT_EQ(storage->FirstEntryDate(), kToday) << "an empty diary gives today";
    EXPECT_EQ(storage->LastEntryDate(), kToday);

    save(*storage, QDate(1997, 7, 9), "{\\rtf1 july}");
    save(*storage, QDate(1997, 5, 3), "{\\rtf1 may}");
    save(*storage, QDate(1996, 1, 1), "{\\rtf1 gone soon}");
    save(*storage, QDate(1996, 1, 1), "");
    // The 1996 entry was emptied, so it is skipped although its date is the earliest.
    EXPECT_EQ(storage->FirstEntryDate(), QDate(1997, 5, 3));
    EXPECT_EQ(storage->LastEntryDate(), QDate(1997, 7, 9));
}

// A power cut at any write step of deleting an entry leaves the entry or
// nothing: never a live record without a date, which would count as an entry
// of today.
TEST(DiaryStoragePowerCut, DeletingAnEntryLeavesTheEntryOrNothing)
{
    using namespace dayvell::engine::testing;
    // The in-memory disk sits under a layer that counts changes and can stop at one.
    SimulatedDisk disk;
    FaultInjectingFileSystem faulty(disk);
    dayvell::engine::TableOptions options;
    options.fileSystem = &faulty;
    // Opens the diary on the simulated disk at a relative path, each time through the counting
    // layer.
    const auto storageOnDisk = [&] {
        auto storage = std::make_unique<DiaryStorage>("diary", kDay.options(options));
        EXPECT_TRUE(storage->OpenDiaryFile()) << storage->lastError().toStdString();
        return storage;
    };
    // Rebuilds the same two-entry diary from an empty disk and leaves the storage on 1997-05-03,
    // ready for that entry to be emptied.
    const auto writeDiary = [&] {
        disk = SimulatedDisk();
        faulty.reset();
        auto storage = storageOnDisk();
        for (const QDate& date : {QDate(1997, 5, 3), QDate(1997, 7, 9)}) {
            storage->SetDiaryDate(date);
            storage->FindDateRecord();
            storage->SaveRichText("{\\rtf1 entry}", false);
        }
        storage->SetDiaryDate(QDate(1997, 5, 3));
        storage->FindDateRecord();
        return storage;
    };

    // Dry run: counts every change that emptying the entry takes, including those made while the
    // storage closes.
    auto storage = writeDiary();
    faulty.reset();
    storage->SaveRichText({}, true);
    storage.reset();
    const int steps = faulty.changes();

    // Repeats the deletion once per counted step, stopping at that step.
    for (int stop = 1; stop <= steps; ++stop) {
        SCOPED_TRACE("stopped at write step " + std::to_string(stop));
        storage = writeDiary();
        faulty.stopAtChange(stop);
        // The stop may surface as an EngineError. Only what the disk holds afterwards is checked,
        // so the error is dropped.
        try {
            storage->SaveRichText({}, true);
        } catch (const dayvell::engine::EngineError&) {
        }
        storage.reset();
        // Simulates a power cut on the disk before reopening with a healthy layer.
        disk.powerCut();
        faulty.reset();
        storage = storageOnDisk();
        // One 1997 entry always remains, so the diary is never empty here, and today can only come
        // from a dateless live record.
        EXPECT_NE(storage->FirstEntryDate(), kToday);
        storage.reset();
    }
}

// Saves that fail part way, as on a full disk or with a failing flush:
// whichever write step fails, a save that reports the failure leaves the
// diary reading as before, its table file as it was and no stored memo
// written over; one that returns has stored its change; and the next save
// works, in this run and after a restart.
struct FailingSaveCase {
    // Date to save and its text; an empty text empties the entry.
    const char* name;
    QDate date;
    QByteArray rtf;
};

class DiaryStorageFailingSave : public DiaryStorageTest, public ::testing::WithParamInterface<FailingSaveCase> {
protected:
    using Entries = std::map<QDate, QByteArray>;

    // Creates the folder first, since open does not create a missing folder.
    std::unique_ptr<DiaryStorage> openIn(const std::filesystem::path& diary, dayvell::platform::FileSystem& files)
    {
        std::filesystem::create_directories(diary);
        dayvell::engine::TableOptions options;
        options.fileSystem = &files;
        auto storage = std::make_unique<DiaryStorage>(QString::fromStdString(diary.string()), kDay.options(options));
        EXPECT_TRUE(storage->OpenDiaryFile()) << storage->lastError().toStdString();
        return storage;
    }

    // Resets the fault layer so the setup writes run unfaulted and uncounted.
    std::unique_ptr<DiaryStorage> diaryWithEntries(const std::filesystem::path& diary)
    {
        faulty.reset();
        auto storage = openIn(diary, faulty);
        for (const auto& [date, rtf] : entriesBefore)
            save(*storage, date, rtf);
        return storage;
    }

    void expectEntries(DiaryStorage& storage, const Entries& entries)
    {
        for (const auto& [date, rtf] : entries)
            EXPECT_EQ(load(storage, date), rtf) << date.toString(Qt::ISODate).toStdString();
    }

    // Two entries written before each failing save.
    const Entries entriesBefore{{QDate(2001, 3, 1), "{\\rtf1 first}"}, {QDate(2001, 3, 2), "{\\rtf1 second}"}};
    // Wraps the real POSIX file system, so failures hit real files.
    dayvell::engine::testing::FaultInjectingFileSystem faulty{dayvell::platform::FileSystem::posix()};
};

TEST_P(DiaryStorageFailingSave, AtAnyWriteStepLeavesTheDiaryAsBeforeAndUsable)
{
    using dayvell::engine::testing::Call;
    using dayvell::engine::testing::folderImage;
    const FailingSaveCase& c = GetParam();
    // entriesAfter is what a successful save leaves. entriesAtTheDate keeps the old text, or an
    // empty one for a new date. Example: EntryAdded gives March 1 first, March 2 second, and March
    // 3 empty.
    Entries entriesAfter = entriesBefore;
    entriesAfter[c.date] = c.rtf;
    Entries entriesAtTheDate = entriesBefore;
    entriesAtTheDate.try_emplace(c.date);

    // Counting pass in its own folder, so its writes never touch the diaries under test.
    int steps = 0;
    {
        auto storage = diaryWithEntries(folder / "counted");
        faulty.reset();
        save(*storage, c.date, c.rtf);
        steps = faulty.changes();
    }
    ASSERT_GT(steps, 0);
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE("write step " + std::to_string(step) + " of " + std::to_string(steps) + " fails");
        // Each failing step gets a fresh folder, so no failure carries into the next step.
        const std::filesystem::path diary = folder / ("step" + std::to_string(step));
        auto storage = diaryWithEntries(diary);
        const auto filesBefore = folderImage(diary);
        faulty.reset();
        // Fails exactly the step-th change and lets every other call through.
        faulty.setFault([step](const Call& call) { return call.change == step; });
        storage->SetDiaryDate(c.date);
        storage->FindDateRecord();
        bool failed = false;
        try {
            storage->SaveRichText(c.rtf, c.rtf.isEmpty());
        } catch (const dayvell::engine::EngineError&) {
            failed = true;
        }
        // Fault removed, so the checks, the retry and the reopen all run on a healthy file system.
        faulty.setFault({});

        if (failed) {
            const auto filesAfter = folderImage(diary);
            EXPECT_TRUE(filesAfter.at("DAYVELL.DBF") == filesBefore.at("DAYVELL.DBF")) << "the table file changed";
            const std::string& memoBefore = filesBefore.at("DAYVELL.FPT");
            // The first 512 bytes, and anything past the old file's end, are left out; everything
            // between must be unchanged.
            EXPECT_TRUE(filesAfter.at("DAYVELL.FPT").substr(512, memoBefore.size() - 512) == memoBefore.substr(512))
                << "a stored memo was written over";
            expectEntries(*storage, entriesAtTheDate);
        } else {
            // Clearing the replaced text comes after the change is stored; it
            // failing costs the save nothing.
            expectEntries(*storage, entriesAfter);
        }
        // A retry with a healthy file system must work. Reopening on the plain POSIX file system
        // then checks that the result persists.
        save(*storage, c.date, c.rtf);
        expectEntries(*storage, entriesAfter);
        storage.reset();
        expectEntries(*openIn(diary, dayvell::platform::FileSystem::posix()), entriesAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, DiaryStorageFailingSave,
                         ::testing::Values(FailingSaveCase{"EntryReplaced", QDate(2001, 3, 1), "{\\rtf1 changed}"},
                                           FailingSaveCase{"EntryAdded", QDate(2001, 3, 3), "{\\rtf1 third}"},
                                           FailingSaveCase{"EntryEmptied", QDate(2001, 3, 2), {}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A date whose key does not fit the DATE field fails before anything is
// written, and must not leave a record half edited behind.
TEST_F(DiaryStorageTest, ASaveRefusedBeforeItsPostLeavesTheTableUsable)
{
    // Dates outside years 0 to 9999 cannot give an eight-character key.
    auto storage = openStorage();
    save(*storage, kToday, "{\\rtf1 today}");
    for (const QDate& outOfRange : {QDate(10000, 1, 1), QDate(-1, 1, 1)}) {
        // The trace shows the key DateKey gives for the date.
        SCOPED_TRACE(DiaryStorage::DateKey(outOfRange).toStdString());
        storage->SetDiaryDate(outOfRange);
        storage->FindDateRecord();
        EXPECT_THROW(storage->SaveRichText("{\\rtf1 lost}", false), dayvell::engine::EngineError);
        // After the refused save, the existing entry is intact and a normal save still works; this
        // is checked for each date.
        EXPECT_EQ(load(*storage, kToday), "{\\rtf1 today}");
        save(*storage, QDate(2001, 3, 6), "{\\rtf1 next day}");
        EXPECT_EQ(load(*storage, QDate(2001, 3, 6)), "{\\rtf1 next day}");
    }
}

TEST_F(DiaryStorageTest, ALiveRecordWithoutDateOrEntryIsDeletedAtOpen)
{
    auto storage = openStorage();
    save(*storage, QDate(1997, 7, 9), "{\\rtf1 july}");
    save(*storage, QDate(1997, 5, 3), "{\\rtf1 may}");
    storage.reset();
    {
        // What an older version left when stopped between blanking and deleting.
        dayvell::engine::Table table(folder / "DAYVELL.DBF");
        // first then next reach the second record, here the May entry, since the first entry date
        // afterwards is July.
        table.first();
        table.next();
        table.edit();
        table.setFieldText("DATE", "");
        table.setMemoText("ENTRY", "");
        table.post();
    }
    // Reopening finds the blank live record and deletes it.
    storage = openStorage();
    EXPECT_EQ(storage->FirstEntryDate(), QDate(1997, 7, 9));
    storage.reset();
    dayvell::engine::Table table(folder / "DAYVELL.DBF");
    table.first();
    table.next();
    // A raw Table shows the record marked deleted in the file, not just hidden by the storage.
    EXPECT_TRUE(table.isDeleted()) << "other xBase readers must not count it either";
}

// The first storage keeps the diary open for the whole test.
TEST_F(DiaryStorageTest, ASecondOpenFailsWithAReason)
{
    auto first = openStorage();
    DiaryStorage second(QString::fromStdString(folder.path().string()));
    EXPECT_FALSE(second.OpenDiaryFile());
    EXPECT_THAT(second.lastError().toStdString(), HasSubstr("already open"));
    EXPECT_FALSE(second.isOpen());
    // The unopened storage throws rather than act without a table.
    EXPECT_THROW(second.FindDateRecord(), dayvell::engine::EngineError);
}

// The error names both the table path and the system's message.
TEST_F(DiaryStorageTest, AFolderThatCannotHoldTheTableFailsWithAReason)
{
    DiaryStorage storage(QString::fromStdString((folder / "absent").string()));
    EXPECT_FALSE(storage.OpenDiaryFile());
    EXPECT_THAT(storage.lastError().toStdString(), HasSubstr("absent/DAYVELL"));
    EXPECT_THAT(storage.lastError().toStdString(), HasSubstr("No such file"));
}

TEST_F(DiaryStorageTest, ADamagedTableFailsWithAReason)
{
    // The returned storage is discarded at once, so the files are closed before the table file is
    // overwritten.
    openStorage();
    writeBytes(folder / "DAYVELL.DBF", "not a table at all, just text that is long enough");
    DiaryStorage storage(QString::fromStdString(folder.path().string()));
    EXPECT_FALSE(storage.OpenDiaryFile());
    EXPECT_THAT(storage.lastError().toStdString(), HasSubstr("DAYVELL.DBF"));
}

struct KeyCase {
    QDate date;
    const char* key;
};

// Year, month and day are zero-padded; year 987 becomes "09870102".
TEST(DiaryStorageDateKey, IsEightDigitsYearMonthDay)
{
    for (const KeyCase& c : {KeyCase{QDate(1996, 12, 10), "19961210"}, KeyCase{QDate(2001, 3, 5), "20010305"},
                             KeyCase{QDate(1999, 12, 31), "19991231"}, KeyCase{QDate(987, 1, 2), "09870102"}})
        EXPECT_EQ(DiaryStorage::DateKey(c.date), QString::fromLatin1(c.key));
}

// STOD needs no open table. Invalid input falls back to today, which kDay's options make kToday.
TEST(DiaryStorageDateKey, ReadsBackTheDateOrGivesToday)
{
    const DiaryStorage storage(QDir::tempPath(), kDay.options());
    // Eight valid digits are read even with trailing text. February 31, February 29 of 1900, month
    // 13, day 0, seven digits, a space, a sign and year zero all give today.
    for (const KeyCase& c : {KeyCase{QDate(1999, 12, 31), "19991231"}, KeyCase{QDate(2000, 2, 29), "20000229"},
                             KeyCase{QDate(1999, 12, 31), "19991231 trailing"}, KeyCase{kToday, ""},
                             KeyCase{kToday, "19990231"}, KeyCase{kToday, "19000229"}, KeyCase{kToday, "20011301"},
                             KeyCase{kToday, "20010100"}, KeyCase{kToday, "1999123"}, KeyCase{kToday, "1999 231"},
                             KeyCase{kToday, "+1991231"}, KeyCase{kToday, "00000101"}})
        EXPECT_EQ(storage.STOD(QString::fromLatin1(c.key)), c.date) << c.key;
}

// The entries span several months; March 12 is emptied afterwards, so it must not be listed.
TEST_F(DiaryStorageTest, DatesOfAMonthWithEntriesLeaveTheTableOnTheCurrentDate)
{
    auto storage = openStorage();
    for (const QDate& date : {QDate(2001, 3, 31), QDate(2001, 2, 28), QDate(2001, 3, 1), QDate(2000, 3, 10),
                              QDate(2001, 3, 12), QDate(2001, 4, 1), QDate(2001, 3, 5)})
        save(*storage, date, "{\\rtf1 " + date.toString(Qt::ISODate).toLatin1() + "}");
    save(*storage, QDate(2001, 3, 12), {});  // emptied: deleted

    const struct {
        int year;
        int month;
        QList<QDate> dates;
    } cases[] = {
        {2001, 3, {QDate(2001, 3, 1), QDate(2001, 3, 5), QDate(2001, 3, 31)}},
        {2001, 2, {QDate(2001, 2, 28)}},
        {2001, 4, {QDate(2001, 4, 1)}},
        {2000, 3, {QDate(2000, 3, 10)}},
        {2001, 5, {}},
        {1, 1, {}},
        {9999, 12, {}},
    };
    // The cursor is set to March 5 before the month queries.
    storage->SetDiaryDate(QDate(2001, 3, 5));
    storage->FindDateRecord();
    for (const auto& c : cases) {
        // Each month lists its live dates in ascending order. Months with none, including the
        // bounds 1-1 and 9999-12, give an empty list.
        EXPECT_EQ(storage->EntryDatesOfMonth(c.year, c.month), c.dates) << c.year << "-" << c.month;
        // Listing a month leaves the storage found on March 5, with its text loadable.
        EXPECT_TRUE(storage->EntryFound());
        EXPECT_EQ(storage->LoadRichText(), "{\\rtf1 2001-03-05}") << "after " << c.year << "-" << c.month;
    }
}

// Many entries stored at once go in one rewrite of the table; they must read
// as if each had been saved, after reopening too, plain and encrypted.
class DiaryStorageStoredAtOnce : public DiaryStorageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DiaryStorageStoredAtOnce, ActLikeOneSaveEachAndStandAfterReopening)
{
    const bool encrypted = GetParam();
    // A quick key cost keeps the encrypted variant fast.
    const dayvell::engine::TableOptions options{true, dayvell::engine::MemoCipher::kQuickTestCost, nullptr};
    const QString path = QString::fromStdString(folder.path().string());
    std::map<QDate, QByteArray> expected;
    {
        DiaryStorage storage(path, kDay.options(options));
        ASSERT_TRUE(storage.OpenDiaryFile());
        // The password is set and the table encrypted before any entry is written.
        if (encrypted) {
            storage.setPassword("secret");
            storage.DiaryTable().encryptAll();
        }
        save(storage, kToday, "{\\rtf1 kept as it was}");
        save(storage, kToday.addDays(1), "{\\rtf1 to be changed}");
        save(storage, kToday.addDays(2), "{\\rtf1 to be deleted}");
        expected[kToday] = "{\\rtf1 kept as it was}";

        std::vector<std::pair<QDate, std::optional<QByteArray>>> batch;
        // The new dates alone make the batch at least kBatchedFrom items long.
        for (int day = 10; day < 10 + int(DiaryStorage::kBatchedFrom); ++day) {
            const QByteArray text = "{\\rtf1 new " + QByteArray::number(day) + "}";
            batch.emplace_back(kToday.addDays(day), text);
            expected[kToday.addDays(day)] = text;
        }
        // The batch also rewrites one existing entry, deletes one, and asks to delete a date with
        // no entry, which must change nothing.
        batch.emplace_back(kToday.addDays(1), QByteArray("{\\rtf1 changed}"));
        expected[kToday.addDays(1)] = "{\\rtf1 changed}";
        batch.emplace_back(kToday.addDays(2), std::nullopt);
        batch.emplace_back(kToday.addDays(3), std::nullopt);  // nothing there to delete
        // The storage is on today before the batch and must stay there after it.
        storage.SetDiaryDate(kToday);
        storage.FindDateRecord();
        storage.storeEntries(batch);
        EXPECT_EQ(storage.DiaryDate(), kToday);
        EXPECT_TRUE(storage.EntryFound());
        EXPECT_EQ(storage.LoadRichText(), "{\\rtf1 kept as it was}");
    }
    DiaryStorage reopened(path, kDay.options(options));
    ASSERT_TRUE(reopened.OpenDiaryFile());
    // Encryption must still be in force after reopening.
    EXPECT_EQ(reopened.isEncrypted(), encrypted);
    if (encrypted)
        reopened.setPassword("secret");
    QList<QDate> dates;
    for (const auto& [date, text] : expected) {
        dates << date;
        EXPECT_EQ(reopened.entryOf(date), text) << date.toString().toStdString();
    }
    // The map orders the expected dates, so entryDates must list the live dates ascending, without
    // the two deleted days.
    EXPECT_EQ(reopened.entryDates(), dates);
    EXPECT_TRUE(fileNames() == (std::vector<std::string>{"DAYVELL.CDX", "DAYVELL.DBF", "DAYVELL.FPT"}))
        << "left behind: " << ::testing::PrintToString(fileNames());
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, DiaryStorageStoredAtOnce, ::testing::Bool());

// A sealed entry's text must not be on the disk in plain form at any moment:
// not in the table's files, nor in a copy, a journal or a temporary file that
// a save, an edit, a batch, a pack or a password change writes and removes
// again. The whole simulated disk is searched before every call that changes
// it and once at the end.
TEST(DiaryStorageSealing, NoByteOfASealedEntryIsOnTheDiskInPlainFormAtAnyStep)
{
    using namespace dayvell::engine::testing;
    // Text to search for; it appears in every sealed entry.
    const std::string sentence = "I buried the letters under the old pear tree";
    SimulatedDisk disk;
    FaultInjectingFileSystem watched(disk);
    std::vector<std::string> seen;
    std::size_t looks = 0;
    // Scans every file on the simulated disk and records each path holding the sentence.
    const auto search = [&] {
        ++looks;
        for (const auto& [path, bytes] : disk.allContents())
            if (bytes.find(sentence) != std::string::npos)
                seen.push_back(path.string());
    };
    dayvell::engine::TableOptions options;
    options.fileSystem = &watched;
    options.keyCost = dayvell::engine::MemoCipher::kQuickTestCost;
    DiaryStorage storage("diary", kDay.options(options));
    storage.setPassword(QStringLiteral("Lantern 7"));
    ASSERT_TRUE(storage.OpenDiaryFile()) << storage.lastError().toStdString();
    // The table is encrypted before any entry is stored.
    storage.DiaryTable().encryptAll();

    // The hook never fails a call. It searches before each call that is not a read, so plain text
    // left by any earlier step is caught before the next change.
    watched.setFault([&](const Call& call) {
        if (call.kind != CallKind::Read)
            search();
        return false;
    });
    const QByteArray entry = QByteArray("{\\rtf1 ") + sentence.c_str() + "}";
    const QByteArray edited = QByteArray("{\\rtf1 ") + sentence.c_str() + ", and told nobody}";
    // The sequence covers an add, an edit, a batch past kBatchedFrom, a delete, a pack and a
    // password change.
    storage.storeEntry(QDate(2001, 3, 5), entry);
    storage.storeEntry(QDate(2001, 3, 5), edited);
    std::vector<std::pair<QDate, std::optional<QByteArray>>> batch;
    for (int day = 0; day < int(DiaryStorage::kBatchedFrom) + 8; ++day)
        batch.emplace_back(QDate(2002, 1, 1).addDays(day), entry);
    storage.storeEntries(batch);
    storage.storeEntry(QDate(2001, 3, 5), std::nullopt);
    storage.DiaryTable().pack();
    storage.DiaryTable().changePassword("Harbour 9");
    watched.setFault({});
    // Final search catches anything the last call left behind.
    search();

    EXPECT_THAT(seen, ::testing::IsEmpty());
    // More than 50 searches shows the hook ran through many write steps.
    EXPECT_GT(looks, 50u);
    // Under the changed password, a batch entry still reads back unchanged.
    storage.setPassword(QStringLiteral("Harbour 9"));
    storage.SetDiaryDate(QDate(2002, 1, 1));
    storage.FindDateRecord();
    EXPECT_EQ(storage.LoadRichText(), entry);
}
