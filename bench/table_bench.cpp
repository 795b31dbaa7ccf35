// The table engine on a century of daily entries: open with the index check,
// seek, load, save, append, first and last, reading every memo, pack.

#include "DiaryGenerator.h"

#include "store/engine/Table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

using namespace dayvell;

namespace {

// One key per day; 100 × 365 = 36500 entries.
constexpr std::size_t kDays = 36500;

// The generated diary, made once per run and removed at exit.
class Diary {
public:
    // The function-local static is built on the first call, so the diary is generated by the first
    // benchmark that asks for it; its destructor runs at exit.
    static Diary& instance()
    {
        static Diary diary;
        return diary;
    }

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path table() const { return folder_ / "DAYVELL.DBF"; }
    const std::vector<std::string>& keys() const { return keys_; }

    // A fresh copy for benchmarks that change the table.
    std::filesystem::path copy(const std::string& name) const
    {
        // The copy sits next to "diary" inside the temporary folder and is removed first, so each
        // call starts again from the generated files.
        const auto target = folder_.parent_path() / name;
        std::filesystem::remove_all(target);
        std::filesystem::create_directory(target);
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            std::filesystem::copy_file(entry.path(), target / entry.path().filename());
        return target / "DAYVELL.DBF";
    }

    // Removes the whole mkdtemp folder, which takes the copies with it.
    ~Diary() { std::filesystem::remove_all(folder_.parent_path()); }

private:
    Diary()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dayvell-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in pattern's own buffer; without a folder nothing can run.
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = std::filesystem::path(pattern) / "diary";
        std::filesystem::create_directory(folder_);
        const auto last = bench::today();
        bench::generateDiary(folder_, kDays, last, 100);
        // Key i is the day kDays-1-i days before last, so keys[0] is the oldest day, keys[kDays-1]
        // is last, and the keys run in ascending date order.
        for (std::size_t i = 0; i < kDays; ++i)
            keys_.push_back(bench::dateKey(last - std::chrono::days(kDays - 1 - i)));
    }

    std::filesystem::path folder_;
    std::vector<std::string> keys_;
};

// Orders by the DATE tag so seek looks up date keys, hides deleted records, and passes sync as the
// first TableOptions field.
std::unique_ptr<engine::Table> openDiary(const std::filesystem::path& file, bool sync = false)
{
    auto table = std::make_unique<engine::Table>(file, engine::TableOptions{sync});
    table->setOrder(table->tagOrder("DATE"));
    table->setDeletedHidden(true);
    return table;
}

void BM_OpenWithIndexCheck(benchmark::State& state)
{
    const auto file = Diary::instance().table();
    // Each iteration builds and destroys a Table on the shared file, and the DATE tag lookup
    // counts in the time.
    for (auto _ : state) {
        engine::Table table(file);
        benchmark::DoNotOptimize(table.tagOrder("DATE"));
    }
}
BENCHMARK(BM_OpenWithIndexCheck)->Unit(benchmark::kMillisecond);

void BM_Seek(benchmark::State& state)
{
    auto table = openDiary(Diary::instance().table());
    const auto& keys = Diary::instance().keys();
    // A fixed seed in each benchmark gives the same key sequence on every run.
    std::mt19937 random(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(table->seek(keys[random() % keys.size()]));
}
BENCHMARK(BM_Seek)->Unit(benchmark::kMicrosecond);

void BM_LoadEntry(benchmark::State& state)
{
    auto table = openDiary(Diary::instance().table());
    const auto& keys = Diary::instance().keys();
    std::mt19937 random(2);
    for (auto _ : state) {
        // 1 + random() % (size-1) picks keys 1 to 36499 and never keys[0].
        if (table->seek(keys[1 + random() % (keys.size() - 1)]))
            benchmark::DoNotOptimize(table->memoText("ENTRY"));
    }
}
BENCHMARK(BM_LoadEntry)->Unit(benchmark::kMicrosecond);

void saveEntries(benchmark::State& state, bool sync)
{
    // Separate copies by sync, so the two save benchmarks never change each other's files.
    auto table = openDiary(Diary::instance().copy(sync ? "save-sync" : "save"), sync);
    const auto& keys = Diary::instance().keys();
    std::mt19937 random(3);
    for (auto _ : state) {
        const auto& key = keys[1 + random() % (keys.size() - 1)];
        // A key that is not found leaves the iteration empty but still counted.
        if (!table->seek(key))
            continue;
        table->edit();
        // Writes back the same key the record was found under.
        table->setFieldText("DATE", key);
        table->setMemoText("ENTRY", bench::syntheticEntry(random()));
        table->post();
    }
}

void BM_SaveWithoutSync(benchmark::State& state)
{
    saveEntries(state, false);
}
BENCHMARK(BM_SaveWithoutSync)->Unit(benchmark::kMicrosecond);

void BM_SaveWithSync(benchmark::State& state)
{
    saveEntries(state, true);
}
BENCHMARK(BM_SaveWithSync)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_AppendWithoutSync(benchmark::State& state)
{
    auto table = openDiary(Diary::instance().copy("append"));
    // Each iteration appends the next day, starting the day after today.
    auto day = bench::today();
    // Pre-incremented, so the first appended entry uses seed 1.
    std::uint64_t seed = 0;
    for (auto _ : state) {
        day += std::chrono::days(1);
        table->append();
        table->setFieldText("DATE", bench::dateKey(day));
        table->setMemoText("ENTRY", bench::syntheticEntry(++seed));
        table->post();
    }
}
BENCHMARK(BM_AppendWithoutSync)->Unit(benchmark::kMicrosecond);

void BM_FirstAndLast(benchmark::State& state)
{
    auto table = openDiary(Diary::instance().table());
    for (auto _ : state) {
        table->first();
        benchmark::DoNotOptimize(table->fieldText("DATE"));
        table->last();
        benchmark::DoNotOptimize(table->fieldText("DATE"));
    }
}
BENCHMARK(BM_FirstAndLast)->Unit(benchmark::kMicrosecond);

void BM_ReadEveryMemo(benchmark::State& state)
{
    auto table = openDiary(Diary::instance().table());
    for (auto _ : state) {
        // The byte total goes to DoNotOptimize so the memo reads cannot be dropped.
        std::size_t bytes = 0;
        for (table->first(); !table->atEnd(); table->next())
            bytes += table->memoText("ENTRY").size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadEveryMemo)->Unit(benchmark::kMillisecond);

// What `cat DAYVELL.FPT > /dev/null` does: the yardstick for reading every memo.
void BM_CatMemoFile(benchmark::State& state)
{
    const auto memo = Diary::instance().folder() / "DAYVELL.FPT";
    std::vector<char> buffer(128 * 1024);
    for (auto _ : state) {
        const int fd = ::open(memo.c_str(), O_RDONLY);
        std::size_t bytes = 0;
        // Reads 128 KiB at a time until read returns zero or less.
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            bytes += std::size_t(got);
        ::close(fd);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_CatMemoFile)->Unit(benchmark::kMillisecond);

void BM_PackWithIndexRebuild(benchmark::State& state)
{
    for (auto _ : state) {
        // Timing pauses around the copy and the open, and the inner scope closes the table while
        // paused, so only pack is measured.
        state.PauseTiming();
        const auto file = Diary::instance().copy("pack");
        {
            // The table is opened with sync set to true.
            auto table = openDiary(file, true);
            state.ResumeTiming();
            table->pack();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
// Three iterations, since each one copies the whole diary first.
BENCHMARK(BM_PackWithIndexRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
