/*
 * Helpers build dated entries whose text encodes their version, so any torn memo is caught by
 * regenerating the text from the version it names. The parent keeps, for each date, the highest
 * version any child reported, and checks every reopened table against that map. The pack test
 * first times one uninterrupted pack on a copy, then spreads kill instants over and just beyond
 * that time. A parameterised test stages each on-disk state of a pack by copying files from an
 * unpacked folder and a packed folder, and expects opening to finish or undo the pack.
 */
#include "ChildProcess.h"
#include "TableTestSupport.h"

#include "store/engine/Table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;

// Saves and packs run in a child process that is killed (SIGKILL) at varied
// instants; the table must then open with every entry old or new, never
// damaged, and nothing the child reported as saved may be missing.

namespace {

// Maps a day number to an eight-character key in 2001 with 28 days per month. Day 0 gives
// "20010101", day 30 gives "20010203" and day 299 gives "20011120". The key array holds the eight
// digits and the terminating null.
std::string dateOf(int day)
{
    char key[9];
    std::snprintf(key, sizeof key, "2001%02d%02d", 1 + day / 28, 1 + day % 28);
    return key;
}

// A 1 to 3 KB entry that names its date and version and can be checked whole.
std::string entryText(const std::string& date, long version)
{
    std::string text = "{\\rtf1 date=" + date + " version=" + std::to_string(version) + " ";
    // The target length is 1000 plus 300 for each step of version mod 7. For example, version 3
    // gives 1900 characters of prefix and filler, then the closing brace.
    const std::size_t length = 1000 + std::size_t(version % 7) * 300;
    for (std::size_t i = 0; text.size() < length; ++i)
        text += char('a' + (i * 7 + std::size_t(version)) % 26);
    return text + "}";
}

long versionIn(const std::string& text)
{
    const auto at = text.find("version=");
    // Parses the digits after "version=", and std::stol stops at the following space. A text
    // without the marker gives -1, which is below every saved version, so a blank or foreign memo
    // fails the later comparisons.
    return at == std::string::npos ? -1 : std::stol(text.substr(at + 8));
}

std::map<std::string, std::string> liveEntries(Table& table)
{
    std::map<std::string, std::string> entries;
    // Deleted records are hidden and the DATE tag gives the order, so each live date should appear
    // exactly once.
    table.setDeletedHidden(true);
    table.setOrder(table.tagOrder("DATE"));
    for (table.first(); !table.atEnd(); table.next()) {
        const auto [at, added] = entries.emplace(table.fieldText("DATE"), table.memoText("ENTRY"));
        // A second live record for the same date is reported, because each date must map to one
        // record.
        EXPECT_TRUE(added) << "two live records for " << at->first;
    }
    return entries;
}

}  // namespace

TEST(TableCrash, AKilledSaveLeavesEveryEntryOldOrNew)
{
    TemporaryFolder folder;
    const auto file = folder / "DAYVELL.DBF";
    // The first 20 dates exist before any child runs. The child cycles over 30 dates, so dates 20
    // to 29 are appended on their first save and edited after that.
    constexpr int kInitialDays = 20;
    constexpr int kDays = 30;
    Table::create(file, diaryFields());
    {
        Table table(file);
        table.createIndexTag({}, "DATE", "date");
        for (int day = 0; day < kInitialDays; ++day)
            appendEntry(table, dateOf(day), entryText(dateOf(day), 0));
    }

    // For each date, the highest version a child reported as saved; it starts at version 0 for the
    // initial entries.
    std::map<std::string, long> saved;
    for (int day = 0; day < kInitialDays; ++day)
        saved[dateOf(day)] = 0;

    for (int round = 0; round < 30; ++round) {
        // Round 0 starts at 1000000 and each later round a million higher, so versions keep rising
        // across rounds and the at-least comparison below stays valid.
        const long firstVersion = long(round + 1) * 1000000;
        Child child([&](Child& self) {
            Table table(file);
            table.setOrder(1);
            table.setDeletedHidden(true);
            self.say("ready");
            for (long version = firstVersion;; ++version) {
                const std::string date = dateOf(int(version % kDays));
                // An existing date is edited in place; a missing one is appended and given its
                // key. Either way the memo is replaced and posted.
                if (table.seek(date))
                    table.edit();
                else {
                    table.append();
                    table.setFieldText("DATE", date);
                }
                table.setMemoText("ENTRY", entryText(date, version));
                table.post();
                // Reported only after post returns, so each line claims a completed save. A save
                // that finished just before the kill may leave a newer version than the last one
                // reported.
                self.say(date + " " + std::to_string(version));
            }
        });
        // Waits until the child has opened its table, so the sleep measures time spent saving
        // rather than starting up.
        ASSERT_EQ(child.firstLine(), "ready");
        // The delay is (round × 397) mod 12000 microseconds, spreading kills between 0 and just
        // under 12 ms. Round 1 waits 397 µs and round 29 waits 11513 µs.
        std::this_thread::sleep_for(std::chrono::microseconds((round * 397) % 12000));
        // The lines the child wrote before it died are all the parent treats as saved.
        const auto lines = child.kill();
        for (const std::string& line : lines) {
            if (line != "ready")
                saved[line.substr(0, 8)] = std::stol(line.substr(9));
        }

        Table table(file);
        const auto entries = liveEntries(table);
        for (const auto& [date, text] : entries) {
            const long version = versionIn(text);
            // Every surviving entry must be exactly the text for the version it names, so a torn
            // or mixed memo fails here.
            EXPECT_EQ(text, entryText(date, version)) << "round " << round << ", " << date;
        }
        for (const auto& [date, version] : saved) {
            ASSERT_TRUE(entries.count(date)) << "round " << round << ": the saved entry of " << date << " is gone";
            // The entry may be newer than reported, since a post can finish before the kill cuts
            // off its report, but it must never be older.
            EXPECT_GE(versionIn(entries.at(date)), version) << "round " << round << ": " << date;
        }
    }
}

namespace {

// A diary of 300 entries, every third of them emptied and deleted.
std::map<std::string, std::string> writeDiaryWithDeletedEntries(const std::filesystem::path& file)
{
    Table::create(file, diaryFields());
    Table table(file, TableOptions{false});
    table.createIndexTag({}, "DATE", "date");
    std::map<std::string, std::string> live;
    for (int day = 0; day < 300; ++day) {
        const std::string date = dateOf(day);
        appendEntry(table, date, entryText(date, day));
        live[date] = entryText(date, day);
    }
    // Every third day from day 0 is blanked and deleted: 100 of the 300 entries, leaving 200 live
    // ones.
    for (int day = 0; day < 300; day += 3) {
        const std::string date = dateOf(day);
        table.seek(date);
        table.edit();
        table.setFieldText("DATE", "");
        table.setMemoText("ENTRY", "");
        table.post();
        table.deleteRecord();
        live.erase(date);
    }
    return live;
}

void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Copies only the top level of the folder. std::filesystem::copy_file with default options
    // fails if the destination already exists, so the target folder must be empty.
    for (const auto& entry : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(entry.path(), to / entry.path().filename());
}

void expectNoPackLeftovers(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Names containing ".new" or ".packed" are what a pack leaves while it is under way; none
        // may remain once the table has been opened.
        EXPECT_EQ(name.find(".new"), std::string::npos) << name;
        EXPECT_EQ(name.find(".packed"), std::string::npos) << name;
    }
}

}  // namespace

TEST(TableCrash, AKilledPackLosesNothing)
{
    TemporaryFolder pristine;
    const auto expected = writeDiaryWithDeletedEntries(pristine / "DAYVELL.DBF");

    // One uninterrupted pack on a separate copy gives the time scale for the kill instants.
    std::chrono::microseconds packTime{};
    {
        TemporaryFolder timing;
        copyFolder(pristine.path(), timing.path());
        Table table(timing / "DAYVELL.DBF");
        const auto start = std::chrono::steady_clock::now();
        table.pack();
        packTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }

    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        TemporaryFolder folder;
        copyFolder(pristine.path(), folder.path());
        const auto file = folder / "DAYVELL.DBF";
        Child child([&](Child& self) {
            Table table(file);
            self.say("ready");
            table.pack();
            self.say("packed");
            ::pause();
        });
        ASSERT_EQ(child.firstLine(), "ready");
        // Waits round × 6/150 of the measured pack time. Round 0 kills at once, round 25 at the
        // full time, and rounds 26 to 29 later, so the last rounds can catch a finished pack.
        std::this_thread::sleep_for(packTime * round * 6 / (kRounds * 5));
        const auto lines = child.kill();
        // Two lines mean both "ready" and "packed" were written. The child then pauses, so the
        // kill still arrives after a finished pack.
        const bool reportedPacked = lines.size() == 2;

        Table table(file);
        EXPECT_EQ(liveEntries(table), expected) << "round " << round;
        // The table is either unpacked (300 records, deleted ones included) or packed (200); any
        // other count means a half-applied pack.
        EXPECT_TRUE(table.recordCount() == 300 || table.recordCount() == expected.size()) << table.recordCount();
        if (reportedPacked) {
            EXPECT_EQ(table.recordCount(), expected.size());
        }
        expectNoPackLeftovers(folder.path());
    }
}

namespace {

// Every state a pack passes through on disk, as a crash would leave it.
struct PackState {
    const char* name;
    bool tableCopy;  // DAYVELL.DBF.new present
    bool memoCopy;  // DAYVELL.FPT.new present
    bool memoSwapped;  // DAYVELL.FPT already replaced
    // DAYVELL.DBF already replaced by its packed copy.
    bool tableSwapped;
    // The empty DAYVELL.DBF.packed file is present.
    bool marker;
    // Whether the open must leave the packed table (200 records) rather than the unpacked one
    // (300).
    bool packedAfterOpen;
};

class TableCrashInterruptedPack : public ::testing::TestWithParam<PackState> {};

}  // namespace

TEST_P(TableCrashInterruptedPack, IsFinishedOrUndoneAtOpen)
{
    const PackState& state = GetParam();
    TemporaryFolder old;
    const auto expected = writeDiaryWithDeletedEntries(old / "DAYVELL.DBF");
    TemporaryFolder packed;
    copyFolder(old.path(), packed.path());
    // Running a full pack gives the bytes each file has once a pack completes.
    Table(packed / "DAYVELL.DBF").pack();

    TemporaryFolder folder;
    auto place = [&](const TemporaryFolder& from, const char* name, const std::string& as) {
        std::filesystem::copy_file(from / name, folder / as);
    };
    // Builds the state file by file. Each main file comes from the packed folder if already
    // swapped, otherwise from the old one, and the .new copies and the marker are added as the
    // case says.
    place(state.tableSwapped ? packed : old, "DAYVELL.DBF", "DAYVELL.DBF");
    place(state.memoSwapped ? packed : old, "DAYVELL.FPT", "DAYVELL.FPT");
    place(old, "DAYVELL.CDX", "DAYVELL.CDX");
    if (state.tableCopy)
        place(packed, "DAYVELL.DBF", "DAYVELL.DBF.new");
    if (state.memoCopy)
        place(packed, "DAYVELL.FPT", "DAYVELL.FPT.new");
    if (state.marker)
        writeBytes(folder / "DAYVELL.DBF.packed", "");

    Table table(folder / "DAYVELL.DBF");
    EXPECT_EQ(liveEntries(table), expected);
    // In every case with the marker the pack must be finished at open; in every case without it
    // the pack must be undone, leaving all 300 records.
    EXPECT_EQ(table.recordCount(), state.packedAfterOpen ? expected.size() : 300u);
    expectNoPackLeftovers(folder.path());
}

// Cases follow a pack's progress: memo copy written, both copies written, marker written, memo
// swapped in, then table swapped in. Once a file has been swapped in, its .new copy is gone.
INSTANTIATE_TEST_SUITE_P(States, TableCrashInterruptedPack,
                         ::testing::Values(PackState{"MemoCopyBeingWritten", false, true, false, false, false, false},
                                           PackState{"BothCopiesWritten", true, true, false, false, false, false},
                                           PackState{"Committed", true, true, false, false, true, true},
                                           PackState{"MemoSwappedIn", true, false, true, false, true, true},
                                           PackState{"BothSwappedIn", false, false, true, true, true, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
