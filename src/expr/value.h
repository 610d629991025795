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

tagged_value *make_complex(tagged_value *v, double re, double im);
tagged_value *make_integer(tagged_value *v, int n);
inline tagged_value complex_value(double re, double im) { tagged_value v; make_complex(&v, re, im); return v; }
inline tagged_value integer_value(int n) { tagged_value v; make_integer(&v, n); return v; }

double real_part(const tagged_value *v);
double imag_part(const tagged_value *v);
double magnitude(const tagged_value *v);
double angle(const tagged_value *v);

// "%g", with ".0" appended when the text shows no decimal point or exponent.
// The result lives in one of four rotating buffers.
const char *format_real(double x);
void disp_value(FILE *stream, const tagged_value *v);

// Wrap an int to 16 bits, two's complement, without undefined behaviour.
inline int16 wrap16(long long n) { return static_cast<int16>(static_cast<std::uint16_t>(static_cast<unsigned long long>(n) & 0xffffu)); }
