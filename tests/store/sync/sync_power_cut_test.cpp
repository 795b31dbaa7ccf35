#include "platform/FaultInjectingFileSystem.h"
#include "platform/SimulatedDisk.h"
#include "store/DiaryStorage.h"
#include "store/sync/DiarySyncTarget.h"
#include "store/sync/SyncExchange.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

using namespace dayvell;
using namespace dayvell::sync;
using namespace dayvell::engine::testing;

// Two diaries exchange through a sync folder on one simulated disk. A save on
// the first computer and the exchange on the second are stopped at each of
// their write steps in turn, the power is cut, and both programs start again
// and exchange once more: both diaries must then hold the same entries, every
// save that returned among them, each whole.

namespace {

const QDate kDay(2024, 3, 1);
const dayvell::testing::FixedClock kClock(kDay);

std::string simpleComposer(const std::vector<StandingText>& texts)
{
    std::string joined;
    for (const StandingText& text : texts)
        joined += text.rtf;
    return joined;
}

struct Side {
    Side(platform::FileSystem& files, const std::string& name)
        : storage(QString::fromStdString("/" + name),
                  engine::TableOptions{true, engine::MemoCipher::kQuickTestCost, &files, &kClock}),
          exchange({"/sync", "/state/" + name, name, &files, engine::MemoCipher::kQuickTestCost, &kClock},
                   simpleComposer),
          target(storage)
    {
        if (!storage.OpenDiaryFile())
            throw std::runtime_error(storage.lastError().toStdString());
        exchange.open({});
        storage.setChangeRecorder([this](const QString& key, const std::optional<QByteArray>& rtf) {
            exchange.recordChange(key.toStdString(),
                                  rtf ? std::optional<std::string>(rtf->toStdString()) : std::nullopt);
        });
    }

    void save(const QDate& date, const std::string& text)
    {
        storage.SetDiaryDate(date);
        storage.FindDateRecord();
        storage.SaveRichText(QByteArray::fromStdString(text), text.empty());
    }

    std::map<std::string, std::string> entries()
    {
        std::map<std::string, std::string> all;
        for (const std::string& date : target.storedDates())
            all[date] = *target.storedEntry(date);
        return all;
    }

    DiaryStorage storage;
    SyncExchange exchange;
    DiarySyncTarget target;
};

void prepare(SimulatedDisk& disk)
{
    dayvell::platform::createFolders(disk, "/sync");
    dayvell::platform::createFolders(disk, "/first");
    dayvell::platform::createFolders(disk, "/second");
    Side first(disk, "first");
    Side second(disk, "second");
    first.save(kDay, "{\\rtf1 morning}");
    first.save(kDay.addDays(1), "{\\rtf1 to be deleted}");
    first.exchange.exchange(first.target);
    second.exchange.exchange(second.target);
}

// The work that is stopped: two saves and a delete on the first computer,
// then an exchange on the second. Answers the saves that returned.
std::set<std::string> work(platform::FileSystem& files)
{
    std::set<std::string> returned;
    try {
        Side first(files, "first");
        first.save(kDay, "{\\rtf1 morning, and noon}");
        returned.insert("noon");
        first.save(kDay.addDays(2), "{\\rtf1 evening}");
        returned.insert("evening");
        first.save(kDay.addDays(1), "");
        returned.insert("delete");
        Side second(files, "second");
        second.exchange.exchange(second.target);
    } catch (const std::exception&) {
    }
    return returned;
}

}  // namespace

TEST(SyncPowerCut, EveryStopOfASaveOrAnExchangeEndsWithBothDiariesAlike)
{
    int steps = 0;
    {
        SimulatedDisk disk;
        prepare(disk);
        FaultInjectingFileSystem faulty{disk};
        ASSERT_EQ(work(faulty).size(), 3u);
        steps = faulty.changes();
    }
    ASSERT_GT(steps, 0);
    for (int stop = 1; stop <= steps + 1; ++stop) {
        SCOPED_TRACE("stopped at write step " + std::to_string(stop) + " of " + std::to_string(steps));
        SimulatedDisk disk;
        prepare(disk);
        FaultInjectingFileSystem faulty{disk};
        faulty.stopAtChange(stop);
        const std::set<std::string> returned = work(faulty);
        disk.powerCut();

        Side first(disk, "first");
        Side second(disk, "second");
        first.exchange.exchange(first.target);
        second.exchange.exchange(second.target);
        first.exchange.exchange(first.target);
        const auto entries = first.entries();
        EXPECT_EQ(entries, second.entries());
        ASSERT_TRUE(entries.contains("20240301"));
        const std::string day = entries.at("20240301");
        EXPECT_TRUE(day == "{\\rtf1 morning}" || day == "{\\rtf1 morning, and noon}") << day;
        if (returned.contains("noon")) {
            EXPECT_EQ(day, "{\\rtf1 morning, and noon}");
        }
        if (returned.contains("evening")) {
            EXPECT_EQ(entries.at("20240303"), "{\\rtf1 evening}");
        }
        if (returned.contains("delete")) {
            EXPECT_FALSE(entries.contains("20240302"));
        } else if (entries.contains("20240302")) {
            EXPECT_EQ(entries.at("20240302"), "{\\rtf1 to be deleted}");
        }
    }
}

// Many changes arrive at once and are applied in one rewrite of the table:
// stopped at any write step of that exchange, the second diary holds the
// first's entries after the next exchange, never a torn table.
TEST(SyncPowerCut, AnExchangeOfManyChangesStoppedAnywhereEndsWithBothDiariesAlike)
{
    const auto prepareMany = [](SimulatedDisk& disk) {
        prepare(disk);
        Side first(disk, "first");
        for (int day = 10; day < 10 + int(DiaryStorage::kBatchedFrom); ++day)
            first.save(kDay.addDays(day), "{\\rtf1 day " + std::to_string(day) + "}");
        first.save(kDay, "{\\rtf1 morning, and noon}");
        first.save(kDay.addDays(1), "");
    };
    int steps = 0;
    {
        SimulatedDisk disk;
        prepareMany(disk);
        FaultInjectingFileSystem faulty{disk};
        Side second(faulty, "second");
        const ExchangeReport report = second.exchange.exchange(second.target);
        ASSERT_EQ(report.stored.size(), DiaryStorage::kBatchedFrom + 2);
        steps = faulty.changes();
    }
    ASSERT_GT(steps, 0);
    for (int stop = 1; stop <= steps + 1; ++stop) {
        SCOPED_TRACE("stopped at write step " + std::to_string(stop) + " of " + std::to_string(steps));
        SimulatedDisk disk;
        prepareMany(disk);
        {
            FaultInjectingFileSystem faulty{disk};
            faulty.stopAtChange(stop);
            try {
                Side second(faulty, "second");
                second.exchange.exchange(second.target);
            } catch (const std::exception&) {
            }
        }
        disk.powerCut();

        Side first(disk, "first");
        Side second(disk, "second");
        second.exchange.exchange(second.target);
        const auto entries = second.entries();
        EXPECT_EQ(entries, first.entries());
        EXPECT_EQ(entries.size(), DiaryStorage::kBatchedFrom + 1);
    }
}

// The first computer compacts its journal, which the second has read, and
// saves once more; stopped at any write step of that, the power cut: the
// first computer still knows its journal as its own (no second writer, no
// leftover beside it), and both diaries end alike with every save that
// returned, the deleted entry still deleted.
TEST(SyncPowerCut, ACompactionStoppedAnywhereLeavesOneJournalPerComputerAndBothDiariesAlike)
{
    const auto prepareEdited = [](SimulatedDisk& disk) {
        prepare(disk);
        Side first(disk, "first");
        for (int take = 1; take <= 5; ++take)
            first.save(kDay, "{\\rtf1 morning, take " + std::to_string(take) + "}");
        first.save(kDay.addDays(1), "");
        Side second(disk, "second");
        second.exchange.exchange(second.target);
        return first.exchange.journalPath();
    };
    const auto work = [](platform::FileSystem& files) {
        std::set<std::string> returned;
        try {
            Side first(files, "first");
            first.exchange.compact();
            returned.insert("compacted");
            first.save(kDay.addDays(2), "{\\rtf1 evening}");
            returned.insert("evening");
            Side second(files, "second");
            second.exchange.exchange(second.target);
        } catch (const std::exception&) {
        }
        return returned;
    };
    int steps = 0;
    {
        SimulatedDisk disk;
        prepareEdited(disk);
        FaultInjectingFileSystem faulty{disk};
        ASSERT_EQ(work(faulty).size(), 2u);
        steps = faulty.changes();
    }
    ASSERT_GT(steps, 0);
    for (int stop = 1; stop <= steps + 1; ++stop) {
        SCOPED_TRACE("stopped at write step " + std::to_string(stop) + " of " + std::to_string(steps));
        SimulatedDisk disk;
        const std::filesystem::path journal = prepareEdited(disk);
        FaultInjectingFileSystem faulty{disk};
        faulty.stopAtChange(stop);
        const std::set<std::string> returned = work(faulty);
        disk.powerCut();

        Side first(disk, "first");
        Side second(disk, "second");
        EXPECT_EQ(first.exchange.journalPath(), journal);
        first.exchange.exchange(first.target);
        second.exchange.exchange(second.target);
        first.exchange.exchange(first.target);
        const std::vector<std::string> names = disk.list("/sync");
        EXPECT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
        const auto entries = first.entries();
        EXPECT_EQ(entries, second.entries());
        EXPECT_EQ(entries.at("20240301"), "{\\rtf1 morning, take 5}");
        EXPECT_FALSE(entries.contains("20240302"));
        if (returned.contains("evening")) {
            EXPECT_EQ(entries.at("20240303"), "{\\rtf1 evening}");
        }
    }
}
