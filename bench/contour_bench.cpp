// The contour generator on a surface of the largest usual function grid
// (100 curves of 100 points, many closed and open lines per level), with
// each smoothing.
#include <benchmark/benchmark.h>
#include <cmath>
#include "command/alloc.h"
#include "command/settings.h"
#include "render/contour.h"

namespace {

struct wavy_surface {
    iso_curve *head = nullptr;
    static constexpr int size = 100;
    wavy_surface() {
        for (int r = size - 1; r >= 0; --r) {
            iso_curve *c = iso_curve_alloc(size);
            for (int j = 0; j < size; ++j) {
                double x = j * 0.1, y = r * 0.1;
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
};

void contour_grid(benchmark::State &state) {
    wavy_surface s;
    contour_level_array values{};
    int interpolation = static_cast<int>(state.range(0));
    for (auto _ : state) {
        contour_polyline *list = contour_surface(wavy_surface::size, s.head, 10, 5, interpolation, 4, LEVELS_AUTO,
                                                 values.data());
        benchmark::DoNotOptimize(list);
        contour_list_free(list);
    }
}
BENCHMARK(contour_grid)->Arg(CONTOUR_LINEAR)->Arg(CONTOUR_CUBIC_SPLINE)->Arg(CONTOUR_BSPLINE);

}  // namespace

BENCHMARK_MAIN();
