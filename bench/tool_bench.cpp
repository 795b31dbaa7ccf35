// dayvell-tool and the backups on a century of daily entries: check, export
// as text, import of one text file per day, a backup copy against a plain
// copy of the same files, and what a backup adds to the program's exit.

#include "DiaryGenerator.h"

#include "app/BackupAtExit.h"
#include "store/DiaryStorage.h"
#include "store/backup/BackupWriter.h"
#include "support/FixedClock.h"
#include "tools/ToolRunner.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace dayvell;

namespace {

constexpr std::size_t kDays = 36500;

// The generated diary and a folder of one text file per day, made once per run
// and removed at exit.
class Workspace {
public:
    static Workspace& instance()
    {
        static Workspace workspace;
        return workspace;
    }

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path diary() const { return root_ / "diary"; }
    std::filesystem::path textFiles() const { return root_ / "texts"; }

    // A new folder name for each call: removing tens of thousands of files
    // between runs would cost more than the runs.
    std::filesystem::path freshFolder(const std::string& name)
    {
        return root_ / (name + "-" + std::to_string(++made_));
    }

private:
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dayvell-tool-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
        std::filesystem::create_directories(diary());
        bench::generateDiary(diary(), kDays, bench::today());
        std::filesystem::create_directories(textFiles());
        const std::chrono::sys_days last = bench::today();
        for (std::size_t back = 0; back < kDays; ++back) {
            const std::string key = bench::dateKey(last - std::chrono::days(back));
            std::ofstream(textFiles() / (key.substr(0, 4) + "-" + key.substr(4, 2) + "-" + key.substr(6, 2) + ".txt"))
                << "A day like any other, number " << back << ".\nSome more words on a second line.\n";
        }
    }
    ~Workspace() { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
    int made_ = 0;
};

int runTool(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    tools::ToolContext context{out, err, Workspace::instance().diary().string(), {}};
    const int status = tools::runTool(arguments, context);
    if (status != 0)
        std::fprintf(stderr, "dayvell-tool %s: %s\n", arguments[0].c_str(), err.str().c_str());
    return status;
}

void BM_Check(benchmark::State& state)
{
    const std::string diary = Workspace::instance().diary().string();
    for (auto _ : state)
        benchmark::DoNotOptimize(runTool({"check", "--diary", diary}));
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExportText(benchmark::State& state)
{
    const std::string diary = Workspace::instance().diary().string();
    for (auto _ : state) {
        state.PauseTiming();
        const auto out = Workspace::instance().freshFolder("export");
        state.ResumeTiming();
        benchmark::DoNotOptimize(runTool({"export", "--diary", diary, "--to", out.string(), "--format", "txt"}));
    }
}
// The files are created on a thread of their own: the processor time of the whole process counts.
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();

void BM_ExportTextOneFile(benchmark::State& state)
{
    const std::string diary = Workspace::instance().diary().string();
    for (auto _ : state) {
        const auto out = Workspace::instance().freshFolder("diary") += ".txt";
        benchmark::DoNotOptimize(runTool({"export", "--diary", diary, "--to", out.string(), "--one-file"}));
    }
}
BENCHMARK(BM_ExportTextOneFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The last year's entries, each a PDF file laid out as the print job lays it out.
void BM_ExportPdfYear(benchmark::State& state)
{
    const std::string diary = Workspace::instance().diary().string();
    const std::chrono::year_month_day from(bench::today() - std::chrono::days(364));
    char fromText[16];
    std::snprintf(fromText, sizeof fromText, "%04d-%02u-%02u", int(from.year()), unsigned(from.month()),
                  unsigned(from.day()));
    for (auto _ : state) {
        state.PauseTiming();
        const auto out = Workspace::instance().freshFolder("pdf");
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            runTool({"export", "--diary", diary, "--to", out.string(), "--format", "pdf", "--from", fromText}));
    }
}
BENCHMARK(BM_ExportPdfYear)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportTextFiles(benchmark::State& state)
{
    const std::string texts = Workspace::instance().textFiles().string();
    for (auto _ : state) {
        state.PauseTiming();
        const auto diary = Workspace::instance().freshFolder("imported");
        std::filesystem::create_directories(diary);
        state.ResumeTiming();
        benchmark::DoNotOptimize(runTool({"import", texts, "--diary", diary.string()}));
    }
}
BENCHMARK(BM_ImportTextFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

// The yardstick for a backup: copying the same files with one flush each.
void BM_PlainCopyWithFlush(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto target = Workspace::instance().freshFolder("plain-copy");
        std::filesystem::create_directories(target);
        state.ResumeTiming();
        for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX"}) {
            std::filesystem::copy_file(Workspace::instance().diary() / name, target / name);
            const int fd = ::open((target / name).c_str(), O_RDONLY);
            ::fsync(fd);
            ::close(fd);
        }
    }
}
BENCHMARK(BM_PlainCopyWithFlush)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BackupCopy(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto root = Workspace::instance().freshFolder("backups");
        state.ResumeTiming();
        backup::writeBackup(Workspace::instance().diary(), root,
                            std::chrono::year(2024) / std::chrono::May / std::chrono::day(6));
    }
}
BENCHMARK(BM_BackupCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the end of a run that saved one entry costs on top of the save: the
// index written and the copy made, with seven days of copies in place.
void BM_ExitWithBackup(benchmark::State& state)
{
    const QString folder = QString::fromStdString(Workspace::instance().diary().string());
    DiaryStorage storage(folder);
    if (!storage.OpenDiaryFile())
        std::abort();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QDate day = QDate(2024, 5, 1).addDays(run++);
        const dayvell::testing::FixedClock clock(day);
        BackupAtExit backup(
            folder, clock,
            [](const QString& message) { std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData()); },
            [](const QString&) {});
        backup.noteStart();
        storage.SetDiaryDate(day);
        storage.FindDateRecord();
        storage.SaveRichText("{\\rtf1 one more day\\par}", false);
        state.ResumeTiming();
        backup.finish([&] {
            storage.DiaryTable().flush();
            return true;
        });
    }
}
BENCHMARK(BM_ExitWithBackup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Workspace::instance();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
