/*
 * Measures the process for the benchmarks. CPU time comes from getrusage, and the resident and
 * peak sizes come from /proc. ProcessCpu reads the CPU time when it is built and turns the
 * difference into a per-iteration counter when it is destroyed.
 */
#include "ProcessUsage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace dayvell::bench {

namespace {

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    // User time plus system time, with the microseconds scaled to seconds.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

ProcessCpu::ProcessCpu(benchmark::State& state) : state_(state), start_(processCpuSeconds()) {}

ProcessCpu::~ProcessCpu()
{
    // When no iteration ran, the counter is left out rather than divided by zero.
    if (state_.iterations() > 0)
        state_.counters["process_cpu_ms"] = (processCpuSeconds() - start_) * 1000.0 / double(state_.iterations());
}

long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    // statm counts pages, and its second field is the resident count. With 4096-byte pages the
    // factor is 4, so 1000 pages give 4000 KB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long peakResidentKilobytes()
{
    // VmHWM follows restartPeakResident(); getrusage's maximum does not.
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmHWM:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        // Skips the rest of the line, so only the first word of each line is compared.
        status.ignore(1 << 16, '\n');
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // This fallback is used only when status has no VmHWM line.
    return usage.ru_maxrss;
}

void restartPeakResident()
{
    // Writing 5 to clear_refs resets the peak resident size that VmHWM reports.
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace dayvell::bench
