#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"
#include "rtf_bench_entries.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

using namespace dayvell::rtf;

// Searching across entries extracts the text of every entry; the target is 150 MB/s.
void plainTextOfTypicalEntry(benchmark::State& state)
{
    const QByteArray entry = typicalRtfEntry(2048);
    for (auto _ : state)
        benchmark::DoNotOptimize(rtfToPlainText(entry));
    state.SetBytesProcessed(state.iterations() * entry.size());
}
BENCHMARK(plainTextOfTypicalEntry);

// Showing an entry; the target is at most 300 µs.
void loadTypicalEntry(benchmark::State& state)
{
    const QByteArray entry = typicalRtfEntry(2048);
    QTextDocument document;
    for (auto _ : state)
        readRtf(entry, document);
    state.SetBytesProcessed(state.iterations() * entry.size());
}
BENCHMARK(loadTypicalEntry)->Unit(benchmark::kMicrosecond);

// The same into a document that is laid out, as the editor's is.
void loadTypicalEntryIntoLaidOutDocument(benchmark::State& state)
{
    const QByteArray entry = typicalRtfEntry(2048);
    QTextDocument document;
    document.setTextWidth(600);
    document.documentLayout();
    for (auto _ : state) {
        readRtf(entry, document);
        benchmark::DoNotOptimize(document.size());
    }
    state.SetBytesProcessed(state.iterations() * entry.size());
}
BENCHMARK(loadTypicalEntryIntoLaidOutDocument)->Unit(benchmark::kMicrosecond);

// Saving an entry; the target is at most 300 µs.
void writeTypicalEntry(benchmark::State& state)
{
    QTextDocument document;
    readRtf(typicalRtfEntry(2048), document);
    for (auto _ : state)
        benchmark::DoNotOptimize(writeRtf(document));
}
BENCHMARK(writeTypicalEntry)->Unit(benchmark::kMicrosecond);

// A very long entry; the target is under 0.3 s.
void loadOneMegabyteEntry(benchmark::State& state)
{
    const QByteArray entry = typicalRtfEntry(1024 * 1024);
    QTextDocument document;
    for (auto _ : state)
        readRtf(entry, document);
    state.SetBytesProcessed(state.iterations() * entry.size());
}
BENCHMARK(loadOneMegabyteEntry)->Unit(benchmark::kMillisecond);

// The other shapes of a 1 MB entry: short runs that change format every few words, and a table.
void loadOneMegabyteOfShortRuns(benchmark::State& state)
{
    const QByteArray entry = shortRunsRtfEntry(1024 * 1024);
    QTextDocument document;
    for (auto _ : state)
        readRtf(entry, document);
    state.SetBytesProcessed(state.iterations() * entry.size());
}
BENCHMARK(loadOneMegabyteOfShortRuns)->Unit(benchmark::kMillisecond);

void loadOneMegabyteTable(benchmark::State& state)
{
    const QByteArray entry = tableRtfEntry(7000);
    QTextDocument document;
    for (auto _ : state)
        readRtf(entry, document);
    state.SetBytesProcessed(state.iterations() * entry.size());
}
BENCHMARK(loadOneMegabyteTable)->Unit(benchmark::kMillisecond);

// Loading a table is linear in its rows; the target for 40,000 rows is at most 1 s.
void loadTableRows(benchmark::State& state)
{
    const QByteArray entry = tableRtfEntry(static_cast<int>(state.range(0)));
    QTextDocument document;
    for (auto _ : state)
        readRtf(entry, document);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(loadTableRows)->Arg(4000)->Arg(16000)->Arg(40000)->Unit(benchmark::kMillisecond);

// A pasted 5 MB entry: reading and writing it take at most 0.5 s each.
void readFiveMegabyteEntry(benchmark::State& state)
{
    const QByteArray entry = typicalRtfEntry(5 * 1024 * 1024);
    QTextDocument document;
    for (auto _ : state)
        readRtf(entry, document);
    state.SetBytesProcessed(state.iterations() * entry.size());
}
BENCHMARK(readFiveMegabyteEntry)->Unit(benchmark::kMillisecond);

void writeFiveMegabyteEntry(benchmark::State& state)
{
    QTextDocument document;
    readRtf(typicalRtfEntry(5 * 1024 * 1024), document);
    for (auto _ : state)
        benchmark::DoNotOptimize(writeRtf(document));
}
BENCHMARK(writeFiveMegabyteEntry)->Unit(benchmark::kMillisecond);

// Malformed input stays linear: a megabyte of groups nested as deep as they go, each holding a
// Unicode escape.
void plainTextOfDeeplyNestedMegabyte(benchmark::State& state)
{
    QByteArray entry = "{\\rtf1 ";
    while (entry.size() < 1024 * 1024)
        entry += "{\\u8364?x";
    for (auto _ : state)
        benchmark::DoNotOptimize(rtfToPlainText(entry));
    state.SetBytesProcessed(state.iterations() * entry.size());
}
BENCHMARK(plainTextOfDeeplyNestedMegabyte)->Unit(benchmark::kMillisecond);

void plainTextOfOneMegabyteEntry(benchmark::State& state)
{
    const QByteArray entry = typicalRtfEntry(1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(rtfToPlainText(entry));
    state.SetBytesProcessed(state.iterations() * entry.size());
}
BENCHMARK(plainTextOfOneMegabyteEntry)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
