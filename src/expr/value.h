// Numbers of the expression language: a 16-bit integer or a complex double.
#pragma once
#include <cstdint>
#include <cstdio>

using int16 = std::int16_t;

enum value_kind : int16 { INTEGER = 0, CMPLX = 1 };

struct tagged_value {
    int16 kind = INTEGER;
    int16 integer_value = 0;
    double re = 0.0;
    double im = 0.0;
};

// The largest float32 magnitude: autoscaled ranges start from it and a real
// part beyond it makes a value undefined.
constexpr double huge_sentinel = 1.7014117331926443e38;
constexpr double pi_value = 3.141592653589793;

// Wrap an int to 16 bits, two's complement, without undefined behaviour.
inline int16 wrap16(long long n) { return static_cast<int16>(static_cast<std::uint16_t>(static_cast<unsigned long long>(n) & 0xffffu)); }

// A double truncated toward zero and saturated to the int16 range (NaN
// gives 0), without an undefined conversion.
inline int16 saturate_int16(double v) {
    if (!(v == v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int16>(v);
}

inline tagged_value *make_complex(tagged_value *v, double re, double im) {
    v->kind = CMPLX;
    v->re = re;
    v->im = im;
    return v;
}
inline tagged_value *make_integer(tagged_value *v, int n) {
    v->kind = INTEGER;
    v->integer_value = wrap16(n);
    return v;
}
inline tagged_value complex_value(double re, double im) { return tagged_value{CMPLX, 0, re, im}; }
inline tagged_value integer_value(int n) { return tagged_value{INTEGER, wrap16(n), 0.0, 0.0}; }

[[noreturn]] void report_unknown_type(const char *function);
inline double real_part(const tagged_value *v) {
    if (v->kind == INTEGER) return v->integer_value;
    if (v->kind != CMPLX) report_unknown_type("real");
    return v->re;
}
inline double imag_part(const tagged_value *v) {
    if (v->kind == INTEGER) return 0.0;
    if (v->kind != CMPLX) report_unknown_type("imag");
    return v->im;
}
double magnitude(const tagged_value *v);

// Below 2^-511 or from 2^511 on, the square of the larger of two parts
// underflows or may overflow; between, the plain formulas of the magnitude
// and of the complex quotient are exact to their rounding.
inline bool squares_in_range(double larger_part) {
    return larger_part >= 0x1p-511 && larger_part < 0x1p511;
}
double angle(const tagged_value *v);

// "%g", with ".0" appended when the text shows no decimal point or exponent.
// The result lives in one of four rotating buffers.
const char *format_real(double x);
void disp_value(FILE *stream, const tagged_value *v);

