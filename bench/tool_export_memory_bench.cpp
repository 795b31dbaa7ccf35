// dayvell-tool's one-file exports on diaries of 3,650 and 36,500 daily entries (1 to 3 KB of RTF
// each), each run as the program itself in a process of its own, so that its peak resident size is
// the export's alone.
//
// peak_rss_MB is the tool's peak resident size; output_MB the size of the file it wrote; the time is
// the child's processor time (user + system). A one-file export keeps one entry at a time: its peak
// must stay flat from 3,650 to 36,500 entries while the output grows tenfold.
//
// Run: build-dir/bench/tool_export_memory_bench (the tool runs offscreen unless QT_QPA_PLATFORM says
// otherwise).

#include "DiaryGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Diaries of each size, made once per run and removed at exit.
class Diaries {
public:
    static Diaries& instance()
    {
        static Diaries diaries;
        return diaries;
    }

    std::filesystem::path diary(std::size_t days)
    {
        const std::filesystem::path folder = root_ / ("diary-" + std::to_string(days));
        if (!std::filesystem::exists(folder)) {
            std::filesystem::create_directories(folder);
            dayvell::bench::generateDiary(folder, days, dayvell::bench::today());
        }
        return folder;
    }

    std::filesystem::path freshOutput(const std::string& extension)
    {
        return root_ / ("export-" + std::to_string(++made_) + "." + extension);
    }

private:
    Diaries()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dayvell-export-memory-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
    }
    ~Diaries() { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
    int made_ = 0;
};

struct ChildUsage {
    int status = -1;
    double processorSeconds = 0;
    double peakResidentMegabytes = 0;
};

ChildUsage runTool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all{DAYVELL_TOOL_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    ChildUsage usage;
    if (posix_spawn(&child, DAYVELL_TOOL_PATH, nullptr, nullptr, argv.data(), environ) != 0)
        return usage;
    int status = 0;
    rusage resources{};
    if (wait4(child, &status, 0, &resources) != child)
        return usage;
    usage.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usage.processorSeconds = double(resources.ru_utime.tv_sec + resources.ru_stime.tv_sec) +
                             double(resources.ru_utime.tv_usec + resources.ru_stime.tv_usec) / 1e6;
    usage.peakResidentMegabytes = double(resources.ru_maxrss) / 1024.0;
    return usage;
}

void exportOneFile(benchmark::State& state, const std::string& format)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path diary = Diaries::instance().diary(std::size_t(state.range(0)));
    ChildUsage usage;
    std::uintmax_t outputSize = 0;
    for (auto _ : state) {
        const std::filesystem::path out = Diaries::instance().freshOutput(format);
        usage = runTool({"export", "--diary", diary.string(), "--to", out.string(), "--format", format, "--one-file"});
        if (usage.status != 0) {
            state.SkipWithError("dayvell-tool export failed");
            return;
        }
        state.SetIterationTime(usage.processorSeconds);
        outputSize = std::filesystem::file_size(out);
        std::filesystem::remove(out);
    }
    state.counters["peak_rss_MB"] = usage.peakResidentMegabytes;
    state.counters["output_MB"] = double(outputSize) / (1024.0 * 1024.0);
}

void BM_ExportRtfOneFile(benchmark::State& state)
{
    exportOneFile(state, "rtf");
}
BENCHMARK(BM_ExportRtfOneFile)->Arg(3650)->Arg(36500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The same walk with the plain-text path, for comparison.
void BM_ExportTextOneFileInItsOwnProcess(benchmark::State& state)
{
    exportOneFile(state, "txt");
}
BENCHMARK(BM_ExportTextOneFileInItsOwnProcess)
    ->Arg(3650)
    ->Arg(36500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
