// The sync folder: the first exchange of a century of daily entries into an
// empty diary, one new entry of another computer applied, and a save with the
// sync folder set against one without.

#include "DiaryGenerator.h"

#include "platform/FileSystem.h"
#include "store/DiaryStorage.h"
#include "store/sync/DiarySync.h"
#include "store/sync/DiarySyncTarget.h"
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

std::filesystem::path scratch(const std::string& name)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("dayvell-sync-bench-" + std::to_string(getpid())) / name;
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
        record.payload = bench::syntheticEntry(i);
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

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                ("dayvell-sync-bench-" + std::to_string(getpid())));
    return 0;
}
