// The merged print job over daily entries of 1 to 3 KB (2 KB on average) to a PDF file, as on a
// computer without a printer: the print status form looks up every day of the range in the diary
// table, loads each entry, appends it to the merged document under its date heading and prints the
// document as one job. BM_MergedJobToPdf/365 is one year.
//
// Memory: peak_rss_MB is the process's peak resident size during the runs (the set-up's left out);
// rss_growth_MB is how much that peak lies above what the process held before them, which is what one job holds at most (the merged document, its
// copy laid out for the printer, and the PDF writer's buffers). Running /365 alone and /730 alone
// shows it growing with the document, not with the runs.
//
// Run: build-dir/bench/print_bench (offscreen unless QT_QPA_PLATFORM says otherwise).

#include "BenchPlatform.h"
#include "DiaryGenerator.h"
#include "ProcessUsage.h"
#include "support/FixedClock.h"

#include "app/StoredEntries.h"
#include "editor/RichTextEditor.h"
#include "print/PrintOutput.h"
#include "print/TPrintStatusForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace dayvell {
namespace {

void BM_MergedJobToPdf(benchmark::State& state)
{
    const auto days = std::size_t(state.range(0));
    QTemporaryDir folder;
    const std::chrono::sys_days lastDay{std::chrono::year{2024} / 12 / 31};
    bench::generateDiary(folder.path().toStdString(), days, lastDay);
    StoredEntries store(folder.path(), engine::TableOptions{});
    if (!store.OpenDiaryFile()) {
        state.SkipWithError(store.lastError().toStdString().c_str());
        return;
    }
    const QDate today(2024, 12, 31);
    const dayvell::testing::FixedClock clock(today);
    const QDate first = today.addDays(1 - qint64(days));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.filePath(QStringLiteral("merged.pdf"));
    editor::RichTextEditor defaults;

    const double rssBefore = double(bench::residentKilobytes()) / 1024.0;
    bench::restartPeakResident();
    QString status;
    for (auto _ : state) {
        print::PrintOutput output(
            printer, [&pdf](const QString&, bool) { return pdf; }, folder.path());
        print::TPrintStatusForm form(
            [&store](const QDate& day) -> std::optional<QByteArray> {
                if (!store.FindDateRecord(day))
                    return std::nullopt;
                return store.LoadRichText();
            },
            output, defaults, first,
            {[](const QDate& day) { return day.toString(); }, [](const QDate& day) { return day.toString(); }},
            [&state](const QString& text) { state.SkipWithError(text.toStdString().c_str()); });
        form.setClock(clock);
        form.PrintMode = QString::fromLatin1(print::TPrintStatusForm::kMultipleMerge);
        QTimer presser;
        QObject::connect(&presser, &QTimer::timeout, [&form, &status] {
            if (form.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text() == QLatin1String("OK")) {
                status = form.findChild<QLabel*>(QStringLiteral("printerstatus"))->text();
                form.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
            }
        });
        presser.start(1);
        form.exec();
    }
    if (status != QLatin1String("Completed"))
        state.SkipWithError(("the job ended with: " + status).toStdString().c_str());
    state.counters["pdf_KB"] = double(QFileInfo(pdf).size()) / 1024.0;
    state.counters["peak_rss_MB"] = double(bench::peakResidentKilobytes()) / 1024.0;
    state.counters["rss_growth_MB"] = double(bench::peakResidentKilobytes()) / 1024.0 - rssBefore;
}
BENCHMARK(BM_MergedJobToPdf)->Arg(365)->Arg(730)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace dayvell

int main(int argc, char** argv)
{
    dayvell::bench::useBenchPlatform();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
