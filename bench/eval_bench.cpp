// The evaluator against the same function compiled natively:
// sin(x)*exp(-x/10)+x*x/100 for 10^6 values of x.
#include <benchmark/benchmark.h>
#include <cmath>
#include "expr/eval.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"

namespace {

constexpr int SAMPLES = 1000000;

__attribute__((noinline)) double native(double x) { return std::sin(x) * std::exp(-x / 10) + x * x / 100; }

void BM_native(benchmark::State &state) {
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < SAMPLES; ++i) sum += native(i * 1e-3);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(SAMPLES) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_evaluator(benchmark::State &state) {
    command_line = "sin(x)*exp(-x/10)+x*x/100";
    token_count = scan_line(command_line);
    current_token = 0;
    user_function target;
    command_dummy_names[0] = "x";
    parse_target_function = &target;
    auto table = parse_to_new_table();
    for (auto _ : state) {
        double sum = 0;
        tagged_value result;
        for (int i = 0; i < SAMPLES; ++i) {
            make_complex(&target.arguments[0], i * 1e-3, 0.0);
            evaluate_action_table(table.get(), &result);
            sum += result.re;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(SAMPLES) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_evaluator)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
