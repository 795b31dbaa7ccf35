// Looking back over a century of daily entries (36,500 days ending today, 1-3 KB each), through a
// read-only handle of the diary's files as the window's scans use it; every figure includes opening
// that handle, which reads the table file.
//
// BM_AllMatchesOfARareWord[Encrypted]: every entry holding a word found in one entry only, the
// whole scan. The encrypted diary's key is derived before the clock starts, as the window holds it.
// BM_AllMatchesFirstRows: a word in every entry, until the first 100 rows are handed back.
// BM_AllMatchesWholeList: a word in every entry, every row, with the peak memory growth.
// BM_OnThisDay: the entries of today's day and month in earlier years with their first lines.
// BM_Statistics: the diary in figures, every entry's words counted.
//
// Each reports the processor time of all its threads per iteration (process_cpu_ms).
//
// Run: build-dir/bench/looking_back_bench

#include "DiaryGenerator.h"
#include "ProcessUsage.h"

#include "store/DiaryFigures.h"
#include "store/EntryMatchScan.h"
#include "store/OnThisDay.h"
#include "store/ReadOnlyDiary.h"
#include "store/engine/Table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace dayvell;

namespace {

constexpr std::size_t kDays = 36500;
constexpr char kRareWord[] = "Zeppelin";  // in one entry, in the middle of the century
constexpr char kCommonWord[] = "Kestrel";  // in every entry
constexpr char kPassword[] = "secret";

// Generated diaries, made on first use and removed at exit.
class Diaries {
public:
    static Diaries& instance()
    {
        static Diaries diaries;
        return diaries;
    }

    std::filesystem::path rare(bool encrypted)
    {
        const auto folder = root_ / (encrypted ? "rare-encrypted" : "rare");
        if (!std::filesystem::exists(folder)) {
            std::filesystem::create_directory(folder);
            bench::generateDiary(folder, kDays, bench::today(), 0, [](std::uint64_t seed) {
                std::string rtf = bench::syntheticEntry(seed);
                if (seed == kDays / 2)
                    rtf.insert(rtf.size() - 1, std::string("a ") + kRareWord + " passed\\par ");
                return rtf;
            });
            if (encrypted) {
                engine::Table table(folder / "DAYVELL.DBF", engine::TableOptions{false});
                table.setPassword(kPassword);
                table.encryptAll();
            }
        }
        return folder / "DAYVELL.DBF";
    }

    std::filesystem::path common()
    {
        const auto folder = root_ / "common";
        if (!std::filesystem::exists(folder)) {
            std::filesystem::create_directory(folder);
            bench::generateDiary(folder, kDays, bench::today(), 0, [](std::uint64_t seed) {
                std::string rtf = bench::syntheticEntry(seed);
                rtf.insert(rtf.size() - 1, std::string("saw a ") + kCommonWord + " today\\par ");
                return rtf;
            });
        }
        return folder / "DAYVELL.DBF";
    }

    ~Diaries() { std::filesystem::remove_all(root_); }

private:
    Diaries()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dayvell-looking-back-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
    }

    std::filesystem::path root_;
};

QDate today()
{
    const std::chrono::year_month_day date(bench::today());
    return QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
}

// Matches of `word` until `wanted` rows were handed back (0 for all); answers how many were.
std::size_t scanFor(const std::filesystem::path& table, const char* word, std::size_t wanted,
                    const engine::MemoCipher* key = nullptr)
{
    ReadOnlyDiary diary(table);
    if (key && !diary.useKey(*key))
        std::abort();
    std::atomic<bool> stop{false};
    std::size_t rows = 0;
    EntryMatchScan(diary, QString::fromLatin1(word))
        .run(
            [&](std::vector<EntryMatch>&& matches) {
                rows += matches.size();
                if (wanted > 0 && rows >= wanted)
                    stop = true;
            },
            stop);
    return rows;
}

void allMatchesOfARareWord(benchmark::State& state, bool encrypted)
{
    const auto table = Diaries::instance().rare(encrypted);
    std::optional<engine::MemoCipher> key;
    if (encrypted) {
        engine::Table open(table, engine::TableOptions{false});
        open.setPassword(kPassword);
        key = open.memoKey();
    }
    scanFor(table, kRareWord, 0, key ? &*key : nullptr);  // the files in the page cache
    bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        if (scanFor(table, kRareWord, 0, key ? &*key : nullptr) != 1) {
            state.SkipWithError("the word was not found in exactly one entry");
            break;
        }
    }
    state.counters["entries"] = double(kDays);
}

void BM_AllMatchesOfARareWord(benchmark::State& state)
{
    allMatchesOfARareWord(state, false);
}
BENCHMARK(BM_AllMatchesOfARareWord)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllMatchesOfARareWordEncrypted(benchmark::State& state)
{
    allMatchesOfARareWord(state, true);
}
BENCHMARK(BM_AllMatchesOfARareWordEncrypted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllMatchesFirstRows(benchmark::State& state)
{
    const auto table = Diaries::instance().common();
    scanFor(table, kCommonWord, 0);
    bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        if (scanFor(table, kCommonWord, 100) < 100) {
            state.SkipWithError("fewer than 100 rows");
            break;
        }
    }
}
BENCHMARK(BM_AllMatchesFirstRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllMatchesWholeList(benchmark::State& state)
{
    const auto table = Diaries::instance().common();
    scanFor(table, kCommonWord, 0);
    const long before = bench::residentKilobytes();
    bench::restartPeakResident();
    bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        if (scanFor(table, kCommonWord, 0) != kDays) {
            state.SkipWithError("not every entry matched");
            break;
        }
    }
    state.counters["peak_growth_kB"] = double(bench::peakResidentKilobytes() - before);
}
BENCHMARK(BM_AllMatchesWholeList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnThisDay(benchmark::State& state)
{
    const auto table = Diaries::instance().rare(false);
    const QDate day = today();
    bench::ProcessCpu cpu(state);
    std::size_t found = 0;
    for (auto _ : state) {
        const ReadOnlyDiary diary(table);
        found = onThisDay(diary, day).size();
    }
    state.counters["entries_found"] = double(found);
}
BENCHMARK(BM_OnThisDay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Statistics(benchmark::State& state)
{
    const auto table = Diaries::instance().rare(false);
    const QDate day = today();
    const std::atomic<bool> never{false};
    bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        const ReadOnlyDiary diary(table);
        const DiaryFigures figures = computeDiaryFigures(diary, day, never);
        if (figures.entries != int(kDays) || figures.words == 0) {
            state.SkipWithError("the figures are wrong");
            break;
        }
    }
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
