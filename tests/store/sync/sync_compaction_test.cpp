#include "SyncTestSupport.h"

#include "platform/SimulatedDisk.h"
#include "store/sync/EntryPacking.h"
#include "store/sync/JournalFormat.h"
#include "store/sync/SyncFolderFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace dayvell;
using namespace dayvell::sync;
using namespace dayvell::sync::testing;

namespace {

using Entries = std::map<std::string, std::string>;

// How a sync service brings a new version of a file to the other computer.
enum class Delivery {
    ByRename,  // written whole beside it, then renamed over it
    InPlace,  // written over the old file from its start, cut to its length
    OverOldBytes,  // written over the old file from its start, the old bytes after it still there
};

void deliver(engine::testing::SimulatedDisk& disk, const std::filesystem::path& path, const std::string& bytes,
             Delivery delivery)
{
    switch (delivery) {
    case Delivery::ByRename: {
        const std::filesystem::path arriving = path.string() + ".arriving";
        disk.setContents(arriving, bytes);
        disk.rename(arriving, path);
        break;
    }
    case Delivery::InPlace:
        disk.setContents(path, bytes);
        break;
    case Delivery::OverOldBytes: {
        const std::string old = disk.exists(path) ? disk.contents(path) : std::string();
        disk.setContents(path, bytes + (old.size() > bytes.size() ? old.substr(bytes.size()) : std::string()));
        break;
    }
    }
}

class SyncCompactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        disk.createFolder("/sync");
        disk.createFolder("/copy");
    }

    std::size_t journalSize(const SyncExchange& exchange) const { return disk.contents(exchange.journalPath()).size(); }

    engine::testing::SimulatedDisk disk;
    dayvell::testing::FixedClock clock{std::chrono::milliseconds(1'700'000'000'000)};
    Computer laptop{disk, "Laptop", clock};
    // The desktop sees the sync folder as its sync service copies it: /copy.
    Computer desktop{disk, "Desktop", clock, "/copy"};
};

}  // namespace

TEST_F(SyncCompactionTest, AJournalStaysWithinAnEighthMoreThanItsLatestRecordsAndAFewKiB)
{
    auto a = laptop.open();
    const auto latestBytes = [&] {
        std::size_t latest = 0;
        for (const auto& [date, text] : laptop.diary.entries) {
            JournalRecord record;
            record.dateKey = date;
            record.seen = {{}};
            record.payload = packEntry(text);
            latest += record.encode().size();
        }
        return latest;
    };
    for (int round = 0; round < 12; ++round) {
        for (int day = 10; day <= 28; ++day) {
            const std::string date = "202402" + std::to_string(day);
            const std::string text = "{\\rtf1 day " + std::to_string(day) + ", round " + std::to_string(round) + "}";
            a->recordChange(date, text);
            laptop.diary.entries[date] = text;
            a->exchange(laptop.diary);
            a->compactWhenLarge();
            const std::size_t latest = latestBytes();
            EXPECT_LE(journalSize(*a),
                      200 + latest + latest / SyncExchange::kReplacedShare + SyncExchange::kReplacedFloor + 100)
                << "round " << round << ", day " << day;
        }
    }
    EXPECT_LT(journalSize(*a), 12 * latestBytes() / 2);

    a->compact();
    const std::string bytes = disk.contents(a->journalPath());
    const HeaderRead header = decodeHeader(bytes);
    ASSERT_EQ(header.status, ReadStatus::Whole);
    EXPECT_EQ(header.header.copiedEnd, bytes.size());
    std::size_t records = 0;
    for (std::size_t at = header.size; at < bytes.size(); ++records) {
        const RecordRead read = decodeRecord(std::string_view(bytes).substr(at));
        ASSERT_EQ(read.status, ReadStatus::Whole);
        ASSERT_EQ(read.record.kind, RecordKind::PackedEntry);
        EXPECT_EQ(unpackEntry(read.record.payload, "test"), laptop.diary.entries[read.record.dateKey]);
        at += read.size;
    }
    EXPECT_EQ(records, laptop.diary.entries.size());

    Computer late{disk, "Late", clock};
    late.open()->exchange(late.diary);
    EXPECT_EQ(late.diary.entries, laptop.diary.entries);
}

class SyncCompactionHalfWayTest : public SyncCompactionTest, public ::testing::WithParamInterface<Delivery> {};

// The laptop compacts its journal while the desktop's sync service is still
// bringing the new file: at every length that has arrived the desktop keeps
// what it had applied (a deleted entry stays deleted), what it writes meanwhile
// has seen the laptop's latest changes, and once the whole file is there
// nothing is stored again.
TEST_P(SyncCompactionHalfWayTest, APeerThatReadTheOldJournalNeverGoesBack)
{
    const Delivery delivery = GetParam();
    auto a = laptop.open();
    a->recordChange("20240101", "{\\rtf1 one}");
    a->recordChange("20240102", "{\\rtf1 two}");
    a->recordChange("20240101", "{\\rtf1 one, again}");
    a->recordChange("20240102", std::nullopt);
    a->recordChange("20240103", "{\\rtf1 three}");
    a->recordChange("20240101", "{\\rtf1 one, for the third time}");
    const std::filesystem::path copied = "/copy" / a->journalPath().filename();
    deliver(disk, copied, disk.contents(a->journalPath()), Delivery::ByRename);
    auto b = desktop.open();
    b->exchange(desktop.diary);
    const Entries applied{{"20240101", "{\\rtf1 one, for the third time}"}, {"20240103", "{\\rtf1 three}"}};
    ASSERT_EQ(desktop.diary.entries, applied);

    const std::size_t before = journalSize(*a);
    a->compact();
    const std::string compacted = disk.contents(a->journalPath());
    ASSERT_LT(compacted.size(), before);
    ASSERT_GT(decodeHeader(compacted).header.copiedEnd, 0u);
    desktop.diary.stores = 0;
    // The desktop saves the page while no record of the new file has arrived yet.
    const std::size_t editAt = decodeHeader(compacted).size + 1;
    Entries expected = applied;
    for (std::size_t length = 0; length < compacted.size(); ++length) {
        SCOPED_TRACE("arrived: " + std::to_string(length) + " of " + std::to_string(compacted.size()));
        deliver(disk, copied, compacted.substr(0, length), delivery);
        const ExchangeReport report = b->exchange(desktop.diary);
        EXPECT_EQ(desktop.diary.entries, expected);
        EXPECT_TRUE(report.keptApart.empty());
        if (length == editAt) {
            clock.advance(std::chrono::milliseconds(1000));
            b->recordChange("20240101", "{\\rtf1 one, as the desktop has it}");
            expected["20240101"] = desktop.diary.entries["20240101"] = "{\\rtf1 one, as the desktop has it}";
        }
    }
    EXPECT_EQ(desktop.diary.stores, 0);
    // A restarted program reads none of it before it is whole either.
    b.reset();
    b = desktop.open();
    b->exchange(desktop.diary);
    EXPECT_EQ(desktop.diary.stores, 0);

    deliver(disk, copied, compacted, Delivery::InPlace);
    const ExchangeReport report = b->exchange(desktop.diary);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_EQ(desktop.diary.stores, 0);

    // Back on the laptop, the desktop's save replaces its text: it had seen it.
    const std::filesystem::path back = "/sync" / b->journalPath().filename();
    deliver(disk, back, disk.contents(b->journalPath()), Delivery::ByRename);
    a->exchange(laptop.diary);
    EXPECT_EQ(laptop.diary.entries["20240101"], "{\\rtf1 one, as the desktop has it}");
    EXPECT_FALSE(laptop.diary.entries.contains("20240102"));
}

INSTANTIATE_TEST_SUITE_P(Deliveries, SyncCompactionHalfWayTest,
                         ::testing::Values(Delivery::ByRename, Delivery::InPlace, Delivery::OverOldBytes),
                         [](const ::testing::TestParamInfo<Delivery>& info) {
                             switch (info.param) {
                             case Delivery::ByRename:
                                 return "ByRename";
                             case Delivery::InPlace:
                                 return "InPlace";
                             case Delivery::OverOldBytes:
                                 return "OverOldBytes";
                             }
                             return "";
                         });

// A sync service that copies a grown journal in place cuts it short first:
// meanwhile the desktop keeps what it read of it, and what it writes has
// seen the laptop's changes.
TEST_F(SyncCompactionTest, AJournalCopiedInPlaceAndCutShortKeepsWhatWasRead)
{
    auto a = laptop.open();
    a->recordChange("20240201", "{\\rtf1 one}");
    a->recordChange("20240202", "{\\rtf1 two}");
    const std::filesystem::path copied = "/copy" / a->journalPath().filename();
    deliver(disk, copied, disk.contents(a->journalPath()), Delivery::ByRename);
    auto b = desktop.open();
    b->exchange(desktop.diary);
    Entries expected{{"20240201", "{\\rtf1 one}"}, {"20240202", "{\\rtf1 two}"}};
    ASSERT_EQ(desktop.diary.entries, expected);

    a->recordChange("20240203", "{\\rtf1 three}");
    const std::string grown = disk.contents(a->journalPath());
    desktop.diary.stores = 0;
    // The desktop saves the page when the header has arrived and none of the records.
    const std::size_t editAt = decodeHeader(grown).size + 1;
    for (std::size_t length = 0; length < grown.size(); ++length) {
        SCOPED_TRACE("arrived: " + std::to_string(length) + " of " + std::to_string(grown.size()));
        deliver(disk, copied, grown.substr(0, length), Delivery::InPlace);
        b->exchange(desktop.diary);
        EXPECT_EQ(desktop.diary.entries, expected);
        if (length == editAt) {
            clock.advance(std::chrono::milliseconds(1000));
            b->recordChange("20240201", "{\\rtf1 one, as the desktop has it}");
            expected["20240201"] = desktop.diary.entries["20240201"] = "{\\rtf1 one, as the desktop has it}";
        }
    }
    EXPECT_EQ(desktop.diary.stores, 0);
    deliver(disk, copied, grown, Delivery::InPlace);
    b->exchange(desktop.diary);
    expected["20240203"] = "{\\rtf1 three}";
    EXPECT_EQ(desktop.diary.entries, expected);

    deliver(disk, "/sync" / b->journalPath().filename(), disk.contents(b->journalPath()), Delivery::ByRename);
    const ExchangeReport report = a->exchange(laptop.diary);
    EXPECT_TRUE(report.keptApart.empty());
    EXPECT_EQ(laptop.diary.entries["20240201"], "{\\rtf1 one, as the desktop has it}");
}

namespace {

std::string dataFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return bytes.str();
}

// The sync folder of two computers as the first journal format left it
// (tests/data/sync/README.md), laid into /sync, with each computer's state.
class SyncFirstFormatTest : public SyncCompactionTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        SyncCompactionTest::SetUp();
        const std::filesystem::path folder =
            std::filesystem::path(DAYVELL_TEST_DATA) / "sync" / "first-format" / GetParam();
        for (const auto& file : std::filesystem::directory_iterator(folder / "sync"))
            disk.setContents("/sync" / file.path().filename(), dataFile(file.path()));
        disk.setContents(laptop.options.stateFile, dataFile(folder / "state-laptop"));
        disk.setContents(onDesktop.options.stateFile, dataFile(folder / "state-desktop"));
        password = std::string(GetParam()) == "sealed" ? "tulip" : "";
    }

    Computer onDesktop{disk, "Desktop", clock};
    std::string password;
    const Entries everything{{"20231224", "{\\rtf1 Christmas Eve, with snow}"},
                             {"20231225", "{\\rtf1 Christmas Day, as the desktop saw it}"},
                             {"20231231", "{\\rtf1 New Year's Eve \\u8212? a dash}"}};
};

}  // namespace

TEST_P(SyncFirstFormatTest, ANewComputerReadsEveryChange)
{
    Computer other{disk, "Other", clock};
    const ExchangeReport report = other.open(password)->exchange(other.diary);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_EQ(report.computers, 3);
    EXPECT_EQ(other.diary.entries, everything);
}

TEST_P(SyncFirstFormatTest, ItsWriterGoesOnAndCompactsItAndTheOtherFollows)
{
    auto a = laptop.open(password);
    const std::filesystem::path journal = a->journalPath();
    a->recordChange("20240101", "{\\rtf1 a new year}");
    // Appended in the first format, so that computers not updated yet read it on, until it is written anew.
    EXPECT_EQ(decodeHeader(disk.contents(journal)).header.format, 1);
    a->compact();
    EXPECT_EQ(decodeHeader(disk.contents(journal)).header.format, JournalHeader::kFormatVersion);
    EXPECT_EQ(a->journalPath(), journal);  // the same computer, no second writer
    EXPECT_EQ(SyncFolderFiles::journals(disk, "/sync").size(), 2u);
    a.reset();
    a = laptop.open(password);
    EXPECT_EQ(a->journalPath(), journal);

    // What the desktop had applied when the files were written.
    onDesktop.diary.entries = {{"20231224", "{\\rtf1 Christmas Eve, with snow}"},
                               {"20231225", "{\\rtf1 Christmas Day, as the desktop saw it}"},
                               {"20231226", "{\\rtf1 to be deleted}"}};
    const ExchangeReport report = onDesktop.open(password)->exchange(onDesktop.diary);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    Entries expected = everything;
    expected["20240101"] = "{\\rtf1 a new year}";
    EXPECT_EQ(onDesktop.diary.entries, expected);
}

INSTANTIATE_TEST_SUITE_P(Journals, SyncFirstFormatTest, ::testing::Values("plain", "sealed"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
