// Bessel, gamma and error functions: the float64 routines against reference
// values, their piecewise boundaries, and the handlers' argument order and
// undefined results.
//
// Reference values were computed once with mpmath 1.3.0 at 30 digits
// (besselj, bessely, loggamma, gammainc(regularized), betainc(regularized),
// erfinv, ncdf) and rounded to float64.
#include <gtest/gtest.h>
#include <cmath>
#include "expr/eval.h"
#include "expr/transcendental.h"

namespace {

// ---- Bessel functions ----

struct bessel_row {
    // One argument with the expected values of the four functions at it.
    double x, j0, j1, y0, y1;
};
// The rows at 7.99 and 8.0 lie close to the change of formula at 8, so that both forms are checked
// near their common end.
const bessel_row bessel_refs[] = {
    {0.5, 0.9384698072408129, 0.2422684576748739, -0.44451873350670656, -1.471472392670243},
    {1.0, 0.7651976865579666, 0.4400505857449335, 0.08825696421567696, -0.7812128213002887},
    {2.5, -0.048383776468198, 0.49709410246427405, 0.4980703596152319, 0.1459181379667858},
    {5.0, -0.1775967713143383, -0.32757913759146523, -0.30851762524903376, 0.14786314339122683},
    {7.99, 0.17399001312793258, 0.23320071425350178, 0.22192874178576452, -0.16048695141166464},
    {8.0, 0.1716508071375539, 0.23463634685391463, 0.22352148938756622, -0.1580604617312475},
    {10.0, -0.24593576445134835, 0.04347274616886144, 0.055671167283599395, 0.24901542420695388},
    {20.0, 0.16702466434058316, 0.06683312417585005, 0.06264059680938383, -0.1655116143625213},
    {50.0, 0.055812327669251816, -0.09751182812517514, -0.09806499547007708, -0.05679566856201477},
};

// The tolerance is absolute because these functions oscillate through zero, where a relative bound
// would become too strict.
TEST(Bessel, ReferenceValuesBothSidesOfEight) {
    for (const auto &r : bessel_refs) {
        SCOPED_TRACE(r.x);
        EXPECT_NEAR(bessel_j0(r.x), r.j0, 1e-12);
        EXPECT_NEAR(bessel_j1(r.x), r.j1, 1e-12);
        EXPECT_NEAR(bessel_y0(r.x), r.y0, 1e-12);
        EXPECT_NEAR(bessel_y1(r.x), r.y1, 1e-12);
    }
}

// J0 is even and J1 is odd. The comparison is exact, so a negative argument has to give the same
// bits as the positive one, apart from the sign for J1. The second kind is left out, being
// undefined at and below zero.
TEST(Bessel, ValuesAtZeroAndSymmetry) {
    EXPECT_EQ(bessel_j0(0), 1.0);
    EXPECT_EQ(bessel_j1(0), 0.0);
    for (double x : {0.3, 3.0, 7.5, 8.0, 12.0, 100.0}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(bessel_j0(-x), bessel_j0(x));
        EXPECT_EQ(bessel_j1(-x), -bessel_j1(x));
    }
}

TEST(Bessel, PiecesMeetAtEight) {
    // The largest double below 8 still uses the near form, while 8.0 uses the far one. The
    // functions hardly change over so small a step, so what is measured is the disagreement
    // between the two forms.
    double below = std::nextafter(8.0, 0.0);
    EXPECT_NEAR(bessel_j0(below), bessel_j0(8.0), 1e-7);
    EXPECT_NEAR(bessel_j1(below), bessel_j1(8.0), 1e-7);
    EXPECT_NEAR(bessel_y0(below), bessel_y0(8.0), 1e-7);
    EXPECT_NEAR(bessel_y1(below), bessel_y1(8.0), 1e-7);
    // The far form is taken from 8 on: its pieces are what bessel_j0 uses.
    double t = 8.0 - 0.78539816339744828;
    // An exact comparison: the constants and the order of operations here have to agree with those
    // in bessel_j0, or the last bit may differ.
    EXPECT_EQ(bessel_j0(8.0), std::sqrt(0.63661977236758138 / 8.0) *
                                  (bessel_p0(8.0) * std::cos(t) - 1.0 * bessel_q0(8.0) * std::sin(t)));
    EXPECT_EQ(bessel_j0(7.5), bessel_j0_near(7.5));
}

// ---- log gamma ----

struct lgamma_row {
    // The tolerance is given per row, since the absolute error grows with the value (701 at x =
    // 170) and close to a pole, where a tiny change in x moves the result a lot.
    double x, value, tolerance;
    // log_gamma returns the logarithm of the absolute value and leaves the sign of gamma in
    // gamma_sign. Gamma(-0.5) is -3.545, so its row holds ln 3.545 = 1.2655 and sign -1.
    int sign;
};
const lgamma_row lgamma_refs[] = {
    {0.5, 0.5723649429247001, 1e-13, 1},     {1.0, 0.0, 1e-13, 1},
    {5.0, 3.1780538303479458, 1e-13, 1},     {10.5, 13.940625219403763, 1e-12, 1},
    {40.0, 106.63176026064346, 1e-12, 1},    {170.0, 701.437263808737, 1e-10, 1},
    {1e-05, 11.512919692895826, 1e-10, 1},   {-0.5, 1.2655121234846454, 1e-13, -1},
    {-1.5, 0.860047015376481, 1e-13, 1},     {-2.5, -0.056243716497674054, 1e-13, -1},
    {-10.3, -14.457515440024208, 1e-12, -1},
    // Just outside the pole's width of 2^-23 in sin(pi x).
    {-1.99999995, 16.11809569873412, 1e-7, 1},
};

TEST(LogGamma, ReferenceValuesAndSign) {
    for (const auto &r : lgamma_refs) {
        SCOPED_TRACE(r.x);
        // Neither valid sign is 0, so a sign left over from the previous row cannot pass for one
        // set by this call.
        gamma_sign = 0;
        EXPECT_NEAR(log_gamma(r.x), r.value, r.tolerance);
        EXPECT_EQ(gamma_sign, r.sign);
    }
}

// An argument counts as a pole when sin(pi x) is smaller than 2^-23, about 1.19e-7. At 3e-8 from
// -2 the sine is about 9.4e-8, which is inside; at 5e-8 it is about 1.57e-7, which is outside and
// gives a finite value.
TEST(LogGamma, PolesAreWidenedBySinglePrecisionEpsilon) {
    for (double x : {0.0, -1.0, -2.0, -2.0 + 3e-8, -7.0 - 3e-8}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(std::isfinite(log_gamma(x)));
    }
    EXPECT_TRUE(std::isfinite(log_gamma(-2.0 + 5e-8)));
}

// ---- incomplete gamma ----

struct igamma_row {
    // The value is the regularized lower function P(a, x), which runs from 0 to 1.
    double a, x, value;
};
// Some rows can be checked by hand: P(1, 1) is 1 - 1/e, and P(0.5, x^2) is erf(x), so the rows for
// 0.25 and 4.0 are erf(0.5) and erf(2).
const igamma_row igamma_refs[] = {
    {1, 1, 0.6321205588285577},        {0.5, 0.25, 0.5204998778130465},  // series
    {2, 1, 0.26424111765711533},       {3, 2, 0.32332358381693654},
    {10, 5, 0.03182805730620481},      {0.5, 1e-108, 1.1283791670955126e-54},
    {100, 38, 5.1126350713028306e-17},
    {0.5, 4.0, 0.9953222650189527},    {3, 10, 0.9972306042844884},      // continued fraction
    {10, 20, 0.9950045876916924},
};

TEST(IncompleteGamma, ReferenceValues) {
    for (const auto &r : igamma_refs) {
        SCOPED_TRACE(testing::Message() << r.a << ", " << r.x);
        // The tolerance scales with the value. An absolute 1e-7 would accept 0 for the rows near
        // 1e-17 and 1e-54.
        EXPECT_NEAR(incomplete_gamma(r.a, r.x), r.value, 1e-7 * r.value);
    }
}

// Beyond x = 38, a near and above x: the series and the fraction as below
// 38, the series taking more terms where x is near a large a.
const igamma_row igamma_far_refs[] = {
    {100, 40, 1.2062542053086513e-15},  {50, 38.25, 0.038772663181665921},
    {36, 40, 0.75758580230989665},      {50, 60, 0.91559331890630817},
    {100, 100, 0.51329879827914866},    {300, 200, 2.7114684433431114e-11},
    {1000, 1000, 0.50420524418021551},  {1000, 1063.2455532033675, 0.97557011269816525},
};

// A large x alone does not make the value 1: it has to be large compared with a. P(100, 40) is
// still about 1.2e-15, and P(1000, 1000) is close to one half. The relative bound is ten times
// wider than for the smaller arguments.
TEST(IncompleteGamma, ReferenceValuesBeyond38) {
    for (const auto &r : igamma_far_refs) {
        SCOPED_TRACE(testing::Message() << r.a << ", " << r.x);
        EXPECT_NEAR(incomplete_gamma(r.a, r.x), r.value, 1e-6 * r.value);
    }
}

TEST(IncompleteGamma, DomainAndPiecewiseRules) {
    // A result of -1 reports failure. It cannot be mistaken for a value, since P(a, x) is never
    // negative. It is returned for a negative x and for a of zero or less, while x = 0 is valid
    // and gives exactly 0.
    EXPECT_EQ(incomplete_gamma(1, -1), -1.0);
    EXPECT_EQ(incomplete_gamma(0, 1), -1.0);
    EXPECT_EQ(incomplete_gamma(-2, 1), -1.0);
    EXPECT_EQ(incomplete_gamma(1, 0), 0.0);
    // Beyond x = 38 the value is 1.0 only where it rounds to 1.0.
    EXPECT_EQ(incomplete_gamma(0.5, 100), 1.0);
    EXPECT_EQ(incomplete_gamma(100, 250), 1.0);
    EXPECT_EQ(incomplete_gamma(2, 1e300), 1.0);
    EXPECT_EQ(incomplete_gamma(2, INFINITY), 1.0);
    EXPECT_LT(incomplete_gamma(100, 38), 1e-15);
    // a ln x - ln gamma(a + 1) - x below -125 fails; just above it does not.
    EXPECT_EQ(incomplete_gamma(0.5, 1e-110), -1.0);
    EXPECT_GT(incomplete_gamma(0.5, 1e-108), 0.0);
}

// ---- incomplete beta ----

struct ibeta_row {
    // The arguments stand in the order in which incomplete_beta takes them, shapes a and b first
    // and then x.
    double a, b, x, value;
};
// The rows (2, 3, 0.4) and (3, 2, 0.4) differ only in the order of a and b, so exchanging them
// inside the function would show. With a = b = 1 the result is x itself, and with a = b and x =
// 0.5 it is one half.
const ibeta_row ibeta_refs[] = {
    {1, 1, 0.3, 0.3},
    {2, 3, 0.4, 0.5248},
    {3, 2, 0.4, 0.17920000000000003},
    {2, 3, 0.9, 0.9963},                      // through the symmetry 1 - I_(1-x)(b, a)
    {50, 50, 0.45, 0.15865219893709884},
    {50, 50, 0.5, 0.5},                       // the denominator decays 30-fold a step
    {200, 300, 0.4, 0.502428616319932},
    {0.5, 0.5, 0.2, 0.2951672353008666},
    {10, 2, 0.7, 0.11299009959999994},
    {5, 100, 0.01, 0.004057935717318607},
};

TEST(IncompleteBeta, ReferenceValues) {
    for (const auto &r : ibeta_refs) {
        SCOPED_TRACE(testing::Message() << r.a << ", " << r.b << ", " << r.x);
        EXPECT_NEAR(incomplete_beta(r.a, r.b, r.x), r.value, 1e-7 * r.value);
    }
}

// As with the incomplete gamma function, -1 reports arguments outside the domain: a shape of zero
// or less, or x outside 0 to 1. Both ends of that range belong to the domain and give exactly 0
// and 1.
TEST(IncompleteBeta, DomainAndEnds) {
    EXPECT_EQ(incomplete_beta(0, 1, 0.5), -1.0);
    EXPECT_EQ(incomplete_beta(1, -1, 0.5), -1.0);
    EXPECT_EQ(incomplete_beta(2, 3, -0.1), -1.0);
    EXPECT_EQ(incomplete_beta(2, 3, 1.5), -1.0);
    EXPECT_EQ(incomplete_beta(2, 3, 0), 0.0);
    EXPECT_EQ(incomplete_beta(2, 3, 1), 1.0);
}

// ---- inverse error function and normal quantile ----

struct inverse_row {
    // Serves both inverse tables: arg is y for erf_inverse and the probability for
    // normal_quantile.
    double arg, value;
};
// One or more rows in each piece: |y| <= 0.85, then t = sqrt(-ln(1 - y^2))
// up to 2.5, between 2.5 and 4, and from 4 on.
const inverse_row erf_inverse_refs[] = {
    {0.1, 0.08885599049425769}, {0.5, 0.4769362762044699},   {-0.3, -0.2724627147267543},
    {0.85, 1.0179024648320276}, {0.9, 1.1630871536766743},   {0.99, 1.8213863677184494},
    {0.999, 2.3267537655135246}, {-0.95, -1.3859038243496777}, {0.99999, 3.123413274341571},
    {0.99999999, 4.052237243268763},
};
// The quantile of p equals sqrt(2) times the inverse error function of 2p - 1. For p = 1e-12 that
// argument differs from -1 by only 2e-12, so most digits of p would be lost on this way; the
// smallest rows check the separate formula.
const inverse_row quantile_refs[] = {
    {0.975, 1.9599639845400538}, {0.9, 1.2815515655446006}, {0.1, -1.2815515655446004},
    {0.001, -3.0902323061678136}, {1e-09, -5.9978070150076865},
    {1e-10, -6.361340902404057},  {1e-12, -7.034483825301132},   // tail formula
};

// How the rows fall into the pieces: 0.85 is the end of the first one; 0.999 gives t = 2.493, just
// under 2.5; 0.99999 gives 3.29; 0.99999999 gives 4.21, in the last piece.
TEST(ErfInverse, ReferenceValuesInEachPiece) {
    // The approximation is good to about 1e-7.
    for (const auto &r : erf_inverse_refs) {
        SCOPED_TRACE(r.arg);
        // The absolute value is needed for negative rows, since EXPECT_NEAR can never succeed with
        // a negative tolerance.
        EXPECT_NEAR(erf_inverse(r.arg), r.value, 2e-7 * std::fabs(r.value));
    }
}

TEST(NormalQuantile, ReferenceValuesAndTail) {
    for (const auto &r : quantile_refs) {
        SCOPED_TRACE(r.arg);
        EXPECT_NEAR(normal_quantile(r.arg), r.value, 2e-7 * std::fabs(r.value));
    }
    // The median must be exactly 0. At p = 0 and below, the test accepts an infinity as well as a
    // NaN.
    EXPECT_EQ(normal_quantile(0.5), 0.0);
    EXPECT_FALSE(std::isfinite(normal_quantile(0)));
    EXPECT_FALSE(std::isfinite(normal_quantile(-0.5)));
}

// ---- random numbers ----

TEST(UniformRandom, NegativeArgumentRestartsTheSequence) {
    // The combined generator from seeds 1234567890, computed independently.
    const double expected[] = {0.22245744097451248, 0.13334812936861942, 0.5359890579535774,
                               0.8257082058284503, 0.0780097225758863};
    // A negative argument restarts the generator and already returns the first number of the
    // sequence; an argument of 0 draws the next one.
    EXPECT_EQ(uniform_random(-1), expected[0]);
    for (int i = 1; i < 5; i++) EXPECT_EQ(uniform_random(0), expected[i]);
    // The size of the negative argument does not matter: -5 restarts exactly as -1 did. A positive
    // argument draws the next number, just as 0 does.
    EXPECT_EQ(uniform_random(-5), expected[0]);
    EXPECT_EQ(uniform_random(3), expected[1]);
    // Neither 0 nor 1 may come out. ASSERT ends the test at the first bad number instead of
    // reporting a long run of them.
    for (int i = 0; i < 100000; i++) {
        double u = uniform_random(0);
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

// ---- handlers ----

struct Handlers : ::testing::Test {
    // The value stack and the undefined flag are globals, so leftovers from an earlier test would
    // upset the checks in the helpers below.
    void SetUp() override {
        clear_value_stack();
        result_undefined = 0;
    }
    // Restores the threshold for a test that raises it to let a larger imaginary part count as
    // zero.
    void TearDown() override { zero_threshold = 1e-8; }

    // Pushes the arguments in written order, so the last one lies on top, then runs the handler
    // and takes its result. The stack must then be empty (stack_top is -1), which shows that the
    // handler removed its arguments and left a single result.
    tagged_value call(int16 (*handler)(const action_entry &), std::initializer_list<tagged_value> args) {
        for (const auto &a : args) push_value(a);
        EXPECT_EQ(handler(action_entry()), 1);
        tagged_value v = pop_value();
        EXPECT_EQ(stack_top, -1);
        return v;
    }
    tagged_value call(int16 (*handler)(const action_entry &), double x) {
        return call(handler, {complex_value(x, 0)});
    }
    // A defined real result, as a complex value with imaginary part 0.
    double real_result(const tagged_value &v) {
        // The undefined flag is checked as well, so a flag still set from an earlier call fails
        // here. This is why the two helpers below clear it after they have seen it.
        EXPECT_EQ(v.kind, CMPLX);
        EXPECT_EQ(v.im, 0.0);
        EXPECT_EQ(result_undefined, 0);
        return v.re;
    }
    // Undefined results come in two forms, an integer 0 or a complex 0, depending on the handler.
    // The tests keep them apart because a change of kind would be visible to whatever takes the
    // value next.
    void expect_undefined_integer_zero(const tagged_value &v) {
        EXPECT_EQ(v.kind, INTEGER);
        EXPECT_EQ(v.integer_value, 0);
        EXPECT_EQ(result_undefined, 1);
        result_undefined = 0;
    }
    void expect_undefined_complex_zero(const tagged_value &v) {
        EXPECT_EQ(v.kind, CMPLX);
        EXPECT_EQ(v.re, 0.0);
        EXPECT_EQ(v.im, 0.0);
        EXPECT_EQ(result_undefined, 1);
        result_undefined = 0;
    }
};

TEST_F(Handlers, BesselArgumentsMustBeReal) {
    // An imaginary part of 1e-9 is below the usual threshold of 1e-8 and counts as zero. One of
    // 0.1 aborts the command, until the threshold is raised to 1 further down.
    EXPECT_EQ(real_result(call(builtin_besj0, {complex_value(1, 1e-9)})), bessel_j0(1));
    EXPECT_EQ(real_result(call(builtin_besj1, {integer_value(2)})), bessel_j1(2));
    // Pushed by hand, because the handler throws and there is no result to pop. The stack is
    // cleared afterwards so that the next call starts from an empty one.
    push_value(complex_value(1, 0.1));
    EXPECT_THROW(builtin_besj0(action_entry()), command_abort);
    clear_value_stack();
    zero_threshold = 1;
    EXPECT_EQ(real_result(call(builtin_besy1, {complex_value(1, 0.1)})), bessel_y1(1));
}

// Unlike the error functions, these handlers answer an argument outside their domain with a
// complex zero.
TEST_F(Handlers, BesselSecondKindUndefinedAtAndBelowZero) {
    expect_undefined_complex_zero(call(builtin_besy0, 0.0));
    expect_undefined_complex_zero(call(builtin_besy1, -1.0));
    EXPECT_NEAR(real_result(call(builtin_besy0, 1.0)), 0.0883, 1e-4);
}

TEST_F(Handlers, ErrorFunctionsAndNormalDistribution) {
    EXPECT_EQ(real_result(call(builtin_erf, 0.0)), 0.0);
    EXPECT_NEAR(real_result(call(builtin_erf, 0.5)), 0.5204998778130465, 1e-8);
    EXPECT_NEAR(real_result(call(builtin_erf, -2.0)), -0.9953222650189527, 1e-8);
    // The distance of erf(7) from 1 is about 4e-23, far less than a double can show next to 1, so
    // the result is exactly 1.
    EXPECT_EQ(real_result(call(builtin_erf, 7.0)), 1.0);
    EXPECT_EQ(real_result(call(builtin_erfc, 0.0)), 1.0);
    EXPECT_NEAR(real_result(call(builtin_erfc, 1.5)), 0.033894853524689274, 1e-8);
    EXPECT_NEAR(real_result(call(builtin_erfc, -1.5)), 2 - 0.033894853524689274, 1e-8);
    EXPECT_EQ(real_result(call(builtin_norm, 0.0)), 0.5);
    EXPECT_NEAR(real_result(call(builtin_norm, 1.96)), 0.9750021048517795, 1e-8);
    EXPECT_NEAR(real_result(call(builtin_norm, -1.0)), 0.15865525393145705, 1e-8);
    // Imaginary parts are ignored without a message.
    EXPECT_NEAR(real_result(call(builtin_erf, {complex_value(0.5, 3)})), 0.5204998778130465, 1e-8);
    // So small that the incomplete gamma function fails.
    expect_undefined_integer_zero(call(builtin_erf, 1e-60));
    // The square of 1e-60 is 1e-120, and half its logarithm is about -138, below the limit of -125
    // in the incomplete gamma function. An argument of exactly 0 does work, since that function
    // returns 0 for it.
    expect_undefined_integer_zero(call(builtin_erfc, -1e-60));
    expect_undefined_integer_zero(call(builtin_norm, 1e-60));
}

// The far tails of erfc and of norm's left side, out to where they
// underflow: the upper part from the continued fraction, not 1 - P.
struct tail_row {
    double x, value;
};
// Near 1 a double resolves only about 1e-16, so 1 - P would yield 0 or noise from x = 6 on, where
// the value is 2.2e-17.
const tail_row erfc_refs[] = {
    {4, 1.5417257900280019e-8},     {5, 1.5374597944280349e-12},   {6, 2.1519736712498913e-17},
    {7, 4.1838256077794144e-23},    {10, 2.0884875837625448e-45},  {15, 7.2129941724512067e-100},
    {20, 5.3958656116079009e-176},  {26.5, 2.2109076642637343e-307},
};
// The left tail mirrors erfc, norm(-x) being erfc(x / sqrt(2)) / 2. The last row is subnormal,
// with fewer significant digits than usual, but still enough for the relative tolerance.
const tail_row norm_refs[] = {
    {-5, 2.8665157187919391e-7},     {-8.5, 9.4795348222033184e-18}, {-10, 7.6198530241605261e-24},
    {-20, 2.7536241186062337e-89},   {-30, 4.9067139271481871e-198}, {-38, 2.8854283600687843e-316},
};

TEST_F(Handlers, ErrorFunctionTailsOutToUnderflow) {
    for (const auto &r : erfc_refs) {
        SCOPED_TRACE(testing::Message() << "erfc " << r.x);
        EXPECT_NEAR(real_result(call(builtin_erfc, r.x)), r.value, 2e-6 * r.value);
    }
    for (const auto &r : norm_refs) {
        SCOPED_TRACE(testing::Message() << "norm " << r.x);
        EXPECT_NEAR(real_result(call(builtin_norm, r.x)), r.value, 2e-6 * r.value);
    }
    // The last values above 0 (subnormal), then 0.
    EXPECT_GT(real_result(call(builtin_erfc, 27.2)), 0.0);
    // The smallest positive double is about 4.9e-324, and erfc(27.3) lies below half of that. The
    // square of 1e200 overflows to infinity, and the result must then be 0 and still count as
    // defined.
    EXPECT_EQ(real_result(call(builtin_erfc, 27.3)), 0.0);
    EXPECT_EQ(real_result(call(builtin_erfc, 1e200)), 0.0);
    EXPECT_GT(real_result(call(builtin_norm, -38.4)), 0.0);
    EXPECT_EQ(real_result(call(builtin_norm, -38.5)), 0.0);
    EXPECT_EQ(real_result(call(builtin_norm, -1e200)), 0.0);
}

// The loop stops near 3.7, short of the point where erfc changes to the continued fraction. Both
// sides use the same x, so the rounding gathered by adding 0.05 does no harm.
TEST_F(Handlers, ErrorFunctionsKeepOneMinusPWhereItHoldsItsDigits) {
    // Down to an upper part of 2^-23 (erfc(3.75)) the values are 1 - P, bit
    // for bit.
    for (double x = 0; x <= 3.7; x += 0.05) {
        SCOPED_TRACE(x);
        EXPECT_EQ(real_result(call(builtin_erfc, x)), 1 - incomplete_gamma(0.5, x * x));
        // The factor is 1 / sqrt(2). It has to have the same digits as in the handler, as the
        // results are compared bit for bit.
        const double t = -x * 0.7071067811865476;
        EXPECT_EQ(real_result(call(builtin_norm, -x)), 0.5 * (1 - incomplete_gamma(0.5, t * t)));
    }
}

TEST_F(Handlers, GammaAndItsLimit) {
    EXPECT_NEAR(real_result(call(builtin_gamma, 5.0)), 24.0, 1e-11);
    EXPECT_NEAR(real_result(call(builtin_gamma, 0.5)), 1.772453850905516, 1e-13);
    EXPECT_NEAR(real_result(call(builtin_gamma, -0.5)), -3.544907701811032, 1e-13);
    // ln gamma(34) is 85.1, ln gamma(35) 88.6.
    EXPECT_NEAR(real_result(call(builtin_gamma, 34.0)) / 8.68331761881189e36, 1.0, 1e-12);
    expect_undefined_integer_zero(call(builtin_gamma, 35.0));
    expect_undefined_integer_zero(call(builtin_gamma, 40.0));
    expect_undefined_integer_zero(call(builtin_gamma, 0.0));
    expect_undefined_integer_zero(call(builtin_gamma, -2.0));
    EXPECT_NEAR(real_result(call(builtin_lgamma, 40.0)), 106.63176026064346, 1e-11);
}

// The last argument is popped first, so a handler that assigned them in popping order would go
// wrong. The unequal pairs reveal this: ibeta(2, 3, 0.4) is 0.5248 but ibeta(3, 2, 0.4) is 0.1792,
// and igamma(10, 5) is 0.032 where the exchanged pair would give 0.97.
TEST_F(Handlers, IncompleteFunctionsTakeArgumentsInWrittenOrder) {
    EXPECT_NEAR(real_result(call(builtin_ibeta, {complex_value(2, 0), complex_value(3, 0),
                                                 complex_value(0.4, 0)})),
                0.5248, 1e-9);
    EXPECT_NEAR(real_result(call(builtin_ibeta, {integer_value(3), integer_value(2),
                                                 complex_value(0.4, 0)})),
                0.1792, 1e-9);
    EXPECT_NEAR(real_result(call(builtin_ibeta, {integer_value(50), integer_value(50),
                                                 complex_value(0.5, 0)})),
                0.5, 1e-8);
    EXPECT_EQ(real_result(call(builtin_ibeta, {integer_value(2), integer_value(3), integer_value(0)})), 0.0);
    expect_undefined_integer_zero(
        call(builtin_ibeta, {integer_value(2), integer_value(3), complex_value(1.5, 0)}));
    EXPECT_NEAR(real_result(call(builtin_igamma, {integer_value(1), integer_value(1)})),
                0.6321205588285577, 1e-8);
    EXPECT_NEAR(real_result(call(builtin_igamma, {integer_value(10), integer_value(5)})),
                0.03182805730620481, 1e-8);
    // The tolerance of 1e-21 is about a millionth of the expected value; the 1e-8 used above would
    // accept 0.
    EXPECT_NEAR(real_result(call(builtin_igamma, {integer_value(100), integer_value(40)})),
                1.2062542053086513e-15, 1e-21);
    // The -1 by which the numeric routine reports failure must not reach the user as a value; it
    // becomes an undefined integer 0.
    expect_undefined_integer_zero(call(builtin_igamma, {integer_value(0), integer_value(1)}));
    expect_undefined_integer_zero(call(builtin_igamma, {integer_value(1), integer_value(-1)}));
}

// The open interval is -1 to 1 for inverf and 0 to 1 for invnorm. The loop uses arguments that lie
// outside both or on an end; 0 is absent because it is a valid argument for inverf.
TEST_F(Handlers, InversesOutsideTheOpenInterval) {
    EXPECT_NEAR(real_result(call(builtin_inverf, 0.5)), 0.476936, 1e-6);
    EXPECT_NEAR(real_result(call(builtin_invnorm, 0.975)), 1.95996, 1e-5);
    for (double x : {1.0, -1.0, 2.0}) {
        SCOPED_TRACE(x);
        expect_undefined_complex_zero(call(builtin_inverf, x));
        expect_undefined_complex_zero(call(builtin_invnorm, x));
    }
}

TEST_F(Handlers, RandUsesTheRealPart) {
    // The real part -1 restarts the sequence, and the imaginary part 5 has no effect. Restarting
    // first also makes the test independent of how many numbers other tests have drawn.
    double first = real_result(call(builtin_rand, {complex_value(-1, 5)}));
    EXPECT_EQ(first, 0.22245744097451248);
    EXPECT_EQ(real_result(call(builtin_rand, {integer_value(0)})), 0.13334812936861942);
}

}  // namespace
