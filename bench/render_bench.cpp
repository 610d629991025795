// The 2-D picture on the dumb and postscript terminals at the most samples
// "set samples" allows: a whole plot command; beside it the same curve
// sampled natively and drawn by the same renderer (the native loop that
// writes the same text); and the drawing of an already sampled curve alone.
// Pictures go to /dev/null.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <string>
#include "base/plot_records.h"
#include "commands/commands.h"
#include "commands/plot2d.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "render/graphics.h"
#include "term/term.h"

namespace {

void run_line(const char *line) {
    command_line = line;
    run_command_line();
}

// A terminal selected with output to /dev/null for one benchmark.
struct terminal_to_null {
    FILE *sink = std::fopen("/dev/null", "w");
    explicit terminal_to_null(const char *terminal) {
        interactive_input = 0;
        run_line(("set terminal " + std::string(terminal)).c_str());
        run_line("set samples 32767");
        if (sink) output_file = sink;
    }
    ~terminal_to_null() {
        output_file = stdout;
        if (sink) std::fclose(sink);
    }
};

void per_sample(benchmark::State &state) {
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(sampling_rate) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

__attribute__((noinline)) double native(double x) { return std::sin(x) * std::exp(-x / 10) + x * x / 100; }

void plot_command(benchmark::State &state, const char *terminal) {
    terminal_to_null t(terminal);
    if (!t.sink) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    for (auto _ : state) run_line("plot [0:100] sin(x)*exp(-x/10)+x*x/100");
    per_sample(state);
}

// Samples the curve natively, as the plot command stores its points.
void sample_natively(plot_curve *c) {
    const double step = 100.0 / (sampling_rate - 1);
    double lo = huge_sentinel, hi = -huge_sentinel;
    for (point_count i = 0; i < sampling_rate; ++i) {
        const double x = i * step, y = native(x);
        c->points[i] = {in_range, x, y, -1.0, 0, 0};
        if (y < lo) lo = y;
        if (y > hi) hi = y;
    }
    c->current_points = sampling_rate;
    y_axis.range_min = lo;
    y_axis.range_max = hi;
}

void draw(benchmark::State &state, const char *terminal, bool sample_each_time) {
    terminal_to_null t(terminal);
    if (!t.sink) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    // The frame the plot command would hand on, x and y autoscaled.
    plot_frame frame;
    frame.curves.reset(curve_alloc(sampling_rate));
    frame.count = 1;
    frame.x_hi = 100;
    plot_curve *c = frame.curves.get();
    c->plot_title = "curve";
    sample_natively(c);
    for (auto _ : state) {
        if (sample_each_time) sample_natively(c);
        frame.y_lo = y_axis.range_min;
        frame.y_hi = y_axis.range_max;
        do_plot(frame);
    }
    per_sample(state);
}

void BM_plot_to_dumb(benchmark::State &state) { plot_command(state, "dumb"); }
void BM_native_to_dumb(benchmark::State &state) { draw(state, "dumb", true); }
void BM_draw_curve_on_dumb(benchmark::State &state) { draw(state, "dumb", false); }
void BM_plot_to_postscript(benchmark::State &state) { plot_command(state, "postscript"); }
void BM_native_to_postscript(benchmark::State &state) { draw(state, "postscript", true); }
void BM_draw_curve_on_postscript(benchmark::State &state) { draw(state, "postscript", false); }

}  // namespace

BENCHMARK(BM_plot_to_dumb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_native_to_dumb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_curve_on_dumb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plot_to_postscript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_native_to_postscript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_curve_on_postscript)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
