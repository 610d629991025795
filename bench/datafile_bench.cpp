// The 2-D data-file reader against a plain strtod loop over the same file of
// 10^6 "x y" lines: throughput in MB/s, and the peak memory of each run
// beside the size of the points read.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include "base/plot_records.h"
#include "data/datafile2d.h"
#include "settings/settings.h"
#include "expr/scanner.h"

namespace {

constexpr int LINES = 1000000;

const std::string &data_path() {
    static const std::string path = [] {
        std::string p = "/tmp/quenlow_datafile_bench_" + std::to_string(getpid()) + ".txt";
        FILE *f = std::fopen(p.c_str(), "w");
        if (!f) std::abort();
        for (int i = 0; i < LINES; ++i) std::fprintf(f, "%.6f %.9g\n", i * 0.001, (i % 977) * 1.25e-3 - 0.5);
        std::fclose(f);
        std::atexit([] { std::remove(data_path().c_str()); });
        return p;
    }();
    return path;
}

long file_bytes() {
    static const long size = [] {
        FILE *f = std::fopen(data_path().c_str(), "r");
        std::fseek(f, 0, SEEK_END);
        long n = std::ftell(f);
        std::fclose(f);
        return n;
    }();
    return size;
}

// The peak resident size since the last reset (Linux: VmHWM, reset through
// /proc/self/clear_refs). A run's peak is the highest growth over its
// iterations: later iterations may reuse memory the first one left resident.
void reset_peak_memory() {
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
long status_kb(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return 0;
}

void report(benchmark::State &state, long peak_growth_kb, double points_bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_bytes());
    state.counters["peak_MB"] = peak_growth_kb / 1024.0;
    state.counters["points_MB"] = points_bytes / (1024.0 * 1024.0);
}

void BM_strtod_loop(benchmark::State &state) {
    data_path();
    long peak = 0;
    for (auto _ : state) {
        long base = status_kb("VmRSS:");
        reset_peak_memory();
        FILE *f = std::fopen(data_path().c_str(), "r");
        char line[1024];
        double sum = 0;
        long count = 0;
        while (std::fgets(line, sizeof line, f)) {
            char *end;
            double x = std::strtod(line, &end);
            double y = std::strtod(end, nullptr);
            sum += x + y;
            ++count;
        }
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
        if (count != LINES) state.SkipWithError("short read");
        peak = std::max(peak, status_kb("VmHWM:") - base);
    }
    report(state, peak, 0);
}

void BM_read_curve_file(benchmark::State &state) {
    reset_settings_to_initial();
    data_path();
    long peak = 0;
    double points = 0;
    for (auto _ : state) {
        long base = status_kb("VmRSS:");
        reset_peak_memory();
        command_line = "'" + data_path() + "'";
        token_count = scan_line(command_line);
        current_token = 0;
        plot_frame frame;
        curve_list_owner curve(curve_alloc(100));
        read_curve_file(curve.get(), frame);
        if (curve->current_points != LINES) state.SkipWithError("short read");
        points = static_cast<double>(curve->current_points) * sizeof(plot_point);
        peak = std::max(peak, status_kb("VmHWM:") - base);
    }
    report(state, peak, points);
}

BENCHMARK(BM_strtod_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_curve_file)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
