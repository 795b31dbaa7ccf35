#pragma once

#include <benchmark/benchmark.h>

#include <memory>

namespace dayvell {
class TMainScreen;
}

namespace dayvell::bench {

// Runs the registered benchmarks inside an application of the program on the
// bench platform. No message box should show while measuring: each one is
// answered No and kept, for messageShown to report.
int runWindowBenchmarks(int argc, char** argv);

// Whether a message box showed since the last call; if so the benchmark is
// stopped with the box's text as its error.
bool messageShown(benchmark::State& state);

// Destroys the window and runs the events its removal leaves.
void destroyWindow(std::unique_ptr<TMainScreen>& window);

}  // namespace dayvell::bench
