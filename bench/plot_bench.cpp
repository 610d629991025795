// A plot command end to end: the most samples "set samples" allows, one
// expression, the points printed by the table terminal (to /dev/null).
#include <benchmark/benchmark.h>
#include <cstdio>
#include "command/commands.h"
#include "command/settings.h"
#include "expr/scanner.h"
#include "term/term.h"

namespace {

void run_line(const char *line) {
    command_line = line;
    run_command_line();
}

void BM_plot_to_table(benchmark::State &state) {
    FILE *sink = std::fopen("/dev/null", "w");
    if (!sink) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    interactive_input = 0;
    run_line("set terminal table");
    run_line("set samples 32767");
    output_file = sink;
    for (auto _ : state) run_line("plot [0:100] sin(x)*exp(-x/10)+x*x/100");
    output_file = stdout;
    std::fclose(sink);
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(sampling_rate) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_plot_to_table)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
