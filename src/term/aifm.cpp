// Adobe Illustrator 3.0 documents: a header per output file, one group of
// stroked paths and text objects per picture, the trailer at release. The
// device units are tenths of a point; line types differ by dash pattern,
// or by CMYK colour in color mode.
#include "aifm.h"
#include <cmath>
#include <cstdio>
#include "settings/settings.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "term.h"

aifm_state aifm;

namespace {

// A path is stroked and begun again after this many segments.
constexpr int16 AIFM_MAX_PATH = 400;

struct aifm_line_style {
    const char *width;   // a whole "w" line
    const char *dash;
    const char *color;
};
// Line types -2 .. 8.
constexpr aifm_line_style aifm_styles[11] = {
    {"1.00 w\n", "[] 0 d\n", "0 0 0 1 K\n"},
    {"0.25 w\n", "[1 2] 0 d\n", "0 0 0 1 K\n"},
    {"0.50 w\n", "[] 0 d\n", "1 0 1 0 K\n"},
    {"0.50 w\n", "[4 2] 0 d\n", "1 1 0 0 K\n"},
    {"0.50 w\n", "[2 3] 0 d\n", "0 1 1 0 K\n"},
    {"0.50 w\n", "[1 1.5] 0 d\n", "0 1 0 0 K\n"},
    {"0.500000 w\n", "[5 2 1 2] 0 d\n", "1 0 0 0 K\n"},
    {"0.50 w\n", "[4 3 1 3] 0 d\n", "0 0 1 0 K\n"},
    {"0.50 w\n", "[2 2 2 4] 0 d\n", "0 0 0 1 K\n"},
    {"0.50 w\n", "[2 2 2 2 2 4] 0 d\n", "0 0.7 1 0 K\n"},
    {"0.50 w\n", "[2 2 2 2 2 2 2 4] 0 d\n", "0.5 0.5 0.5 0 K\n"},
};

void put(const char *text) { std::fputs(text, output_file); }

void stroke_open_path() {
    if (aifm.path_open) {
        put("S\n");
        aifm.path_open = false;
    }
}

}  // namespace

namespace {

void aifm_describe_options() {
    driver_options_text = std::string(aifm.color ? "color" : "monochrome") + " \"" + aifm.font_name + "\" " +
                          std::to_string(aifm.font_size);
}

}  // namespace

static void aifm_parse_options() {
    if (!at_command_end() && token_matches_abbrev(current_token, "d$efault")) {
        aifm.color = 0;
        aifm.font_name = "Times-Roman";
        aifm.font_size = 14;
        ++current_token;
    }
    if (!at_command_end()) {
        if (token_matches_abbrev(current_token, "m$onochrome")) {
            aifm.color = 0;
            ++current_token;
        } else if (token_matches_abbrev(current_token, "c$olor")) {
            aifm.color = 1;
            ++current_token;
        }
    }
    if (!at_command_end() && token_is_string(current_token)) {
        aifm.font_name = copy_quoted_token(current_token);
        ++current_token;
    }
    // Written before the size is read too, so a refused size leaves the
    // text of what was set.
    aifm_describe_options();
    if (!at_command_end()) {
        tagged_value v;
        evaluate_constant_expression(&v);
        aifm.font_size = saturate_int16(real_part(&v));
        output_driver &row = driver_row("aifm");
        row.char_height = static_cast<std::uint16_t>(10 * aifm.font_size);
        row.char_width = static_cast<std::uint16_t>(6 * aifm.font_size);
    }
    aifm_describe_options();
}

static void aifm_prepare_device() {
    put("%!PS-Adobe-2.0 EPSF-1.2\n");
    // The drawing covers the surface from the origin at the size now set;
    // text set at its edges (the rotated label at the left) reaches past it
    // by less than half the font size.
    const output_driver &row = driver_row("aifm");
    const double margin = aifm.font_size > 0 ? aifm.font_size / 2.0 : 0;
    std::fprintf(output_file, "%%%%BoundingBox: %d %d %d %d\n", to_device(std::floor(-margin)),
                 to_device(std::floor(-margin)), to_device(std::ceil(row.x_extent * 0.1 * x_size_factor + margin)),
                 to_device(std::ceil(row.y_extent * 0.1 * y_size_factor + margin)));
    put("%%Template:\n");
    put("%%EndComments\n");
    put("%%EndProlog\n");
}

static void aifm_release_device() { put("%%Trailer\n"); }

static void aifm_begin_picture() {
    put("0 G\n1 j\n1 J\nu\n");   // grey 0, round joins and caps, group start
    aifm.path_open = false;
    aifm.path_count = 0;
}

static void aifm_end_picture() {
    stroke_open_path();
    put("U\n");
    aifm.path_count = 0;
}

static void aifm_set_line_type(int16 type) {
    stroke_open_path();
    aifm.line_type = type;
    if (type >= -2 && type <= 8) {
        const aifm_line_style &s = aifm_styles[type + 2];
        put(s.width);
        put(aifm.color ? s.color : s.dash);
    }
    aifm.path_count = 0;
}

static void aifm_move_to(int16 x, int16 y) {
    stroke_open_path();
    std::fprintf(output_file, "%.2f %.2f m\n", static_cast<std::uint16_t>(x) * 0.1,
                 static_cast<std::uint16_t>(y) * 0.1);
    ++aifm.path_count;
    aifm.path_open = true;
}

static void aifm_line_to(int16 x, int16 y) {
    std::fprintf(output_file, "%.2f %.2f l\n", x * 0.1, y * 0.1);
    aifm.path_open = true;
    if (++aifm.path_count >= AIFM_MAX_PATH) {
        std::fprintf(output_file, "S\n%.2f %.2f m\n", x * 0.1, y * 0.1);
        aifm.path_count = 0;
    }
}

static void aifm_write_text(int16 x, int16 y, const char *text) {
    stroke_open_path();
    const int16 alignment = aifm.text_alignment >= 0 && aifm.text_alignment <= 2 ? aifm.text_alignment : 0;
    std::fprintf(output_file, "/_%s %d 0 0 %d z\n", aifm.font_name.c_str(), aifm.font_size, alignment);
    // The baseline a third of the font size below the reference point.
    const double shift = aifm.font_size / 3.0;
    if (aifm.text_direction == 1)
        std::fprintf(output_file, "[ 0 1 -1 0 %.2f %.2f] e\n", x * 0.1 - shift, y * 0.1);
    else
        std::fprintf(output_file, "[ 1 0 0 1 %.2f %.2f] e\n", x * 0.1, y * 0.1 - shift);
    put("(");
    for (const char *c = text; *c; ++c) {
        if (*c == '(' || *c == ')' || *c == '\\') std::fputc('\\', output_file);
        std::fputc(*c, output_file);
    }
    put(") t\nT\n");
    aifm.path_count = 0;
}

// Marks are drawn solid: a dash pattern would break them into fragments.
// Colour mode writes no dash patterns.
static void aifm_draw_mark(int16 x, int16 y, int16 mark) {
    const bool dashed = !aifm.color && aifm.line_type >= -2 && aifm.line_type <= 8;
    if (dashed) {
        stroke_open_path();
        put("[] 0 d\n");
    }
    stroke_mark(x, y, mark);
    if (dashed) {
        stroke_open_path();
        put(aifm_styles[aifm.line_type + 2].dash);
    }
}

static int16 aifm_set_text_direction(int16 direction) {
    aifm.text_direction = direction;
    return 1;
}

static int16 aifm_set_text_alignment(int16 mode) {
    aifm.text_alignment = mode;
    return 1;
}

// The row of the terminal list.
extern constinit const output_driver aifm_row{
    .driver_name = "aifm",
    .driver_summary = "Adobe Illustrator 3.0 Format",
    .x_extent = 5000, .y_extent = 3500, .char_height = 140, .char_width = 84, .tick_height = 43, .tick_width = 43,
    .parse_options = aifm_parse_options,
    .prepare_device = aifm_prepare_device,
    .release_device = aifm_release_device,
    .end_picture = aifm_end_picture,
    .begin_picture = aifm_begin_picture,
    .move_to = aifm_move_to,
    .line_to = aifm_line_to,
    .set_line_type = aifm_set_line_type,
    .write_text = aifm_write_text,
    .set_text_direction = aifm_set_text_direction,
    .set_text_alignment = aifm_set_text_alignment,
    .draw_mark = aifm_draw_mark,
};
