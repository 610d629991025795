// "%g" without printf.
#include "numtext.h"
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The powers of ten that a double holds exactly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// a * 10^k with one rounding, |k| <= 22.
double scaled_by_power(double a, int k) { return k >= 0 ? a * exact_powers[k] : a / exact_powers[-k]; }

// The six significant digits of a > 0, rounded to nearest, and the decimal
// exponent of the first; false where that cannot be decided quickly (a
// value next to a halfway point, or out of the exact powers' reach).
bool six_digits(double a, long *digits, int *exponent) {
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int binary = static_cast<int>(bits >> 52) - 1023;   // a is at least 2^binary
    // The decimal exponent or one below it (the loop below settles it).
    int e = (binary * 78913) >> 18;   // floor(binary * log10(2)) for |binary| < 1100
    for (int tries = 0; tries < 3; ++tries) {
        const int k = 5 - e;
        if (k < -22 || k > 22) return false;
        const double scaled = scaled_by_power(a, k);
        if (scaled < 1e5) {
            --e;
            continue;
        }
        if (scaled >= 1e6) {
            ++e;
            continue;
        }
        // scaled is within half an ulp (below 2^-33) of a * 10^k: its
        // rounding to an integer is certain unless it lies by a halfway point.
        const long whole = static_cast<long>(scaled);
        const double fraction = scaled - static_cast<double>(whole);
        if (std::fabs(fraction - 0.5) < 1e-9) return false;
        long n = whole + (fraction > 0.5);
        if (n == 1000000) {
            n = 100000;
            ++e;
        }
        *digits = n;
        *exponent = e;
        return true;
    }
    return false;
}

}  // namespace

char *put_g_text(char *out, double v) {
    long digits;
    int e;
    if (!std::isfinite(v) || v == 0.0 || !six_digits(std::fabs(v), &digits, &e))
        return std::to_chars(out, out + NUMBER_TEXT_ROOM, v, std::chars_format::general, 6).ptr;
    char d[6];
    for (int i = 5; i >= 0; --i, digits /= 10) d[i] = static_cast<char>('0' + digits % 10);
    int last = 5;   // trailing zeros are not written
    while (last > 0 && d[last] == '0') --last;
    if (std::signbit(v)) *out++ = '-';
    if (e >= -4 && e < 6) {
        if (e < 0) {
            *out++ = '0';
            *out++ = '.';
            for (int i = -1; i > e; --i) *out++ = '0';
            for (int i = 0; i <= last; ++i) *out++ = d[i];
            return out;
        }
        for (int i = 0; i <= e; ++i) *out++ = d[i];
        if (last > e) {
            *out++ = '.';
            for (int i = e + 1; i <= last; ++i) *out++ = d[i];
        }
        return out;
    }
    *out++ = d[0];
    if (last > 0) {
        *out++ = '.';
        for (int i = 1; i <= last; ++i) *out++ = d[i];
    }
    *out++ = 'e';
    *out++ = e < 0 ? '-' : '+';
    const int m = e < 0 ? -e : e;
    if (m >= 100) *out++ = static_cast<char>('0' + m / 100);
    *out++ = static_cast<char>('0' + m / 10 % 10);
    *out++ = static_cast<char>('0' + m % 10);
    return out;
}
