#pragma once

#include <benchmark/benchmark.h>

namespace dayvell::bench {

// The processor time of every thread of the process over a benchmark's runs,
// reported per iteration as the counter process_cpu_ms when it goes out of
// scope: on a machine whose cores are busy with other work, wall-clock time
// says little.
class ProcessCpu {
public:
    explicit ProcessCpu(benchmark::State& state);
    ~ProcessCpu();
    ProcessCpu(const ProcessCpu&) = delete;
    ProcessCpu& operator=(const ProcessCpu&) = delete;

private:
    benchmark::State& state_;
    double start_;
};

// The process's resident size now, in kilobytes.
long residentKilobytes();

// The most the process has held resident since it started or since the last
// restartPeakResident(), in kilobytes.
long peakResidentKilobytes();

// Starts the peak over at the present resident size, so that a benchmark
// measures the peak of its own work rather than that of its set-up (the
// synthetic diary is generated in the same process). Does nothing where the
// kernel cannot restart it; the peak is then the process's whole.
void restartPeakResident();

}  // namespace dayvell::bench
