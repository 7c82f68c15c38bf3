// What every floor program shares: its peak resident memory and a spread of timings, printed as one
// line of JSON that scripts/bench.py reads.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace floor_program {

// Kilobytes of the process's peak resident memory (VmHWM), 0 where /proc cannot say.
inline long PeakKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kb;
}

// One JSON line on standard output: the median, the 99th percentile, min and max of the samples.
inline void PrintSpread(const char* unit, std::vector<double> samples, const std::string& label = "") {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    std::printf("{\"unit\": \"%s\", \"samples\": %zu, \"median\": %.6g, \"p99\": %.6g, \"min\": %.6g, "
                "\"max\": %.6g, \"peak_kb\": %ld, \"label\": \"%s\"}\n",
                unit, n, samples[n / 2], samples[std::min(n - 1, n * 99 / 100)], samples.front(),
                samples.back(), PeakKb(), label.c_str());
    std::fflush(stdout);
}

}  // namespace floor_program
