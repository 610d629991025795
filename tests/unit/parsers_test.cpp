// The range bracket and style word parsers and the numeric conversions.
#include "set_line.h"
#include <cfloat>
#include <cmath>
#include <string>
#include "settings/parsers.h"
#include "expr/scanner.h"

namespace {

// Scans text and runs parse at its first token; returns the error message
// printed, or "" when parse returned normally.
template <class F>
std::string parse(const std::string &text, F parse) {
    // The scan runs inside the captured call too, ahead of the parser that needs its tokens. The
    // cursor is shared state left wherever the last parse stopped, so it is reset here, and the
    // tests read it again afterwards.
    line_result r = run_captured(text, [&] {
        token_count = scan_line(command_line);
        current_token = 0;
        parse();
    });
    return r.failed ? error_message(r) : "";
}

struct range_case {
    const char *inside;   // the text after "["
    int16 given;
    double low, high;
    int next_token;       // where the cursor stops: the "]"
};

TEST(RangeBounds, FormsOfTheBracket) {
    const range_case cases[] = {
        {"]", 0, -1, 1, 0},         {":]", 0, -1, 1, 1},      {"2:]", 1, 2, 1, 2},
        {":5]", 1, -1, 5, 2},       {"1:2]", 1, 1, 2, 3},     {"1 to 2]", 1, 1, 2, 3},
        {"-1*2 : 2**3]", 1, -2, 8, 8},
    };
    for (const range_case &c : cases) {
        // The bounds start as a known pair, so a side the bracket omits must still read -1 or 1
        // afterwards: "2:]" gives 2 and 1. The return value starts at -1, which no case expects.
        double low = -1, high = 1;
        int16 given = -1;
        EXPECT_EQ(parse(c.inside, [&] { given = parse_range_bounds(&low, &high); }), "") << c.inside;
        EXPECT_EQ(given, c.given) << c.inside;
        EXPECT_EQ(low, c.low) << c.inside;
        EXPECT_EQ(high, c.high) << c.inside;
        EXPECT_EQ(current_token, c.next_token) << c.inside;
    }
}

TEST(RangeBounds, ErrorsKeepWhatWasStored) {
    double low = -1, high = 1;
    auto bounds = [&] { parse_range_bounds(&low, &high); };
    EXPECT_EQ(parse("", bounds), "starting range value or ':' or 'to' expected");
    EXPECT_EQ(parse("; x", bounds), "starting range value or ':' or 'to' expected");
    // The lower bound is stored before the separator is looked for, so 5 survives the error. Both
    // variables carry over between these calls, and "3:" then replaces the 5 before failing on its
    // upper bound.
    EXPECT_EQ(parse("5]", bounds), "':' or keyword 'to' expected");
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(parse("3:", bounds), "constant expression required");
    EXPECT_EQ(low, 3);
}

TEST(PlotStyleKeyword, AbbreviationsInTestingOrder) {
    const struct {
        const char *word;
        plot_style_code style;
    } cases[] = {
        {"l", LINES},         {"lines", LINES},         {"i", IMPULSES},   {"p", POINTS},
        {"linesp", LINESPOINTS}, {"linespoints", LINESPOINTS}, {"d", DOTS}, {"e", ERRORBARS},
        {"b", BOXES},         {"boxes", BOXES},         {"boxer", BOXERRORBARS}, {"s", STEPS},
    };
    for (const auto &c : cases) {
        int16 style = -1;
        // The cursor starts on "with", so the parser has to step over that word as well as the
        // style. The trailing 1 is token 2, and stopping there shows that nothing further was
        // taken.
        EXPECT_EQ(parse(std::string("with ") + c.word + " 1", [&] { style = parse_plot_style_keyword(); }), "")
            << c.word;
        EXPECT_EQ(style, c.style) << c.word;
        EXPECT_EQ(current_token, 2) << c.word;
    }
    const std::string message =
        "expecting 'lines', 'points', 'linespoints', 'dots', 'impulses', \n"
        "        'errorbars', 'steps', 'boxes' or 'boxerrorbars'";
    for (const char *line : {"with x", "with linesx", "with", "with 3"})
        EXPECT_EQ(parse(line, [] { parse_plot_style_keyword(); }), message) << line;
}

TEST(NumericConversions, SaturateInsteadOfOverflowing) {
    // Fractions are cut toward zero, so 32767.9 still fits as 32767. Values beyond the range stick
    // at the nearer limit, and NAN becomes 0.
    EXPECT_EQ(saturate_int16(2.9), 2);
    EXPECT_EQ(saturate_int16(-2.9), -2);
    EXPECT_EQ(saturate_int16(32767.9), 32767);
    EXPECT_EQ(saturate_int16(1e10), 32767);
    EXPECT_EQ(saturate_int16(-32768.5), -32768);
    EXPECT_EQ(saturate_int16(-1e300), -32768);
    EXPECT_EQ(saturate_int16(NAN), 0);
    EXPECT_EQ(narrow_to_float(0.1), 0.1f);
    // Too large for a float: the result is the largest finite value, not infinity.
    EXPECT_EQ(narrow_to_float(1e300), FLT_MAX);
    EXPECT_EQ(narrow_to_float(-1e300), -FLT_MAX);
}

}  // namespace
