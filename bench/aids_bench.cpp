// The editing aids.
//
// Date selector over a century of daily entries (36,500 days ending today):
//  BM_DateSelectorOpened: creating the dialog on a date in the middle of the
//      diary, asking the diary for that month's days with an entry and
//      painting the dialog once.
//  BM_CalendarMonthStep: one month step in the open dialog, the next month's
//      days with an entry looked up and the grid painted.
//
// Spell check, with Debian's American English dictionary as the main one and
// a user dictionary of 200 words:
//  BM_DictionariesLoaded: opening both dictionaries.
//  BM_CleanEntryChecked: a 2 KB entry without a misspelling, from showing
//      the dialog, whose dictionaries are open already, to "Spell check
//      complete".
//
// Run: build-dir/bench/aids_bench (offscreen unless QT_QPA_PLATFORM says otherwise).

#include "DiaryGenerator.h"
#include "WindowBenchmarks.h"

#include "aids/SpellingChecker.h"
#include "aids/TDateSelector.h"
#include "aids/TSpellCheckDialog.h"
#include "app/DateTexts.h"
#include "app/StoredEntries.h"
#include "editor/RichTextEditor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace dayvell;

namespace {

constexpr std::size_t kDays = 36500;
constexpr char kEnglishWords[] = "/usr/share/hunspell/en_US.dic";
constexpr char kEnglishAffixes[] = "/usr/share/hunspell/en_US.aff";

// The generated diary, made once per run.
class Diary {
public:
    static Diary& instance()
    {
        static Diary diary;
        return diary;
    }
    QString folder() const { return folder_.path(); }
    QDate middleDay() const { return QDate::currentDate().addDays(-qint64(kDays / 2)); }

private:
    Diary()
    {
        using namespace std::chrono;
        const QDate today = QDate::currentDate();
        const sys_days last(
            year_month_day(year(today.year()), month(unsigned(today.month())), day(unsigned(today.day()))));
        bench::generateDiary(folder_.path().toStdString(), kDays, last);
    }
    QTemporaryDir folder_;
};

// A program folder with the main dictionary and a user dictionary.
class DictionaryFolder {
public:
    static DictionaryFolder& instance()
    {
        static DictionaryFolder folder;
        return folder;
    }
    QString path() const { return folder_.path(); }
    QString mainDictionary() const { return folder_.filePath("dayvell.dct"); }
    QString userDictionary() const { return folder_.filePath("dayvellu.dct"); }

private:
    DictionaryFolder()
    {
        QFile::copy(kEnglishWords, mainDictionary());
        QFile::copy(kEnglishAffixes, folder_.filePath("dayvell.aff"));
        QStringList words;
        for (int i = 0; i < 200; ++i)
            words << QStringLiteral("Dayvellword%1").arg(i);
        UserDictionary::create(userDictionary(), words);
    }
    QTemporaryDir folder_;
};

// Runs the event loop until `done` holds, waiting for events in between
// rather than polling; gives up after ten seconds.
void runUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(std::chrono::seconds(10));
    QTimer wakeUp;
    wakeUp.start(std::chrono::milliseconds(100));
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// About 2 KB of everyday English in sentences of known words.
QString cleanEntry()
{
    const QString sentence = QStringLiteral(
        "Today I walked to the market with my sister, and we bought apples, bread and fresh flowers for the "
        "kitchen table. The weather was warm, so we stopped at the little bakery by the river and talked about "
        "our plans for the summer. ");
    QString text;
    while (text.size() < 2048)
        text += sentence;
    return text;
}

QString longDate(const QDate& date)
{
    return LongDateText(date);
}

void BM_DateSelectorOpened(benchmark::State& state)
{
    StoredEntries entries(Diary::instance().folder());
    if (!entries.OpenDiaryFile()) {
        state.SkipWithError(entries.lastError().toStdString().c_str());
        return;
    }
    const QDate date = Diary::instance().middleDay();
    int marked = 0;
    for (auto _ : state) {
        TDateSelector dialog(&longDate);
        dialog.findChild<MonthGrid*>(QStringLiteral("Calendar"))->setDate(date);
        dialog.findChild<MonthGrid*>(QStringLiteral("Calendar"))->setMarkedDays([&](int year, int month) {
            return entries.EntryDatesOfMonth(year, month);
        });
        benchmark::DoNotOptimize(dialog.grab());
        marked = dialog.findChild<MonthGrid*>(QStringLiteral("Calendar"))->isMarked(date.day());
    }
    if (!marked)
        state.SkipWithError("the day in the middle of the diary was not shown bold");
}
BENCHMARK(BM_DateSelectorOpened)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalendarMonthStep(benchmark::State& state)
{
    StoredEntries entries(Diary::instance().folder());
    if (!entries.OpenDiaryFile()) {
        state.SkipWithError(entries.lastError().toStdString().c_str());
        return;
    }
    TDateSelector dialog(&longDate);
    dialog.findChild<MonthGrid*>(QStringLiteral("Calendar"))->setDate(Diary::instance().middleDay());
    dialog.findChild<MonthGrid*>(QStringLiteral("Calendar"))->setMarkedDays([&](int year, int month) {
        return entries.EntryDatesOfMonth(year, month);
    });
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        state.SkipWithError("the dialog was never shown");
        return;
    }
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            dialog.NextMonthClick();
        else
            dialog.PrevMonthClick();
        forward = !forward;
        dialog.findChild<MonthGrid*>(QStringLiteral("Calendar"))->repaint();
    }
    if (!dialog.findChild<MonthGrid*>(QStringLiteral("Calendar"))->isMarked(1))
        state.SkipWithError("the first of the month was not shown bold");
}
BENCHMARK(BM_CalendarMonthStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DictionariesLoaded(benchmark::State& state)
{
    const DictionaryFolder& folder = DictionaryFolder::instance();
    for (auto _ : state) {
        SpellingChecker checker;
        const bool opened = checker.openMainDictionary(folder.mainDictionary()) &&
                            checker.openUserDictionary(folder.userDictionary()) != SpellingChecker::kNoDictionary;
        if (!opened) {
            state.SkipWithError("the dictionaries could not be opened");
            break;
        }
    }
}
BENCHMARK(BM_DictionariesLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CleanEntryChecked(benchmark::State& state)
{
    editor::RichTextEditor editor;
    editor.insertText(cleanEntry());
    state.SetLabel(std::to_string(editor.toPlainText().size()) + " characters");
    int completions = 0;
    const DialogMessages messages{
        [&](const QString& text) { completions += text == QLatin1String("Spell check complete"); },
        [&](const QString& text) { state.SkipWithError(text.toStdString().c_str()); },
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<TSpellCheckDialog>(DictionaryFolder::instance().path(),
                                                          DictionaryFolder::instance().path(), messages);
        dialog->Editor = &editor;
        state.ResumeTiming();
        dialog->show();
        runUntil([&] { return !dialog->FirstActivation; });
        state.PauseTiming();
        const QString questioned = dialog->findChild<QLineEdit*>(QStringLiteral("Word"))->text();
        dialog.reset();
        if (!questioned.isEmpty()) {
            state.SkipWithError(("\"" + questioned.toStdString() + "\" was questioned").c_str());
            break;
        }
        state.ResumeTiming();
    }
    if (completions != int(state.iterations()))
        state.SkipWithError("the check did not complete every time");
}
BENCHMARK(BM_CleanEntryChecked)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWindowBenchmarks(argc, argv);
}
