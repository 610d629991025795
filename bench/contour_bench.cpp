// The contour generator on a surface of the largest usual function grid
// (100 curves of 100 points, many closed and open lines per level), with
// each smoothing; and on a grid of 800 by 800 samples, its memory per grid
// point and its time, each as a ratio against the grid itself.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include "base/plot_records.h"
#include "settings/settings.h"
#include "base/interrupt.h"
#include "render/contour.h"

namespace {

// Heap bytes in use now (the main arena and the blocks mapped on their own).
std::size_t heap_in_use() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct wavy_surface {
    iso_curve *head = nullptr;
    int size;
    double spacing;
    explicit wavy_surface(int size_ = 100) : size(size_), spacing(10.0 / size_) {
        for (int r = size - 1; r >= 0; --r) {
            iso_curve *c = iso_curve_alloc(size);
            for (int j = 0; j < size; ++j) {
                double x = j * spacing, y = r * spacing;
                c->points[j] = {in_range, x, y, std::sin(x) * std::cos(y) + 0.1 * x, 0, 0};
            }
            c->current_points = size;
            c->next = head;
            head = c;
        }
    }
    ~wavy_surface() {
        while (head) {
            iso_curve *next = head->next;
            iso_curve_free(head);
            head = next;
        }
    }
    double points() const { return static_cast<double>(size) * size; }
};

constexpr int levels = 10;

contour_polyline *contour(const wavy_surface &s, int interpolation) {
    static contour_level_array values{};
    return contour_surface(s.size, s.head, levels, 5, interpolation, 4, LEVELS_AUTO, values.data());
}

void contour_grid(benchmark::State &state) {
    wavy_surface s;
    int interpolation = static_cast<int>(state.range(0));
    for (auto _ : state) {
        contour_polyline *list = contour(s, interpolation);
        benchmark::DoNotOptimize(list);
        contour_list_free(list);
    }
}
BENCHMARK(contour_grid)->Arg(CONTOUR_LINEAR)->Arg(CONTOUR_CUBIC_SPLINE)->Arg(CONTOUR_BSPLINE);

// The peak of the heap during one contouring, above what was in use before
// it, sampled wherever the generator polls for Ctrl-C (every row of every
// level, every step of a walk, every point put out).
std::size_t peak_seen = 0;

void sample_heap() {
    peak_seen = std::max(peak_seen, heap_in_use());
    interrupt_pending = 1;   // sample again at the next poll
}

// bytes_per_point: the generator's peak heap per grid point (its working
// mesh and its output); x_grid: that peak as a multiple of the bytes of the
// grid it reads (the iso-curves, 48 bytes a sample).
void contour_memory(benchmark::State &state) {
    const std::size_t before_grid = heap_in_use();
    wavy_surface s(static_cast<int>(state.range(0)));
    const std::size_t grid_bytes = heap_in_use() - before_grid;
    double peak = 0;
    for (auto _ : state) {
        auto saved = interrupt_action;
        const std::size_t start = heap_in_use();
        peak_seen = start;
        interrupt_action = sample_heap;
        interrupt_pending = 1;
        contour_polyline *list = contour(s, CONTOUR_LINEAR);
        interrupt_action = saved;
        interrupt_pending = 0;
        peak = static_cast<double>(peak_seen - start);
        contour_list_free(list);
    }
    state.counters["bytes_per_point"] = peak / s.points();
    state.counters["x_grid"] = peak / static_cast<double>(grid_bytes);
}
BENCHMARK(contour_memory)->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);

// ns_per_point: the time of one contouring per grid point; x_grid_scan: that
// time as a multiple of one plain pass per level over the grid's heights
// (the least any tracer reads), timed in the same run.
void contour_time(benchmark::State &state) {
    wavy_surface s(static_cast<int>(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        contour_polyline *list = contour(s, CONTOUR_LINEAR);
        benchmark::DoNotOptimize(list);
        contour_list_free(list);
    }
    const auto scan_start = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        for (int level = 1; level <= levels; ++level) {
            double test = -1 + level * 2.0 / (levels + 1);
            long below = 0;
            for (const iso_curve *c = s.head; c; c = c->next)
                for (point_count j = 0; j < c->current_points; ++j) below += c->points[j].z < test;
            benchmark::DoNotOptimize(below);
        }
    }
    const double contour_seconds = std::chrono::duration<double>(scan_start - start).count();
    const double scan_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - scan_start).count();
    state.counters["ns_per_point"] =
        benchmark::Counter(s.points() * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_grid_scan"] = contour_seconds / scan_seconds;
}
BENCHMARK(contour_time)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
