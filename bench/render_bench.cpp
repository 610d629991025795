// The 2-D picture on the dumb terminal at the most samples "set samples"
// allows: a whole plot command, and the drawing of an already sampled curve
// alone. Pages go to /dev/null.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include "command/alloc.h"
#include "command/commands.h"
#include "command/plot2d.h"
#include "command/settings.h"
#include "expr/scanner.h"
#include "render/graphics.h"
#include "term/term.h"

namespace {

void run_line(const char *line) {
    command_line = line;
    run_command_line();
}

// The dumb terminal selected with output to /dev/null for one benchmark.
struct dumb_to_null {
    FILE *sink = std::fopen("/dev/null", "w");
    dumb_to_null() {
        interactive_input = 0;
        run_line("set terminal dumb");
        run_line("set samples 32767");
        if (sink) output_file = sink;
    }
    ~dumb_to_null() {
        output_file = stdout;
        if (sink) std::fclose(sink);
    }
};

void per_sample(benchmark::State &state) {
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(sampling_rate) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_plot_to_dumb(benchmark::State &state) {
    dumb_to_null d;
    if (!d.sink) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    for (auto _ : state) run_line("plot [0:100] sin(x)*exp(-x/10)+x*x/100");
    per_sample(state);
}

void BM_draw_curve_on_dumb(benchmark::State &state) {
    dumb_to_null d;
    if (!d.sink) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    curve_list_owner c(curve_alloc(sampling_rate));
    c->current_points = sampling_rate;
    for (point_count i = 0; i < sampling_rate; ++i) {
        double x = 100.0 * i / (sampling_rate - 1);
        c->points[i] = {in_range, x, std::sin(x) * std::exp(-x / 10) + x * x / 100, -1.0, 0, 0};
    }
    c->plot_title = "curve";
    x_autoscale_now = y_autoscale_now = 1;
    for (auto _ : state) do_plot(c.get(), 1, 0, 100, -1, 100);
    per_sample(state);
}

}  // namespace

BENCHMARK(BM_plot_to_dumb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_curve_on_dumb)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
