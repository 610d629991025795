// Bessel functions of orders 0 and 1, the gamma function and its relatives,
// the incomplete gamma and beta functions, the inverse error function and
// the random number generator of the expression language.
#include "transcendental.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "eval.h"

double zero_threshold = 1e-8;
int16 gamma_sign = 1;

namespace {

// Single-precision epsilon: the tolerance of the iterative routines and the
// width of the gamma function's poles.
constexpr double float_epsilon = 1.1920928955078125e-07;

constexpr double quarter_pi = 0.78539816339744828;
constexpr double three_quarter_pi = 2.356194490192345;
constexpr double two_over_pi = 0.63661977236758138;

// A polynomial by Horner's rule, highest coefficient first; c[k]
// multiplies y^k.
template <std::size_t N>
double horner(const double (&c)[N], double y) {
    double s = c[N - 1];
    for (std::size_t k = N - 1; k-- > 0;) s = s * y + c[k];
    return s;
}

template <std::size_t N, std::size_t M>
double rational(const double (&num)[N], const double (&den)[M], double y) {
    return horner(num, y) / horner(den, y);
}

const double j0_num[] = {4.9337872517941336e+20, -1.1791576291076106e+20, 6.382059341072356e+18,
                         -1.3676203530881714e+17, 1434354939140346.0, -8085222034853.794,
                         25071582855.36882, -40504123.71833133, 26857.86856980015};
const double j0_den[] = {4.9337872517941336e+20, 5.428918384092285e+18, 3.0246356167094628e+16,
                         112775673967979.84, 312304311494.12134, 669998767.298224,
                         1114636.0984629854, 1363.0636523289706, 1.0};
const double p0_num[] = {22779.090197304686, 41345.38663958076, 21170.523380864943,
                         3480.648644324927, 153.76201909008356, 0.8896154842421046};
const double p0_den[] = {22779.090197304686, 41370.41249551042, 21215.350561880117,
                         3502.8735138235606, 157.11159858080893, 1.0};
const double q0_num[] = {-89.22660020080009, -185.91953644342993, -111.83429920482737,
                         -22.300261666214197, -1.244102674583564, -0.008803330304868075};
const double q0_den[] = {5710.502412851206, 11951.131543434614, 7264.278016921102,
                         1488.7231232283757, 90.59376959499312, 1.0};
const double y0_num[] = {-2.7502866786291098e+19, 6.587473275719555e+19, -5.247065581112765e+18,
                         1.375624316399344e+17, -1648605817185729.5, 10255208596863.943,
                         -34363712229.790405, 59152134.6568689, -41370.35497933149};
const double y0_den[] = {3.726458838986166e+20, 4.19241704341084e+18, 2.392883043499782e+16,
                         91620380340751.86, 261306575504.10812, 579512264.070073,
                         1001702.6412889062, 1282.452772478994, 1.0};
const double j1_num[] = {5.811993540016061e+20, -6.672106568924916e+19, 2.3164335806340024e+18,
                         -3.588817569910106e+16, 290879526383477.56, -1322983480332.1265,
                         3413234182.3017006, -4695753.530642996, 2701.1227108923235};
const double j1_den[] = {1.1623987080032122e+21, 1.185770712190321e+19, 6.092061398917522e+16,
                         208166122130760.75, 524371026216.76495, 1013863514.358674,
                         1501793.5949985855, 1606.9315734814877, 1.0};
const double p1_num[] = {35224.66491336798, 62758.84524716128, 31353.963110915956,
                         4985.4832060594335, 211.15291828539623, 1.2571716929145342};
const double p1_den[] = {35224.66491336798, 62694.34695935605, 31240.406381904104,
                         4930.396490181089, 203.07751891347593, 1.0};
const double q1_num[] = {351.17519143035526, 721.0391804904475, 425.98730116544425,
                         83.18989576738508, 4.568171629551227, 0.03532840052740124};
const double q1_den[] = {7491.737417180912, 15414.177339265098, 9152.231701516992,
                         1811.1867005523513, 103.81875854621337, 1.0};
const double y1_num[] = {-2.9238219615329624e+19, 7.74852068218684e+18, -3.4410480630841146e+17,
                         5915160760490071.0, -48633169425671.75, 204969667374.56622,
                         -428947196.88552487, 355692.4009830526};
const double y1_den[] = {1.4913115113029203e+20, 1.818662841706135e+18, 1.1316393826988846e+16,
                         47551735888881.375, 150022169915.6709, 371666079.86219305,
                         726914.7307198885, 1072.6961437789255, 1.0};

// The far factors are rational functions of (8/x)^2.
double far_argument(double x) {
    double z = 8.0 / x;
    return z * z;
}

// The asymptotic form sqrt(2/(pi x)) (P cos t - (8/x) Q sin t) of J, and
// with sin and cos exchanged (and the sign of the Q term) that of Y.
double bessel_far_j(double x, double p, double q, double t) {
    return std::sqrt(two_over_pi / x) * (p * std::cos(t) - 8.0 / x * q * std::sin(t));
}
double bessel_far_y(double x, double p, double q, double t) {
    return std::sqrt(two_over_pi / x) * (p * std::sin(t) + 8.0 / x * q * std::cos(t));
}

// Generator state of the combined congruential generator.
std::int32_t random_s1 = 0, random_s2 = 0;
bool random_first_use = true;

// Tail piece of the inverse error function, for t = sqrt(-ln(1 - y^2)) >= 4.
double erf_inverse_tail(double t) {
    double u = 1.0 / t;
    double n = ((0.01078639 * u - 0.1498384) * u - 0.002028152) * u;
    double d = ((u - 0.06888301) * u + 0.5211733) * u + 0.09952975;
    return t * (1 + 0.0001851159 + n / d);
}

// Handler helpers: every function here uses the real part of its argument.
double pop_real() {
    tagged_value v = pop_value();
    return real_part(&v);
}

int16 push_real(double x) {
    push_value(complex_value(x, 0.0));
    return 1;
}

int16 push_undefined(const tagged_value &v) {
    result_undefined = 1;
    push_value(v);
    return 1;
}

// -1.0 is the failure value of the incomplete gamma and beta functions:
// the integer 0, undefined.
int16 push_or_fail(double value) {
    if (value == -1.0) return push_undefined(integer_value(0));
    return push_real(value);
}

// Q of the error function's tail: 1 - P where that keeps its digits (its
// rounding error is then below 2^-30 of Q, far under the tolerance of the
// fraction), else the upper part the fraction gives directly.
double upper_tail(const gamma_parts &e) { return e.q < float_epsilon ? e.q : 1 - e.p; }

double pop_bessel_argument() {
    tagged_value v = pop_value();
    if (std::fabs(imag_part(&v)) > zero_threshold)
        report_error_at_token("can only do bessel functions of reals", -1);
    return real_part(&v);
}

}  // namespace

double bessel_j0_near(double x) { return rational(j0_num, j0_den, x * x); }
double bessel_j1_near(double x) { return rational(j1_num, j1_den, x * x); }
double bessel_y0_near(double x) { return rational(y0_num, y0_den, x * x); }
double bessel_y1_near(double x) { return rational(y1_num, y1_den, x * x); }
double bessel_p0(double x) { return rational(p0_num, p0_den, far_argument(x)); }
double bessel_q0(double x) { return rational(q0_num, q0_den, far_argument(x)); }
double bessel_p1(double x) { return rational(p1_num, p1_den, far_argument(x)); }
double bessel_q1(double x) { return rational(q1_num, q1_den, far_argument(x)); }

double bessel_j0(double x) {
    double a = std::fabs(x);
    if (a < 8.0) return bessel_j0_near(a);
    return bessel_far_j(a, bessel_p0(a), bessel_q0(a), a - quarter_pi);
}

double bessel_y0(double x) {
    if (x < 8.0) return bessel_y0_near(x) + two_over_pi * std::log(x) * bessel_j0(x);
    return bessel_far_y(x, bessel_p0(x), bessel_q0(x), x - quarter_pi);
}

double bessel_j1(double x) {
    double a = std::fabs(x);
    if (a < 8.0) return x * bessel_j1_near(a);
    double v = bessel_far_j(a, bessel_p1(a), bessel_q1(a), a - three_quarter_pi);
    return x < 0 ? -v : v;
}

double bessel_y1(double x) {
    if (x < 8.0)
        return x * bessel_y1_near(x) + two_over_pi * (bessel_j1(x) * std::log(x) - 1.0 / x);
    return bessel_far_y(x, bessel_p1(x), bessel_q1(x), x - three_quarter_pi);
}

double log_gamma_lanczos(double x) {
    double s = 0.9999999999998099 + 676.5203681218851 / x + -1259.1392167224028 / (x + 1) +
               771.3234287776531 / (x + 2) + -176.6150291621406 / (x + 3) +
               12.507343278686905 / (x + 4) + -0.13857109526572012 / (x + 5) +
               9.984369578019572e-06 / (x + 6) + 1.5056327351493116e-07 / (x + 7);
    return (x - 0.5) * std::log(x + 6.5) + std::log(s) - 5.581061466795328 - x;
}

double log_gamma_reflected(double x) {
    double s = std::sin(pi_value * x);
    if (std::fabs(s) < float_epsilon) s = 0.0;   // a pole: the logarithm fails
    if (s < 0) {
        s = -s;
        gamma_sign = -1;
    }
    return 1.1447298858494002 - std::log(s) - log_gamma_lanczos(1 - x);
}

double log_gamma(double x) {
    gamma_sign = 1;
    if (x > 0) return log_gamma_lanczos(x);
    return log_gamma_reflected(x);
}

namespace {

// The series and the fraction need a number of terms that grows with
// sqrt(a) where x lies near a (at a = x = 1000 about 160); below x = 38
// neither ever needs more than 40.
int gamma_iteration_limit(double a) {
    double extra = 10 * std::sqrt(a);
    return extra < 1e6 ? 100 + static_cast<int>(extra) : 1000100;
}

}  // namespace

gamma_parts incomplete_gamma_parts(double a, double x) {
    constexpr gamma_parts failed = {-1.0, -1.0};
    if (x < 0 || a <= 0) return failed;
    if (x == 0) return {0.0, 1.0};
    if (std::isinf(x)) return {1.0, 0.0};

    double g = a * std::log(x) - log_gamma(a + 1) - x;
    const int limit = gamma_iteration_limit(a);

    if (x <= 1 || x < a + 2) {
        if (g < -125) return failed;
        double f = std::exp(g);
        double c = a, term = 1, sum = 1;
        for (int n = 0; n <= limit; n++) {
            c = c + 1;
            term = term * x / c;
            sum = sum + term;
            if (sum * float_epsilon > term) return {f * sum, 1 - f * sum};
        }
        return failed;
    }

    // Here x > a + 1, where Q <= f a / min(x, x - a + 1). Where that bound
    // is below the smallest double, P is 1 and Q is 0 (this also spares the
    // fraction's terms, which grow like x^2, from overflowing at huge x).
    if (x > 38 && g + std::log(a) - std::log(std::min(x, x - a + 1)) < -746) return {1.0, 0.0};

    double y = 1 - a, z = x + y + 1;
    double p1 = 1, p2 = x, p3 = x + 1, p4 = z * x;
    double ans = p3 / p4;
    for (int n = 1; n <= limit; n++) {
        z = z + 2;
        y = y + 1;
        double yc = y * n;
        double p5 = z * p3 - yc * p1;
        double p6 = z * p4 - yc * p2;
        if (p6 != 0) {
            double r = p5 / p6;
            if (std::fabs(ans - r) <= std::fmax(float_epsilon, r * float_epsilon)) {
                // Q = f a r, formed through its logarithm so that it keeps
                // its digits where f alone would underflow.
                return {1 - std::exp(g) * a * r, std::exp(g + std::log(a * r))};
            }
            ans = r;
        }
        p1 = p3;
        p2 = p4;
        p3 = p5;
        p4 = p6;
        if (std::fabs(p5) >= 3.4028234663852886e38) {
            p1 *= 2.938736052218037e-39;
            p2 *= 2.938736052218037e-39;
            p3 *= 2.938736052218037e-39;
            p4 *= 2.938736052218037e-39;
        }
    }
    return failed;
}

double incomplete_gamma(double a, double x) { return incomplete_gamma_parts(a, x).p; }

// The continued fraction of I_x(a, b), convergents A/B. B can shrink by
// orders of magnitude from one step to the next (with A alike, e.g. for
// a = b = 50, x = 0.5), which would soon trip the near-zero test on B.
// So whenever |B| has fallen below 0.5, all four terms are scaled up by
// the power of two that brings it back to [0.5, 1). Scaling by a power of
// two is exact: the convergents are unchanged, and the near-zero test
// then catches only a real cancellation within one step.
double incomplete_beta_fraction(double a, double b, double x) {
    double A = std::exp(a * std::log(x) + b * std::log(1 - x) + log_gamma(a + b) -
                        log_gamma(a + 1) - log_gamma(b));
    double Ap = 0, B = 1, Bp = 1, f = A;
    for (int m = 0; m <= 100; m++) {
        double d1 = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
        Ap = A + d1 * Ap;
        Bp = B + d1 * Bp;
        double d2 = (m + 1) * (b - m - 1) * x / ((a + 2 * m + 1) * (a + 2 * m + 2));
        A = Ap + d2 * A;
        B = Bp + d2 * B;
        if (std::fabs(B) < float_epsilon) {
            B = 0;
            continue;
        }
        double fold = f;
        f = A / B;
        if (std::fabs(f - fold) < float_epsilon * std::fabs(f)) return f;
        int e;
        std::frexp(B, &e);
        if (e < 0) {
            A = std::ldexp(A, -e);
            Ap = std::ldexp(Ap, -e);
            B = std::ldexp(B, -e);
            Bp = std::ldexp(Bp, -e);
        }
    }
    return -1.0;
}

double incomplete_beta(double a, double b, double x) {
    if (a <= 0 || b <= 0 || x < 0 || x > 1) return -1.0;
    if (x == 0 || x == 1) return x;
    if ((a + b) * x > a) {
        double f = incomplete_beta_fraction(b, a, 1 - x);
        return f == -1.0 ? -1.0 : 1 - f;
    }
    return incomplete_beta_fraction(a, b, x);
}

// L'Ecuyer's combined multiplicative congruential generator; Schrage's
// method keeps every product within 32 bits.
double uniform_random(double x) {
    if (x < 0 || random_first_use) {
        random_first_use = false;
        random_s1 = random_s2 = 1234567890;
    }
    std::int32_t k = random_s1 / 53668;
    random_s1 = 40014 * (random_s1 - 53668 * k) - 12211 * k;
    if (random_s1 < 0) random_s1 += 2147483563;

    k = random_s2 / 52774;
    random_s2 = 40692 * (random_s2 - 52774 * k) - 3791 * k;
    if (random_s2 < 0) random_s2 += 2147483399;

    std::int32_t z = random_s1 - random_s2;
    if (z < 1) z += 2147483562;
    return z * 4.656613057e-10;
}

double erf_inverse(double y) {
    double sign = y > 0 ? 1.0 : -1.0;
    double a = std::fabs(y);
    double r;
    if (a <= 0.85) {
        double z = a * a;
        double d3 = z - 1.187515;
        double d2 = z - 2.374996 - 0.05496261 / d3;
        double d1 = z - 3.293474 - 1.896513 / d2;
        r = a * (1 - 0.113773 - 0.5751703 * z / d1);
    } else {
        double t = std::sqrt(-std::log((1 - a) * (1 + a)));
        if (t >= 4) {
            r = erf_inverse_tail(t);
        } else if (t > 2.5) {
            double d = ((t - 2.962883) * t + 4.666263) * t - 6.266786;
            double n = ((0.06208963 * t - 0.3166501) * t + 0.3937021) * t;
            r = t * (1 - 0.05668422 + n / d);
        } else {
            double d = ((t - 7.586103) * t + 21.98546) * t - 44.27977;
            double n = ((0.05073975 * t - 0.2368201) * t - 0.1314774) * t;
            r = t * (1 - 0.1146666 + n / d);
        }
    }
    return sign * r;
}

double normal_quantile(double p) {
    double r;
    if (p <= 1e-10) {
        double q = 2 * p;
        r = erf_inverse_tail(std::sqrt(-std::log(q * (2 - q))));
    } else {
        r = erf_inverse(1 - 2 * p);
    }
    return -1.414213562373095 * r;
}

// ---- Handlers ----

int16 builtin_besj0(const action_entry &) { return push_real(bessel_j0(pop_bessel_argument())); }
int16 builtin_besj1(const action_entry &) { return push_real(bessel_j1(pop_bessel_argument())); }

int16 builtin_besy0(const action_entry &) {
    double x = pop_bessel_argument();
    if (x <= 0) return push_undefined(complex_value(0.0, 0.0));
    return push_real(bessel_y0(x));
}

int16 builtin_besy1(const action_entry &) {
    double x = pop_bessel_argument();
    if (x <= 0) return push_undefined(complex_value(0.0, 0.0));
    return push_real(bessel_y1(x));
}

int16 builtin_erf(const action_entry &) {
    double x = pop_real();
    double e = incomplete_gamma(0.5, x * x);
    if (e == -1.0) return push_or_fail(e);
    return push_real(x >= 0 ? e : -e);
}

int16 builtin_erfc(const action_entry &) {
    double x = pop_real();
    gamma_parts e = incomplete_gamma_parts(0.5, x * x);
    if (e.p == -1.0) return push_or_fail(e.p);
    return push_real(x >= 0 ? upper_tail(e) : 1 + e.p);
}

int16 builtin_norm(const action_entry &) {
    double t = pop_real() * 0.7071067811865476;
    gamma_parts e = incomplete_gamma_parts(0.5, t * t);
    if (e.p == -1.0) return push_or_fail(e.p);
    if (t < 0) return push_real(0.5 * upper_tail(e));
    return push_real(0.5 * (1 + e.p));
}

int16 builtin_gamma(const action_entry &) {
    double g = log_gamma(pop_real());
    if (g > 88) return push_undefined(integer_value(0));
    return push_real(gamma_sign * std::exp(g));
}

int16 builtin_lgamma(const action_entry &) { return push_real(log_gamma(pop_real())); }

int16 builtin_ibeta(const action_entry &) {
    double x = pop_real();
    double b = pop_real();
    double a = pop_real();
    return push_or_fail(incomplete_beta(a, b, x));
}

int16 builtin_igamma(const action_entry &) {
    double x = pop_real();
    double a = pop_real();
    return push_or_fail(incomplete_gamma(a, x));
}

int16 builtin_rand(const action_entry &) { return push_real(uniform_random(pop_real())); }

int16 builtin_inverf(const action_entry &) {
    double x = pop_real();
    if (!(x > -1 && x < 1)) return push_undefined(complex_value(0.0, 0.0));
    return push_real(erf_inverse(x));
}

int16 builtin_invnorm(const action_entry &) {
    double x = pop_real();
    if (!(x > -1 && x < 1)) return push_undefined(complex_value(0.0, 0.0));
    return push_real(normal_quantile(x));
}
