// The panel of every entry holding a word, in the window over a century of daily entries (36,500
// days ending today, 1-3 KB each, the word in every one), as the user runs it: Enter in the panel's
// box starts the scan.
//
// BM_AllMatchesPanelFirstRows: from Enter to the list painted with its first 100 rows.
// BM_AllMatchesPanelWholeList: from Enter to every row listed; rss_growth_kB is what the process
// holds beyond the window's own with the whole list shown (the scan's threads ended), and
// peak_growth_kB the most it held beyond the window's own while scanning; both the largest of the
// runs (the first, as later runs reuse what the allocator kept).
//
// Run: build-dir/bench/looking_back_window_bench (offscreen unless QT_QPA_PLATFORM says otherwise).

#include "DiaryGenerator.h"
#include "FirstPaint.h"
#include "ProcessUsage.h"
#include "WindowBenchmarks.h"

#include "app/AllMatchesPanel.h"
#include "app/StoredEntries.h"
#include "app/TMainScreen.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace dayvell;

namespace {

constexpr std::size_t kDays = 36500;
constexpr char kWord[] = "Kestrel";

class Diary {
public:
    static Diary& instance()
    {
        static Diary diary;
        return diary;
    }
    QString folder() const { return QString::fromStdString(folder_.string()); }
    ~Diary() { std::filesystem::remove_all(folder_.parent_path()); }

private:
    Diary()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dayvell-panel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = std::filesystem::path(pattern) / "diary";
        std::filesystem::create_directory(folder_);
        bench::generateDiary(folder_, kDays, bench::today(), 0, [](std::uint64_t seed) {
            std::string rtf = bench::syntheticEntry(seed);
            rtf.insert(rtf.size() - 1, std::string("saw a ") + kWord + " today\\par ");
            return rtf;
        });
    }
    std::filesystem::path folder_;
};

std::unique_ptr<TMainScreen> openWindow()
{
    auto window = std::make_unique<TMainScreen>(std::make_unique<StoredEntries>(Diary::instance().folder()),
                                                Diary::instance().folder());
    bench::FirstPaint painted(window.get());
    window->show();
    painted.wait();
    window->findChild<QAction*>(QStringLiteral("mnuFindAllEntries"))->trigger();
    QCoreApplication::processEvents();
    window->AllMatches()->textBox()->setText(QString::fromLatin1(kWord));
    return window;
}

bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 60000);
}

void BM_AllMatchesPanelFirstRows(benchmark::State& state)
{
    auto window = openWindow();
    AllMatchesPanel& panel = *window->AllMatches();
    for (auto _ : state) {
        bench::FirstPaint painted(panel.list()->viewport());
        QTest::keyClick(panel.textBox(), Qt::Key_Return);
        if (!waitFor([&] { return panel.rows().rowCount() >= 100; }) || !painted.wait()) {
            state.SkipWithError("the first rows did not come");
            break;
        }
        state.PauseTiming();
        panel.stop();
        waitFor([&] { return !panel.isScanning(); });
        panel.textBox()->setFocus();
        state.ResumeTiming();
    }
    if (bench::messageShown(state))
        return;
    bench::destroyWindow(window);
}
BENCHMARK(BM_AllMatchesPanelFirstRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllMatchesPanelWholeList(benchmark::State& state)
{
    auto window = openWindow();
    AllMatchesPanel& panel = *window->AllMatches();
    long growth = 0;
    long peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        panel.clear();
        panel.textBox()->setText(QString::fromLatin1(kWord));
        QCoreApplication::processEvents();
        const long before = bench::residentKilobytes();
        bench::restartPeakResident();
        state.ResumeTiming();

        QTest::keyClick(panel.textBox(), Qt::Key_Return);
        if (!waitFor([&] { return !panel.isScanning(); }) || panel.rows().rowCount() != int(kDays)) {
            state.SkipWithError("not every entry was listed");
            break;
        }

        state.PauseTiming();
        QCoreApplication::processEvents();
        growth = std::max(growth, bench::residentKilobytes() - before);
        peakGrowth = std::max(peakGrowth, bench::peakResidentKilobytes() - before);
        state.ResumeTiming();
    }
    state.counters["rss_growth_kB"] = double(growth);
    state.counters["peak_growth_kB"] = double(peakGrowth);
    if (bench::messageShown(state))
        return;
    bench::destroyWindow(window);
}
BENCHMARK(BM_AllMatchesPanelWholeList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv);
}
