// Range brackets, style words and numeric option arguments.
#include "parsers.h"
#include <cfloat>
#include "expr/eval.h"
#include "expr/scanner.h"

// Turns the words at current_token into numbers, range bounds and style codes, moving that shared
// cursor as it goes. read_value and read_size both evaluate a constant expression and differ only
// in taking its real part or its magnitude; parse_range_bounds calls read_value for each bound.
// Syntax errors go to report_error_at_token, which does not return.
double read_value() {
    tagged_value v;
    return real_part(evaluate_constant_expression(&v));
}

double read_size() {
    tagged_value v;
    return magnitude(evaluate_constant_expression(&v));
}

float narrow_to_float(double x) {
    // Clamping comes first because converting a double beyond float's range is undefined; 1e300
    // becomes FLT_MAX. NaN fails both tests and stays NaN.
    if (x > FLT_MAX) return FLT_MAX;
    if (x < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(x);
}

int16 parse_range_bounds(double *low, double *high) {
    if (token_equals(current_token, "]")) return 0;
    if (at_command_end())
        report_error_at_token("starting range value or ':' or 'to' expected", current_token);
    int16 given = 0;
    // In "[:5]" the low bound is skipped, so *low keeps its value and only *high is stored.
    if (!token_equals(current_token, ":") && !token_equals(current_token, "to")) {
        *low = read_value();
        given = 1;
    }
    if (!token_equals(current_token, ":") && !token_equals(current_token, "to"))
        report_error_at_token("':' or keyword 'to' expected", current_token);
    ++current_token;
    if (!token_equals(current_token, "]")) {
        *high = read_value();
        given = 1;
    }
    return given;
}

int16 parse_plot_style_keyword() {
    // Tested in this order: the order decides what an abbreviation means.
    static const struct {
        const char *keyword;
        plot_style_code style;
    } style_words[] = {
        {"l$ines", LINES},        {"i$mpulses", IMPULSES},         {"p$oints", POINTS},
        {"linesp$oints", LINESPOINTS}, {"d$ots", DOTS},            {"e$rrorbars", ERRORBARS},
        {"b$oxes", BOXES},        {"boxer$rorbars", BOXERRORBARS}, {"s$teps", STEPS},
    };
    // Steps over the introducing keyword without checking which word it is.
    ++current_token;
    for (const auto &w : style_words) {
        if (token_matches_abbrev(current_token, w.keyword)) {
            ++current_token;
            return w.style;
        }
    }
    report_error_at_token("expecting 'lines', 'points', 'linespoints', 'dots', 'impulses', \n"
                          "        'errorbars', 'steps', 'boxes' or 'boxerrorbars'",
                          current_token);
}
