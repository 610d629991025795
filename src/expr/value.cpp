// Building, taking apart and printing values.
#include "value.h"
#include <cmath>
#include <cstring>
#include <string>
#include "scanner.h"

// Measures and prints values by switching on their kind; an unknown kind ends in an error report
// that does not return, so no fallback result is needed.
void report_unknown_type(const char *function) {
    report_error_at_token(std::string("unknown type in ") + function + "()", -1);
}

double magnitude(const tagged_value *v) {
    switch (v->kind) {
    case INTEGER: return std::fabs(static_cast<double>(v->integer_value));
    case CMPLX: {
        double m = std::fmax(std::fabs(v->re), std::fabs(v->im));
        if (m == 0.0 || squares_in_range(m)) return std::sqrt(v->re * v->re + v->im * v->im);
        // Infinities and NaN have no usable exponent for the scaling below, so they take the plain
        // formula.
        if (!std::isfinite(m)) return std::sqrt(v->re * v->re + v->im * v->im);
        // Scaled by a power of two, which is exact: the same result as the
        // plain formula wherever that one neither underflows nor overflows.
        int k = std::ilogb(m);
        // For 3*2^600 and 4*2^600, k is 602, the parts become 0.75 and 1, the root is 1.25, and
        // scaling back gives 5*2^600.
        double re = std::scalbn(v->re, -k), im = std::scalbn(v->im, -k);
        return std::scalbn(std::sqrt(re * re + im * im), k);
    }
    }
    report_error_at_token("unknown type in magnitude()", -1);
}

double angle(const tagged_value *v) {
    switch (v->kind) {
    case INTEGER: return v->integer_value > 0 ? 0.0 : pi_value;
    case CMPLX:
        // Catches a negative zero too: atan2 would give -pi for a negative real part, this gives
        // pi.
        if (v->im == 0.0) return v->re >= 0.0 ? 0.0 : pi_value;
        return std::atan2(v->im, v->re);
    }
    report_error_at_token("unknown type in angle()", -1);
}

const char *format_real(double x) {
    static char buffers[4][32];
    static int next = 0;
    // A returned text lasts until the fourth later call; disp_value needs two at once.
    char *s = buffers[next];
    next = (next + 1) % 4;
    std::snprintf(s, sizeof buffers[0], "%g", x);
    // A real 2 prints as "2.0", an integer 2 as "2".
    if (!std::strpbrk(s, ".eE")) std::strcat(s, ".0");
    return s;
}

void disp_value(FILE *stream, const tagged_value *v) {
    switch (v->kind) {
    case INTEGER:
        std::fprintf(stream, "%d", v->integer_value);
        return;
    case CMPLX:
        if (v->im == 0.0)
            std::fprintf(stream, "%s", format_real(v->re));
        else
            std::fprintf(stream, "{%s, %s}", format_real(v->re), format_real(v->im));
        return;
    }
    report_error_at_token("unknown type in disp_value()", -1);
}
