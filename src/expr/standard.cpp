// Elementary built-in functions on complex arguments.
#include "standard.h"
#include <cmath>
#include "eval.h"

namespace {

// The handlers below each take one operand from the evaluation stack, work on its real and
// imaginary parts as doubles, push one result and return 1. Where a function has no value, the
// code sets result_undefined and still pushes a placeholder, so the stack keeps its depth and the
// flag, not the return value, carries the failure. Many handlers treat a zero imaginary part
// separately, before the complex formula.
struct complex_arg {
    tagged_value v;
    double x, y;
};

// Keeps the popped value beside its two parts because some handlers still need its kind, magnitude
// or angle.
complex_arg pop_arg() {
    complex_arg a;
    pop_value(&a.v);
    a.x = real_part(&a.v);
    a.y = imag_part(&a.v);
    return a;
}

int16 push_complex(double re, double im) {
    push_value(complex_value(re, im));
    return 1;
}

int16 push_undefined() {
    result_undefined = 1;
    return push_complex(0.0, 0.0);
}

// Truncation of a real to a 32-bit integer whose low 16 bits are the
// result; beyond the 32-bit range (or not a number) the value is undefined.
int16 push_truncated(double t) {
    // The range test is negated so that a NaN, which fails both comparisons, is caught too. It
    // must come before the cast, since converting an out-of-range double to an integer is
    // undefined in C++.
    if (!(t >= -2147483648.0 && t < 2147483648.0)) {
        result_undefined = 1;
        push_value(integer_value(0));
        return 1;
    }
    // The cast drops the fraction toward zero, so -2.7 gives -2.
    push_value(integer_value(static_cast<int>(static_cast<long long>(t))));
    return 1;
}

// alpha and beta of the complex arc sine and arc cosine.
void asin_terms(double x, double y, double &alpha, double &beta) {
    // a and b are the distances from the point to -1 and +1. For the point i both are 1.4142, so
    // alpha is 1.4142 and beta 0, and the arc sine becomes 0 + 0.8814i.
    double a = std::sqrt((x + 1) * (x + 1) + y * y);
    double b = std::sqrt((x - 1) * (x - 1) + y * y);
    alpha = (a + b) / 2;
    beta = (a - b) / 2;
}

}  // namespace

// The result is built as a complex value even when the operand was an integer.
int16 builtin_real(const action_entry &) { auto a = pop_arg(); return push_complex(a.x, 0.0); }
int16 builtin_imag(const action_entry &) { auto a = pop_arg(); return push_complex(a.y, 0.0); }
int16 builtin_arg(const action_entry &) { auto a = pop_arg(); return push_complex(angle(&a.v), 0.0); }
int16 builtin_conjg(const action_entry &) { auto a = pop_arg(); return push_complex(a.x, -a.y); }

// For a real argument (y = +0 or -0) cosh y is 1 and sinh y is y, so the
// short forms below give exactly the values of the complex formulas.

int16 builtin_sin(const action_entry &) {
    auto a = pop_arg();
    if (a.y == 0.0) return push_complex(std::sin(a.x), std::cos(a.x) * a.y);
    return push_complex(std::sin(a.x) * std::cosh(a.y), std::cos(a.x) * std::sinh(a.y));
}

int16 builtin_cos(const action_entry &) {
    auto a = pop_arg();
    if (a.y == 0.0) return push_complex(std::cos(a.x), -std::sin(a.x) * a.y);
    return push_complex(std::cos(a.x) * std::cosh(a.y), -std::sin(a.x) * std::sinh(a.y));
}

int16 builtin_tan(const action_entry &) {
    auto a = pop_arg();
    if (a.y == 0.0) return push_complex(std::tan(a.x), 0.0);
    double d = std::cosh(2 * a.y) + std::cos(2 * a.x);
    // cosh is at least 1 and cos at least -1, so the sum vanishes only when y is tiny enough for
    // cosh to round to 1. The placeholder here is the operand, not 0.
    if (d == 0.0) {
        result_undefined = 1;
        push_value(a.v);
        return 1;
    }
    return push_complex(std::sin(2 * a.x) / d, std::sinh(2 * a.y) / d);
}

int16 builtin_asin(const action_entry &) {
    auto a = pop_arg();
    if (a.y == 0.0) {
        // On the real axis the domain is -1 to 1; a value beyond it does not go on to the complex
        // formula.
        if (a.x < -1.0 || a.x > 1.0) return push_undefined();
        return push_complex(std::asin(a.x), 0.0);
    }
    double alpha, beta;
    asin_terms(a.x, a.y, alpha, beta);
    return push_complex(std::asin(beta), std::log(alpha + std::sqrt(alpha * alpha - 1)));
}

int16 builtin_acos(const action_entry &) {
    auto a = pop_arg();
    if (a.y == 0.0) {
        if (a.x < -1.0 || a.x > 1.0) return push_undefined();
        return push_complex(std::acos(a.x), 0.0);
    }
    double alpha, beta;
    asin_terms(a.x, a.y, alpha, beta);
    return push_complex(std::acos(beta), std::log(alpha + std::sqrt(alpha * alpha - 1)));
}

int16 builtin_atan(const action_entry &) {
    auto a = pop_arg();
    if (a.y == 0.0) return push_complex(std::atan(a.x), 0.0);
    // At i and -i the logarithm below would get a zero numerator or denominator.
    if (a.x == 0.0 && (a.y == 1.0 || a.y == -1.0)) return push_undefined();
    // Uses atan(-z) = -atan(z) to work in the right half plane; the last two returns restore the
    // sign.
    double u = a.x >= 0 ? a.x : -a.x, v = a.x >= 0 ? a.y : -a.y;
    double t = std::atan(2 * u / (1 - u * u - v * v));
    // The quotient turns negative once |z| exceeds 1, and adding pi keeps the result continuous.
    // For 2+i it is 4/-4, so t goes from -0.7854 to 2.3562 and the real part is 1.1781.
    if (t < 0) t += pi_value;
    double l = std::log(((v + 1) * (v + 1) + u * u) / ((v - 1) * (v - 1) + u * u)) / 4;
    if (a.x < 0) return push_complex(-t / 2, -l);
    return push_complex(t / 2, l);
}

int16 builtin_sinh(const action_entry &) {
    auto a = pop_arg();
    return push_complex(std::sinh(a.x) * std::cos(a.y), std::cosh(a.x) * std::sin(a.y));
}

int16 builtin_cosh(const action_entry &) {
    auto a = pop_arg();
    return push_complex(std::cosh(a.x) * std::cos(a.y), std::sinh(a.x) * std::sin(a.y));
}

int16 builtin_tanh(const action_entry &) {
    auto a = pop_arg();
    double d = std::cosh(2 * a.x) + std::cos(2 * a.y);
    if (d == 0.0) return push_undefined();   // a pole: i*pi/2 and its repeats
    return push_complex(std::sinh(2 * a.x) / d, std::sin(2 * a.y) / d);
}

int16 builtin_int(const action_entry &) { return push_truncated(pop_arg().x); }

int16 builtin_abs(const action_entry &) {
    auto a = pop_arg();
    // An integer stays an integer, while 3+4i yields its modulus 5.
    if (a.v.kind == INTEGER) {
        int n = a.v.integer_value;
        push_value(integer_value(n < 0 ? -n : n));
        return 1;
    }
    return push_complex(magnitude(&a.v), 0.0);
}

int16 builtin_sgn(const action_entry &) {
    auto a = pop_arg();
    // The imaginary part is ignored: -2+5i gives -1.
    push_value(integer_value(a.x > 0 ? 1 : (a.x < 0 ? -1 : 0)));
    return 1;
}

int16 builtin_sqrt(const action_entry &) {
    auto a = pop_arg();
    double m = std::sqrt(magnitude(&a.v));
    // Answers negative reals directly, so -4 gives exactly 0+2i without a rounding residue from
    // cos(pi/2).
    if (a.y == 0.0 && a.x < 0.0) return push_complex(0.0, m);
    double ang = angle(&a.v);
    // Lifting negative angles before halving puts the root in the upper half plane: -3-4i gives
    // -1+2i.
    if (ang < 0) ang += 2 * pi_value;
    ang /= 2;
    return push_complex(m * std::cos(ang), m * std::sin(ang));
}

int16 builtin_exp(const action_entry &) {
    auto a = pop_arg();
    double e = std::exp(a.x);
    if (a.y == 0.0) return push_complex(e, e * a.y);
    return push_complex(e * std::cos(a.y), e * std::sin(a.y));
}

int16 builtin_log10(const action_entry &) {
    auto a = pop_arg();
    // Both parts are divided by ln 10, so -100 gives 2+1.3644i.
    return push_complex(std::log(magnitude(&a.v)) / std::log(10.0), angle(&a.v) / std::log(10.0));
}

int16 builtin_log(const action_entry &) {
    auto a = pop_arg();
    return push_complex(std::log(magnitude(&a.v)), angle(&a.v));
}

// Rounding comes first, leaving no fraction to cut: -2.5 gives -3 here but -2 in builtin_int.
int16 builtin_floor(const action_entry &) { return push_truncated(std::floor(pop_arg().x)); }
int16 builtin_ceil(const action_entry &) { return push_truncated(std::ceil(pop_arg().x)); }
