// The search across a century of daily entries (36,500 days ending today, 1-3 KB each), and the
// rebuild command on such a diary with a tenth of its records deleted.
//
// BM_SearchEveryEntry[Encrypted]: "Find entry containing..." as the user runs it, from the answer
// to the dialog to the page showing the entry found: the text is only in the last entry, so every
// entry is read, opened from RTF and matched. The encrypted diary's key is derived before the
// clock starts, as it is when the diary was unlocked.
// BM_FindNextStoppingEarly: Find Next from the middle of the diary to an entry a tenth of the
// diary later; it should cost about a tenth of the whole walk.
// BM_ScanWithoutWindow/<days>: the store's scan alone over a diary of that many days, with the
// growth of the process's peak memory during the scans as a counter (it must not grow with the
// diary).
// BM_PackAndRebuild: "Rebuild Indexes" as the user runs it, from the menu command to the page
// reloaded, on a fresh copy of the diary each time; the table writes with its flushes, as the
// program's do.
//
// Run: build-dir/bench/search_bench (offscreen unless QT_QPA_PLATFORM says otherwise).

#include "DiaryGenerator.h"
#include "FirstPaint.h"
#include "ProcessUsage.h"
#include "WindowBenchmarks.h"

#include "app/StoredEntries.h"
#include "app/TLookForAll.h"
#include "app/TMainScreen.h"
#include "editor/RichTextEditor.h"
#include "privacy/PrivacyPanel.h"
#include "store/DiarySearch.h"
#include "store/engine/Table.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

using namespace dayvell;

namespace {

constexpr std::size_t kDays = 36500;
constexpr char kRareWord[] = "Zeppelin";  // in the last entry only
constexpr char kNearWord[] = "Quokka";  // a tenth of the diary after its middle only
const QString kPassword = QStringLiteral("secret");

std::string entryWith(const char* word, std::uint64_t seed)
{
    std::string rtf = bench::syntheticEntry(seed);
    rtf.insert(rtf.size() - 1, std::string("at last a ") + word + "\\par ");
    return rtf;
}

// Generated diaries, made on first use and removed at exit.
class Diaries {
public:
    static Diaries& instance()
    {
        static Diaries diaries;
        return diaries;
    }

    // `days` days ending today; the rare word in the last entry, the near word in the one a tenth
    // of the diary after its middle.
    std::filesystem::path searchable(std::size_t days, bool encrypted = false)
    {
        const std::string name = "search-" + std::to_string(days) + (encrypted ? "-encrypted" : "");
        const auto folder = root_ / name;
        if (std::filesystem::exists(folder))
            return folder;
        std::filesystem::create_directory(folder);
        const auto last = bench::today();
        bench::generateDiary(folder, days, last);
        engine::Table table(folder / "DAYVELL.DBF", engine::TableOptions{false});
        table.setOrder(1);
        const std::map<std::chrono::sys_days, const char*> words = {
            {last, kRareWord}, {last - std::chrono::days(days / 2) + std::chrono::days(days / 10), kNearWord}};
        for (const auto& [day, word] : words) {
            table.seek(bench::dateKey(day));
            table.edit();
            table.setMemoText("ENTRY", entryWith(word, std::uint64_t(day.time_since_epoch().count())));
            table.post();
        }
        if (encrypted) {
            table.setPassword(kPassword.toStdString());
            table.encryptAll();
        }
        return folder;
    }

    // A fresh copy of the full diary with every tenth entry deleted.
    QString withDeletedRecords(const std::string& copyName)
    {
        const auto source = root_ / "deleted";
        if (!std::filesystem::exists(source)) {
            std::filesystem::create_directory(source);
            bench::generateDiary(source, kDays, bench::today(), 10);
        }
        const auto target = root_ / copyName;
        std::filesystem::remove_all(target);
        std::filesystem::copy(source, target);
        return QString::fromStdString(target.string());
    }

    ~Diaries() { std::filesystem::remove_all(root_); }

private:
    Diaries()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dayvell-search-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
    }

    std::filesystem::path root_;
};

QDate dayOf(std::chrono::sys_days day)
{
    const std::chrono::year_month_day date(day);
    return QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
}

std::unique_ptr<TMainScreen> windowOver(const QString& folder, const QString& password = {})
{
    auto entries = std::make_unique<StoredEntries>(folder);
    auto window = std::make_unique<TMainScreen>(std::move(entries), folder);
    bench::FirstPaint painted(window->findChild<editor::RichTextEditor*>(QStringLiteral("WPRichText1"))->viewport());
    window->show();
    painted.wait();
    if (!password.isEmpty()) {  // unlocked as the user does, which derives the key
        window->findChild<PrivacyPanel*>(QStringLiteral("PrivacyPanel"))
            ->findChild<QLineEdit*>(QStringLiteral("Pass"))
            ->setText(password);
        window->findChild<PrivacyPanel*>(QStringLiteral("PrivacyPanel"))->BitBtn1Click();
    }
    return window;
}

void answerSearchDialog(const QString& text)
{
    QTimer::singleShot(0, [text] {
        if (auto* dialog = qobject_cast<TLookForAll*>(QApplication::activeModalWidget())) {
            dialog->findChild<QLineEdit*>(QStringLiteral("LookForText"))->setText(text);
            dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        }
    });
}

void searchEveryEntry(benchmark::State& state, bool encrypted)
{
    const auto folder = Diaries::instance().searchable(kDays, encrypted);
    auto window = windowOver(QString::fromStdString(folder.string()), encrypted ? kPassword : QString());
    const QDate start = window->diaryDate().addDays(-1);
    bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        state.PauseTiming();
        window->setDiaryDate(start);
        window->FindDateRecord();
        window->LoadRichText();
        QCoreApplication::processEvents();
        bench::FirstPaint painted(
            window->findChild<editor::RichTextEditor*>(QStringLiteral("WPRichText1"))->viewport());
        answerSearchDialog(QString::fromLatin1(kRareWord).toLower());
        state.ResumeTiming();

        window->findChild<QAction*>(QStringLiteral("mnuFindentrycontaining"))->trigger();
        painted.wait();

        state.PauseTiming();
        if (bench::messageShown(state))
            break;
        if (window->diaryDate() != dayOf(bench::today())) {
            const std::string error = "the search ended on " + window->diaryDate().toString(Qt::ISODate).toStdString() +
                                      ", not on the last entry";
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["entries"] = double(kDays);
    bench::destroyWindow(window);
}

void BM_SearchEveryEntry(benchmark::State& state)
{
    searchEveryEntry(state, false);
}
BENCHMARK(BM_SearchEveryEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchEveryEntryEncrypted(benchmark::State& state)
{
    searchEveryEntry(state, true);
}
BENCHMARK(BM_SearchEveryEntryEncrypted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindNextStoppingEarly(benchmark::State& state)
{
    const auto folder = Diaries::instance().searchable(kDays);
    auto window = windowOver(QString::fromStdString(folder.string()));
    const QDate middle = dayOf(bench::today() - std::chrono::days(kDays / 2));
    const QDate expected = middle.addDays(kDays / 10);
    // A first search sets the text that Find Next looks for again.
    answerSearchDialog(QString::fromLatin1(kNearWord));
    window->findChild<QAction*>(QStringLiteral("mnuFindentrycontaining"))->trigger();
    bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        state.PauseTiming();
        window->setDiaryDate(middle);
        window->FindDateRecord();
        window->LoadRichText();
        QCoreApplication::processEvents();
        bench::FirstPaint painted(
            window->findChild<editor::RichTextEditor*>(QStringLiteral("WPRichText1"))->viewport());
        state.ResumeTiming();

        window->findChild<QAction*>(QStringLiteral("mnuFindNextBig"))->setEnabled(true);
        window->findChild<QAction*>(QStringLiteral("mnuFindNextBig"))->trigger();
        painted.wait();

        state.PauseTiming();
        if (bench::messageShown(state))
            break;
        if (window->diaryDate() != expected) {
            state.SkipWithError("Find Next did not stop a tenth of the diary later");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["entries"] = double(kDays / 10);
    bench::destroyWindow(window);
}
BENCHMARK(BM_FindNextStoppingEarly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanWithoutWindow(benchmark::State& state)
{
    const auto days = std::size_t(state.range(0));
    engine::Table table(Diaries::instance().searchable(days) / "DAYVELL.DBF");
    table.setOrder(1);
    table.setDeletedHidden(true);
    DiarySearch search(table, QStringLiteral("no such words"));
    search.find(SearchStart::FirstRecord);  // the files in the page cache, the buffers grown
    const long before = bench::residentKilobytes();
    bench::restartPeakResident();
    bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        if (search.find(SearchStart::FirstRecord)) {
            state.SkipWithError("the text was found");
            break;
        }
    }
    state.counters["peak_growth_kB"] = double(bench::peakResidentKilobytes() - before);
    state.counters["entries"] = double(days);
}
BENCHMARK(BM_ScanWithoutWindow)->Arg(3650)->Arg(36500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackAndRebuild(benchmark::State& state)
{
    std::uint32_t recordsBefore = 0;
    std::uint32_t recordsAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = Diaries::instance().withDeletedRecords("rebuild");
        auto window = windowOver(folder);
        recordsBefore = window->Store()->RebuildTarget()->recordCount();
        bench::FirstPaint painted(
            window->findChild<editor::RichTextEditor*>(QStringLiteral("WPRichText1"))->viewport());
        state.ResumeTiming();

        window->findChild<QAction*>(QStringLiteral("RebuildIndexes1"))->trigger();
        painted.wait();

        state.PauseTiming();
        recordsAfter = window->Store()->RebuildTarget()->recordCount();
        bench::destroyWindow(window);
        if (bench::messageShown(state))
            break;
        state.ResumeTiming();
    }
    state.counters["records_before"] = recordsBefore;
    state.counters["records_after"] = recordsAfter;
}
BENCHMARK(BM_PackAndRebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv);
}
