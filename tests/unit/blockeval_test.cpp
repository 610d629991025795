// The block evaluator against the general one: the same bits, the same
// undefined flags, the same errors.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "commands/commands.h"
#include "expr/blockeval.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"

namespace {

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

void run(const std::string &line) {
    command_line = line;
    interactive_input = 1;
    run_command_line();
}

// Compiles expr with the dummy name x of target.
std::unique_ptr<action_table> compile(const std::string &expr, user_function &target) {
    command_line = expr;
    token_count = scan_line(command_line);
    current_token = 0;
    command_dummy_names[0] = "x";
    command_dummy_names[1] = "y";
    parse_target_function = &target;
    auto table = parse_to_new_table();
    command_dummy_names[0].clear();
    command_dummy_names[1].clear();
    return table;
}

// Zeros of both signs, subnormals, the ends of the double range, values
// around the edges of the functions' domains and overflow thresholds,
// non-finite values, and random values over many magnitudes.
std::vector<double> arguments() {
    std::vector<double> v = {0.0, -0.0, DBL_MIN, -DBL_MIN, 4.9e-324, -4.9e-324, 1e-310, DBL_MAX, -DBL_MAX,
                             1.0, -1.0, 2.0, 0.5, 1e-170, 1e155, -1e155, 0x1p-511, 0x1p511, 0x1p-512,
                             710.0, 710.5, -710.5, 355.0, 355.5, 709.78, 745.2, -745.2, -708.4, 1e38, 1.7e38,
                             1.3e19, -1.3e19, 1e300, -1e300, 1e-300, M_PI, M_PI / 2, -M_PI / 2, 1e22,
                             std::nextafter(1.0, 2.0), std::nextafter(-1.0, -2.0), HUGE_VAL, -HUGE_VAL, NAN,
                             10.0, 100.0, -7.25, 3.0, -3.0,
                             // beside the bounds of a divisor and of a result
                             std::nextafter(0x1p511, 0.0), -std::nextafter(0x1p-511, 0.0), huge_sentinel,
                             -huge_sentinel, std::nextafter(huge_sentinel, HUGE_VAL),
                             -std::nextafter(huge_sentinel, HUGE_VAL)};
    std::mt19937_64 gen(17);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-330, 330);
    for (int i = 0; i < 4000; ++i) v.push_back(unit(gen) * std::pow(10.0, exponent(gen) / (i % 2 ? 1.0 : 30.0)));
    for (int i = 0; i < 1000; ++i) v.push_back(-10.0 + i * 0.02);   // a plot's samples, zero among them
    return v;
}

void expect_same(const std::string &expr, const std::vector<double> &args, const std::vector<tagged_value> &general,
                 const std::vector<int16> &general_undefined, const std::vector<tagged_value> &fast,
                 const std::vector<int16> &fast_undefined);

// Every argument through the block evaluator and one at a time through the
// general one: identical real-part bits, zero imaginary parts (the block
// evaluator writes them as +0), identical undefined flags.
void compare(const std::string &expr, user_function &target, bool expect_fast) {
    auto table = compile(expr, target);
    const std::vector<double> args = arguments();
    const int n = static_cast<int>(args.size());
    std::vector<tagged_value> general(n), fast(n);
    std::vector<int16> general_undefined(n), fast_undefined(n);
    for (int i = 0; i < n; ++i) {
        make_complex(&target.arguments[0], args[i], 0.0);
        evaluate_action_table(table.get(), &general[i]);
        general_undefined[i] = result_undefined;
    }
    // In blocks, and one sample a block (where a flag raised by another
    // sample cannot send this one to the general evaluator).
    for (int block : {n, 1}) {
        sample_evaluator evaluator(table.get(), &target, 0);
        for (int first = 0; first < n; first += block)
            evaluator.evaluate(&args[first], std::min(block, n - first), &fast[first], &fast_undefined[first]);
        EXPECT_EQ(evaluator.fast(), expect_fast) << expr;
        expect_same(expr, args, general, general_undefined, fast, fast_undefined);
        EXPECT_EQ(target.arguments[0].re, args.back()) << expr;
        EXPECT_EQ(result_undefined, general_undefined.back()) << expr;
    }
}

void expect_same(const std::string &expr, const std::vector<double> &args, const std::vector<tagged_value> &general,
                 const std::vector<int16> &general_undefined, const std::vector<tagged_value> &fast,
                 const std::vector<int16> &fast_undefined) {
    int reported = 0;
    const int n = static_cast<int>(args.size());
    for (int i = 0; i < n && reported < 5; ++i) {
        bool same = general_undefined[i] == fast_undefined[i];
        if (same && !general_undefined[i]) {
            same = general[i].kind == fast[i].kind;
            if (same && general[i].kind == INTEGER) same = general[i].integer_value == fast[i].integer_value;
            if (same && general[i].kind == CMPLX)
                same = bits(general[i].re) == bits(fast[i].re) &&
                       (general[i].im == fast[i].im || bits(general[i].im) == bits(fast[i].im));
        }
        if (!same) {
            ++reported;
            ADD_FAILURE() << expr << " at x=" << args[i] << ": general " << general[i].re << "," << general[i].im
                          << " undefined " << general_undefined[i] << "; fast " << fast[i].re << ","
                          << fast[i].im << " undefined " << fast_undefined[i];
        }
    }
}

// Both builds of the register program (the plain one and, where the
// processor has it, the wider vector unit's) give the general evaluator's
// bits.
class BlockEvaluatorBuild : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam() && !blockeval_wide_available()) GTEST_SKIP() << "no AVX2 on this processor";
        blockeval_wide_allowed = GetParam();
    }
    void TearDown() override { blockeval_wide_allowed = true; }
};
INSTANTIATE_TEST_SUITE_P(Builds, BlockEvaluatorBuild, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &p) { return p.param ? "Wide" : "Plain"; });

TEST_P(BlockEvaluatorBuild, SameBitsAsTheGeneralEvaluator) {
    testing::internal::CaptureStderr();
    make_complex(&pi_variable.value, pi_value, 0.0);
    run("a = 2.5; k = 3; sq(t) = t*t + 1; twice(t) = 2*sq(t) - t");
    testing::internal::GetCapturedStderr();
    user_function target;
    target.name = "target";
    const char *real_throughout[] = {
        "sin(x)*exp(-x/10)+x*x/100", "sin(x)", "cos(x)", "tan(x)", "asin(x)", "acos(x)", "atan(x)",
        "sinh(x)", "cosh(x)", "tanh(x)", "abs(x)", "sqrt(x)", "exp(x)", "log(x)", "log10(x)",
        "x", "real(x)", "conjg(x)", "-x", "x+1", "x-2.5", "2-x", "x*3", "x*x", "x/7", "x/7.0", "7/x", "7.5/x",
        "x/x", "1/(x-1)", "x**2", "x**-3", "x**0", "x**k", "x**0.5", "x**-1.5", "2**x", "0.5**x",
        "x**x", "(-x)**x", "x**(1/2)", "a*x", "x/a", "k*x+k", "sq(x)", "twice(x)", "sq(sq(x))/x",
        "sqrt(1-x*x)", "log(abs(x))+1", "exp(-x*x/2)/sqrt(2*pi)", "x*1e300*1e10", "x/1e-320",
        "1+x*0", "x-x", "{2,0}*x", "besj0(x)", "besj1(x)", "besy0(x)", "besy1(x)", "erf(x)", "erfc(x)",
        "gamma(x)", "lgamma(x)", "norm(x)", "inverf(x/1e3)", "invnorm(x)", "besj0(x)*sin(x)+1",
    };
    for (const char *e : real_throughout) compare(e, target, true);
    // Integers, comparisons, jumps and complex values stay on the general
    // path, with the same results.
    const char *general_only[] = {
        "int(x)", "x > 0 ? x : -x", "floor(x)+1", "sgn(x)", "{0,1}*x", "sqrt(-1)*x", "imag(x)", "arg(x)",
        "igamma(2,x)", "k*k+x*0+k", "x + sin(1,2)",
    };
    testing::internal::CaptureStderr();
    for (const char *e : general_only) compare(e, target, false);
    testing::internal::GetCapturedStderr();
}

// A variable or another argument slot read by the table may change between
// evaluations, also its kind: the translation follows it.
TEST(BlockEvaluator, FollowsVariablesAndSlotsBetweenEvaluations) {
    user_function target;
    target.name = "target";
    auto table = compile("x*y + y**2", target);
    sample_evaluator evaluator(table.get(), &target, 0);
    const double args[] = {1.0, 2.0, -3.0};
    tagged_value r[3];
    int16 u[3];
    make_integer(&target.arguments[1], 3);   // integer y: y**2 is integer arithmetic
    evaluator.evaluate(args, 3, r, u);
    EXPECT_FALSE(evaluator.fast());
    EXPECT_EQ(r[2].re, -9.0 + 9);
    make_complex(&target.arguments[1], 0.5, 0.0);
    evaluator.evaluate(args, 3, r, u);
    EXPECT_TRUE(evaluator.fast());
    EXPECT_EQ(r[1].re, 2.0 * 0.5 + 0.25);
    make_complex(&target.arguments[1], 4.0, 0.0);
    evaluator.evaluate(args, 3, r, u);
    EXPECT_EQ(r[0].re, 4.0 + 16.0);
    make_complex(&target.arguments[1], 1.0, 1.0);   // complex now
    evaluator.evaluate(args, 3, r, u);
    EXPECT_FALSE(evaluator.fast());
    EXPECT_DOUBLE_EQ(r[0].im, 1.0 + 2.0);
}

// An error at a sample comes after the samples before it were used.
TEST(BlockEvaluator, ErrorAfterTheSamplesBefore) {
    user_function target;
    target.name = "target";
    auto table = compile("x < 2 ? x : never_assigned_variable", target);
    sample_evaluator evaluator(table.get(), &target, 0);
    const double args[] = {0.0, 1.0, 2.0, 3.0};
    std::vector<double> used;
    interactive_input = 1;
    testing::internal::CaptureStderr();
    EXPECT_THROW(evaluator.evaluate_each(args, 4, [&](int, const tagged_value &v, bool) { used.push_back(v.re); }),
                 command_abort);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("undefined variable: never_assigned_variable"),
              std::string::npos);
    EXPECT_EQ(used, (std::vector<double>{0.0, 1.0}));
}

}  // namespace
