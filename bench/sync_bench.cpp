// The sync folder: the first exchange of a century of daily entries into an
// empty diary, one new entry of another computer applied, a save with the
// sync folder set against one without, and the size of the sync folder of a
// century of daily entries each edited a few times, against the memo file.

#include "DiaryGenerator.h"

#include "platform/FileSystem.h"
#include "store/DiaryStorage.h"
#include "store/engine/Table.h"
#include "store/sync/DiarySync.h"
#include "store/sync/DiarySyncTarget.h"
#include "store/sync/EntryPacking.h"
#include "store/sync/JournalFormat.h"
#include "store/sync/SyncExchange.h"
#include "store/sync/SyncFolderFiles.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <fstream>

using namespace dayvell;

namespace {

constexpr std::size_t kDays = 36500;
constexpr sync::ComputerId kOther = 0x0123456789abcdefULL;

std::filesystem::path scratchRoot()
{
    return std::filesystem::temp_directory_path() / ("dayvell-sync-bench-" + std::to_string(getpid()));
}

std::filesystem::path scratch(const std::string& name)
{
    const auto folder = scratchRoot() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Another computer's journal holding a century of daily entries, written at once.
void writeCentury(const std::filesystem::path& syncFolder)
{
    sync::JournalHeader header;
    header.computer = kOther;
    header.incarnation = 1;
    header.computerName = "Desktop";
    std::ofstream file(syncFolder / sync::SyncFolderFiles::journalName(kOther), std::ios::binary);
    file << header.encode();
    const std::chrono::sys_days last = bench::today();
    for (std::size_t i = 0; i < kDays; ++i) {
        sync::JournalRecord record;
        record.dateKey = bench::dateKey(last - std::chrono::days(kDays - 1 - i));
        record.version = {(std::uint64_t{1'600'000'000'000} + i) << 16, kOther};
        record.kind = sync::RecordKind::PackedEntry;
        record.payload = sync::packEntry(bench::syntheticEntry(i));
        file << record.encode();
    }
}

sync::SyncOptions optionsFor(const std::filesystem::path& root)
{
    sync::SyncOptions options;
    options.syncFolder = root / "sync";
    options.stateFile = root / "state" / "sync.state";
    options.computerName = "Laptop";
    return options;
}

void FirstExchangeOfACenturyIntoAnEmptyDiary(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto root = scratch("first");
        std::filesystem::create_directories(root / "sync");
        std::filesystem::create_directories(root / "diary");
        writeCentury(root / "sync");
        DiaryStorage storage(QString::fromStdString((root / "diary").string()));
        if (!storage.OpenDiaryFile())
            state.SkipWithError("no diary");
        sync::DiarySync diarySync(storage, QString::fromStdString((root / "diary").string()), optionsFor(root));
        diarySync.open({});
        state.ResumeTiming();
        const sync::ExchangeReport report = diarySync.exchange();
        benchmark::DoNotOptimize(report.stored);
        state.counters["stored"] = static_cast<double>(report.stored.size());
    }
}
BENCHMARK(FirstExchangeOfACenturyIntoAnEmptyDiary)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();

// A diary in step with a century-long journal; one new entry arrives.
void OneNewEntryOfAnotherComputerApplied(benchmark::State& state)
{
    const auto root = scratch("one");
    std::filesystem::create_directories(root / "sync");
    std::filesystem::create_directories(root / "diary");
    writeCentury(root / "sync");
    DiaryStorage storage(QString::fromStdString((root / "diary").string()));
    storage.OpenDiaryFile();
    sync::DiarySync diarySync(storage, QString::fromStdString((root / "diary").string()), optionsFor(root));
    diarySync.open({});
    diarySync.exchange();
    sync::SyncOptions otherOptions = optionsFor(root);
    otherOptions.stateFile = root / "state" / "other.state";
    otherOptions.computerName = "Desktop 2";
    sync::SyncExchange other(otherOptions, [](const std::vector<sync::StandingText>& texts) { return texts[0].rtf; });
    other.open({});
    std::uint64_t seed = 1'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        other.recordChange("20991231", bench::syntheticEntry(seed++));
        state.ResumeTiming();
        const sync::ExchangeReport report = diarySync.exchange();
        if (report.stored.size() != 1)
            state.SkipWithError("the entry was not applied");
    }
}
BENCHMARK(OneNewEntryOfAnotherComputerApplied)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void SaveOfAnEntry(benchmark::State& state)
{
    const bool withSync = state.range(0) != 0;
    const auto root = scratch(withSync ? "save-sync" : "save");
    std::filesystem::create_directories(root / "sync");
    std::filesystem::create_directories(root / "diary");
    DiaryStorage storage(QString::fromStdString((root / "diary").string()));
    storage.OpenDiaryFile();
    std::unique_ptr<sync::DiarySync> diarySync;
    if (withSync) {
        diarySync = std::make_unique<sync::DiarySync>(storage, QString::fromStdString((root / "diary").string()),
                                                      optionsFor(root));
        diarySync->open({});
    }
    std::uint64_t seed = 0;
    for (auto _ : state)
        storage.SaveRichText(QByteArray::fromStdString(bench::syntheticEntry(seed++)), false);
}
BENCHMARK(SaveOfAnEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sizes only: in memory where there is a memory file system, since the
// 110,000 flushes of the journal would cost minutes on a disk and say nothing
// of its size.
std::filesystem::path sizeScratchRoot()
{
    const std::filesystem::path memory = "/dev/shm";
    return (std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path()) /
           ("dayvell-sync-size-bench-" + std::to_string(getpid()));
}

std::uint64_t folderSize(const std::filesystem::path& folder)
{
    std::uint64_t size = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        size += file.file_size();
    return size;
}

// A century of days, each written and then edited twice that day, recorded
// one change at a time with the exchange's compaction after each day's
// changes, as the program does after a save. The counters give the sync
// folder's size at the end and at its largest, every change ever recorded
// (the journal without compaction), and the memo file of a diary holding the
// same final entries, packed; a sealed diary (range 1) seals both.
void SyncFolderOfACenturyEditedAFewTimes(benchmark::State& state)
{
    const bool sealed = state.range(0) != 0;
    constexpr int kEdits = 3;
    const auto entry = [](std::size_t day, int edit) { return bench::syntheticEntry(day * kEdits + edit); };
    for (auto _ : state) {
        const auto root = sizeScratchRoot() / (sealed ? "sealed" : "plain");
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "sync");
        std::filesystem::create_directories(root / "diary");
        sync::SyncOptions options = optionsFor(root);
        options.keyCost = engine::MemoCipher::kQuickTestCost;
        sync::SyncExchange exchange(options, [](const std::vector<sync::StandingText>& texts) { return texts[0].rtf; });
        exchange.open(sealed ? "tulip" : "");
        const std::chrono::sys_days first = bench::today() - std::chrono::days(kDays - 1);
        std::uint64_t recorded = 0;
        std::uint64_t largest = 0;
        for (std::size_t day = 0; day < kDays; ++day) {
            const std::string date = bench::dateKey(first + std::chrono::days(day));
            for (int edit = 0; edit < kEdits; ++edit) {
                const std::string text = entry(day, edit);
                exchange.recordChange(date, text);
                recorded += text.size();
            }
            largest = std::max(largest, folderSize(root / "sync"));
            exchange.compactWhenLarge();
        }
        state.PauseTiming();
        bench::generateDiary(root / "diary", kDays, bench::today(), 0,
                             [&](std::uint64_t day) { return entry(day, kEdits - 1); });
        if (sealed) {
            engine::Table table(root / "diary" / "DAYVELL.DBF",
                                engine::TableOptions{false, engine::MemoCipher::kQuickTestCost});
            table.setPassword("tulip");
            table.encryptAll();
        }
        const double memo = static_cast<double>(std::filesystem::file_size(root / "diary" / "DAYVELL.FPT"));
        const double folder = static_cast<double>(folderSize(root / "sync"));
        state.counters["folder_MB"] = folder / 1e6;
        state.counters["largest_MB"] = static_cast<double>(largest) / 1e6;
        state.counters["entries_written_MB"] = static_cast<double>(recorded) / 1e6;
        state.counters["memo_MB"] = memo / 1e6;
        state.counters["folder_per_memo"] = folder / memo;
        state.counters["largest_per_memo"] = static_cast<double>(largest) / memo;
        std::filesystem::remove_all(root);
        state.ResumeTiming();
    }
}
BENCHMARK(SyncFolderOfACenturyEditedAFewTimes)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratchRoot());
    std::filesystem::remove_all(sizeScratchRoot());
    return 0;
}
