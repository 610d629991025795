// The evaluator against the same functions compiled natively, 10^6 values
// of x each: the benchmark expression sin(x)*exp(-x/10)+x*x/100 one sample
// at a time through evaluate_action_table (the general evaluator), and it
// and a table of others through the block evaluator the plot commands use.
// Compare each *_evaluator row with its *_native row of the same run.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>
#include "commands/commands.h"
#include "expr/blockeval.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"

namespace {

constexpr int SAMPLES = 1000000;

void per_sample(benchmark::State &state) {
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(SAMPLES) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The natively compiled versions, each one call per sample as the
// evaluator's caller would make it.
__attribute__((noinline)) double bench_expr(double x) { return std::sin(x) * std::exp(-x / 10) + x * x / 100; }
__attribute__((noinline)) double poly(double x) { return ((3 * x - 2) * x + 5) * x - 7; }
__attribute__((noinline)) double trig(double x) { return std::sin(x) * std::cos(2 * x) + std::tan(x / 3); }
__attribute__((noinline)) double explog(double x) { return std::log(1 + x * x) * std::exp(-x / 4); }
__attribute__((noinline)) double roots(double x) { return std::sqrt(1 + x * x) + std::sqrt(x); }
__attribute__((noinline)) double powers(double x) { return std::pow(x, 2.5) + std::pow(x, 3) - std::pow(2, x / 100); }
__attribute__((noinline)) double hyper(double x) { return std::tanh(x / 50) + std::atan(x) * std::cosh(x / 500); }
__attribute__((noinline)) double user_fn(double x) { return (x * x + 1) / (x + 2); }
__attribute__((noinline)) double complex_expr(double x) { return std::abs(std::exp(std::complex<double>(0, x)) * x); }
__attribute__((noinline)) int integer_expr(double x) {
    const int16 n = static_cast<int16>(static_cast<long long>(x));
    return wrap16(n * 3 + 7) % 101;
}

struct row {
    const char *name, *expr;
    double (*native)(double);
};

// 0.001 to 1000 over the samples, positive for roots and logarithms.
double argument(int i) { return (i + 1) * 1e-3; }

// Every loop stores each value as a plot stores its points (a running sum
// would time the add chain: kept in memory around the evaluator's calls, in
// a register in the native loop).
constexpr int KEPT = 4096;
double kept[KEPT];

template <typename F>
void native_loop(benchmark::State &state, F f) {
    for (auto _ : state) {
        for (int i = 0; i < SAMPLES; ++i) kept[i % KEPT] = f(argument(i));
        benchmark::DoNotOptimize(kept);
    }
    per_sample(state);
}

std::unique_ptr<action_table> compile(const char *expr, user_function &target) {
    command_line = expr;
    token_count = scan_line(command_line);
    current_token = 0;
    command_dummy_names[0] = "x";
    parse_target_function = &target;
    return parse_to_new_table();
}

void define_user_function() {
    static bool done = false;
    if (done) return;
    command_line = "uf(t) = (t*t+1)/(t+2)";
    run_command_line();
    done = true;
}

// The block evaluator as the plot commands drive it: blocks of arguments,
// each sample's value used.
void block_loop(benchmark::State &state, const char *expr) {
    define_user_function();
    user_function target;
    auto table = compile(expr, target);
    sample_evaluator evaluator(table.get(), &target, 0);
    double args[sample_evaluator::BLOCK];
    for (auto _ : state) {
        for (int first = 0; first < SAMPLES; first += sample_evaluator::BLOCK) {
            const int n = std::min(sample_evaluator::BLOCK, SAMPLES - first);
            for (int k = 0; k < n; ++k) args[k] = argument(first + k);
            evaluator.evaluate_each(args, n, [&](int k, const tagged_value &v, bool u) {
                kept[(first + k) % KEPT] = u ? 0.0 : real_part(&v);
            });
        }
        benchmark::DoNotOptimize(kept);
    }
    if (!evaluator.fast()) state.SetLabel("general path");
    per_sample(state);
}

void BM_bench_native(benchmark::State &state) { native_loop(state, bench_expr); }

// One sample at a time through the general evaluator, as before the block
// evaluator.
void general_loop(benchmark::State &state, const char *expr) {
    user_function target;
    auto table = compile(expr, target);
    for (auto _ : state) {
        tagged_value result;
        for (int i = 0; i < SAMPLES; ++i) {
            make_complex(&target.arguments[0], argument(i), 0.0);
            evaluate_action_table(table.get(), &result);
            kept[i % KEPT] = result_undefined ? 0.0 : real_part(&result);
        }
        benchmark::DoNotOptimize(kept);
    }
    per_sample(state);
}

void BM_bench_general_evaluator(benchmark::State &state) { general_loop(state, "sin(x)*exp(-x/10)+x*x/100"); }
void BM_bench_evaluator(benchmark::State &state) { block_loop(state, "sin(x)*exp(-x/10)+x*x/100"); }
void BM_complex_general_evaluator(benchmark::State &state) { general_loop(state, "abs(exp({0,1}*x)*x)"); }

const row rows[] = {
    {"poly", "((3*x-2)*x+5)*x-7", poly},
    {"trig", "sin(x)*cos(2*x)+tan(x/3)", trig},
    {"explog", "log(1+x*x)*exp(-x/4)", explog},
    {"sqrt", "sqrt(1+x*x)+sqrt(x)", roots},
    {"powers", "x**2.5+x**3-2**(x/100)", powers},
    {"hyperbolic", "tanh(x/50)+atan(x)*cosh(x/500)", hyper},
    {"user_function", "uf(x)", user_fn},
    {"complex", "abs(exp({0,1}*x)*x)", complex_expr},
};

void BM_integer_native(benchmark::State &state) {
    for (auto _ : state) {
        for (int i = 0; i < SAMPLES; ++i) kept[i % KEPT] = integer_expr(argument(i));
        benchmark::DoNotOptimize(kept);
    }
    per_sample(state);
}

// An integer expression of the argument: int(x) makes it an integer.
void BM_integer_evaluator(benchmark::State &state) { block_loop(state, "(int(x)*3+7)%101"); }
void BM_integer_general_evaluator(benchmark::State &state) { general_loop(state, "(int(x)*3+7)%101"); }

int register_rows = [] {
    for (const row &r : rows) {
        benchmark::RegisterBenchmark((std::string("BM_") + r.name + "_native").c_str(),
                                     [&r](benchmark::State &s) { native_loop(s, r.native); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_") + r.name + "_evaluator").c_str(),
                                     [&r](benchmark::State &s) { block_loop(s, r.expr); })
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}  // namespace

BENCHMARK(BM_bench_native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bench_general_evaluator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bench_evaluator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_integer_native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_integer_evaluator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_integer_general_evaluator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_complex_general_evaluator)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
