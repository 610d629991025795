// A plot command end to end: the most samples "set samples" allows, one
// expression, the points printed by the table terminal (to /dev/null);
// beside it the same sampling compiled natively, writing the same text
// with printf, and with the program's own number texts.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include "commands/commands.h"
#include "settings/settings.h"
#include "expr/numtext.h"
#include "expr/scanner.h"
#include "term/term.h"

namespace {

void run_line(const char *line) {
    command_line = line;
    run_command_line();
}

void per_sample(benchmark::State &state, int samples) {
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(samples) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr int SAMPLES = 32767;

__attribute__((noinline)) double native(double x) { return std::sin(x) * std::exp(-x / 10) + x * x / 100; }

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
    per_sample(state, sampling_rate);
}

// The same points and the same text: "Curve 0, 32767 points", a line a
// point, an empty line.
template <typename WriteLine>
void native_table(benchmark::State &state, WriteLine write_line) {
    FILE *sink = std::fopen("/dev/null", "w");
    if (!sink) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    const double step = 100.0 / (SAMPLES - 1);
    for (auto _ : state) {
        std::fprintf(sink, "Curve %d, %d points\n", 0, SAMPLES);
        for (int i = 0; i < SAMPLES; ++i) {
            const double x = i * step;
            write_line(sink, x, native(x));
        }
        std::fputs("\n", sink);
        std::fflush(sink);
    }
    std::fclose(sink);
    per_sample(state, SAMPLES);
}

void BM_native_table_printf(benchmark::State &state) {
    native_table(state, [](FILE *f, double x, double y) { std::fprintf(f, "i x=%g y=%g\n", x, y); });
}

void BM_native_table_number_text(benchmark::State &state) {
    native_table(state, [](FILE *f, double x, double y) {
        char line[3 * NUMBER_TEXT_ROOM];
        char *s = put_g_text(put_text(line, "i x="), x);
        s = put_g_text(put_text(s, " y="), y);
        *s++ = '\n';
        std::fwrite(line, 1, s - line, f);
    });
}

}  // namespace

BENCHMARK(BM_plot_to_table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_native_table_printf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_native_table_number_text)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
