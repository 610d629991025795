// The "latex" and "emtex" terminals: each picture is a LaTeX picture
// environment. Plain LaTeX cannot draw lines of any slope, so the latex row
// builds a solid line out of rules (a staircase for sloped lines, one rule
// for a run of horizontal or vertical pieces) and a dotted line out of boxes
// placed along it; the emtex row draws solid lines with emTeX's line
// specials instead. Both write the same preamble, marks, texts and arrows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "settings/parsers.h"
#include "expr/scanner.h"
#include "latex.h"
#include "term.h"

static void latex_set_line_type(int16 type);

latex_state latex;

// ---------------------------------------------------------------------------
// Helpers shared by the TeX drivers

std::uint16_t scaled_extent(double base, double factor) {
    const double v = std::trunc(base * factor);
    if (!(v > 0)) return 0;   // negative, zero or NaN
    return v >= 65535 ? std::uint16_t(65535) : static_cast<std::uint16_t>(v);
}

int16 scale_tex_picture(double x_scale, double y_scale) {
    current_row().x_extent = scaled_extent(1500, x_scale);
    current_row().y_extent = scaled_extent(900, y_scale);
    return 1;
}

void write_tenrm_definition() { std::fputs("\\ifx\\tenrm\\undefined\\font\\tenrm=cmr10\\fi\n", output_file); }

// The diamond and square marks are the symbols \Diamond and \Box, which
// LaTeX2e leaves to the latexsym (or amssymb) package. Where neither is
// loaded, the picture takes them from latexsym's own font, lasy10, so a
// document that inputs the picture needs no package for its marks.
void write_mark_symbol_definitions() {
    std::fputs("\\expandafter\\ifx\\csname ver@latexsym.sty\\endcsname\\relax"
               "\\expandafter\\ifx\\csname ver@amssymb.sty\\endcsname\\relax\n"
               "\\font\\quenlowlasy=lasy10\\def\\Diamond{\\hbox{\\quenlowlasy\\char51}}"
               "\\def\\Box{\\hbox{\\quenlowlasy\\char50}}\\fi\\fi\n",
               output_file);
}

void write_tex_unit_length() { std::fprintf(output_file, "\\setlength{\\unitlength}{%fpt}\n", TEX_UNIT_POINTS); }

path_step next_path_segment(int16 &open, int16 &count, int16 limit) {
    if (!open) {
        open = 1;
        count = 1;
        return PATH_BEGINS;
    }
    if (count == limit) {
        count = 1;
        return PATH_SPLITS;
    }
    ++count;
    return PATH_GOES_ON;
}

void end_path_line(int16 &open) {
    if (!open) return;
    std::fputc('\n', output_file);
    open = 0;
}

int16 cycle_line_type(int16 n, int16 styles) {
    if (n >= styles) return int16(n % styles);
    if (n < -2) return int16((n % styles + styles) % styles);
    return n;
}

namespace {

constexpr double POINTS_TO_UNITS = 4.1511000415110004;   // 1 / 0.2409
const char *const PLOT_POINT = "\\usebox{\\plotpoint}";

struct latex_line_kind {
    float size;      // points
    float spacing;   // points between dots; 0 solid
};
constexpr latex_line_kind latex_line_types[6] = {{0.4f, 0}, {0.4f, 5},  {0.8f, 0},
                                                 {1.0f, 5}, {1.2f, 0}, {1.0f, 10}};

const char *const latex_marks[12] = {
    "\\raisebox{-.8pt}{\\makebox(0,0){$\\Diamond$}}",
    "\\makebox(0,0){$+$}",
    "\\raisebox{-.8pt}{\\makebox(0,0){$\\Box$}}",
    "\\makebox(0,0){$\\times$}",
    "\\makebox(0,0){$\\triangle$}",
    "\\makebox(0,0){$\\star$}",
    "\\circle{12}",
    "\\circle{18}",
    "\\circle{24}",
    "\\circle*{12}",
    "\\circle*{18}",
    "\\circle*{24}",
};

// The slopes (x, y) that \line and \vector can draw.
struct latex_slope {
    int x, y;
};
constexpr latex_slope latex_slopes[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 3},
                                        {3, 1}, {3, 2}, {3, 4}, {4, 1}, {4, 3}};

template <class T>
T sign(T v) {
    return v < 0 ? T(-1) : T(1);
}

enum merge_mode : int16 { MERGE_NEW = 0, MERGE_JOIN = 1, MERGE_FLUSH = 2 };

// A horizontal or vertical rule at (x, y), w wide and h high (either may be
// negative: the rule then extends to the left or downwards). Rules that
// continue the pending one in its direction are joined to it; otherwise the
// pending rule is written and this one becomes pending. MERGE_FLUSH only
// writes the pending rule.
void latex_merge_rule(int16 mode, float x, float y, float w, float h) {
    if (mode != MERGE_FLUSH && (w == 0 || h == 0)) return;
    if (latex.rule_pending && mode == MERGE_JOIN) {
        if (int(x) == int(latex.rule_x) && w == latex.rule_w && h * latex.rule_h >= 0) {
            latex.rule_h += h;
            return;
        }
        if (int(y) == int(latex.rule_y) && h == latex.rule_h && w * latex.rule_w >= 0) {
            latex.rule_w += w;
            return;
        }
    }
    if (latex.rule_pending) {
        float rx = latex.rule_x, ry = latex.rule_y, rw = latex.rule_w, rh = latex.rule_h;
        if (rw < 0) {
            rx += rw;
            rw = -rw;
        }
        if (rh < 0) {
            ry += rh;
            rh = -rh;
        }
        const float d = latex.dot_units;
        if (rw >= d && rh >= d)
            std::fprintf(output_file, "\\put(%.1f,%.1f){\\rule[%.3fpt]{%.3fpt}{%.3fpt}}\n", rx, ry,
                         -d * 0.12045, rw * TEX_UNIT_POINTS, rh * TEX_UNIT_POINTS);
        else
            std::fprintf(output_file, "\\put(%.1f,%.1f){%s}\n", rx, ry, PLOT_POINT);
    }
    if (mode == MERGE_FLUSH) {
        latex.rule_pending = 0;
        return;
    }
    latex.rule_x = x;
    latex.rule_y = y;
    latex.rule_w = w;
    latex.rule_h = h;
    latex.rule_pending = 1;
}

void latex_flush_rule() { latex_merge_rule(MERGE_FLUSH, 0, 0, 0, 0); }

void latex_flush_dot() {
    if (!latex.dot_pending) return;
    std::fprintf(output_file, "\\put(%d,%d){%s}\n", latex.last_x, latex.last_y, PLOT_POINT);
    latex.dot_pending = 0;
}

// One number in a printf format.
template <class T>
std::string number(const char *format, T v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The plot point box alone, at the start of a path of zero length.
void latex_lone_point(int16 x, int16 y) {
    std::fprintf(output_file, "\\put(%u,%u){%s}\n", unsigned_coordinate(x), unsigned_coordinate(y),
                 PLOT_POINT);
}

// A solid line from (x1, y1) to (x2, y2) out of rules.
void latex_rule_line(int16 x1, int16 x2, int16 y1, int16 y2) {
    const double d = latex.dot_units, p = TEX_UNIT_POINTS;
    if (x1 == x2 && y1 == y2) {
        if (latex.path_restart) {
            latex_flush_rule();
            latex_lone_point(x1, y1);
        }
        return;
    }
    const int16 mode = latex.path_restart ? MERGE_NEW : MERGE_JOIN;
    latex.path_restart = 0;
    if (x1 == x2) {
        latex_merge_rule(mode, x1, y1, latex.dot_units, float(y2 - y1));
        return;
    }
    if (y1 == y2) {
        latex_merge_rule(mode, x1, y1, float(x2 - x1), latex.dot_units);
        return;
    }
    // A sloped line: a staircase of rules lying along the axis the line
    // runs mostly along (a), stepping across it (c), and two end pieces of
    // half length. Positions, steps and rule sizes are written in x, y order.
    const bool flat = std::abs(y2 - y1) <= std::abs(x2 - x1);
    const double da = flat ? x2 - x1 : y2 - y1, dc = flat ? y2 - y1 : x2 - x1;
    const double a1 = flat ? x1 : y1, c1 = flat ? y1 : x1, c2 = c1 + dc;
    const int16 a_low = flat ? std::min(x1, x2) : std::min(y1, y2);
    auto pair = [flat](const std::string &a, const std::string &c) {
        return "(" + (flat ? a + "," + c : c + "," + a) + ")";
    };
    auto rule = [flat, p](double along, double across) {
        return flat ? number("{\\rule{%.3fpt}", along * p) + number("{%.3fpt}}", across * p)
                    : number("{\\rule{%.3fpt}", across * p) + number("{%.3fpt}}", along * p);
    };
    const double t = sign(dc) * std::min(std::fabs(dc), d);
    const double r = dc - t;
    const double s = double(y2 - y1) / (x2 - x1);
    const double len = std::min(d * ((flat ? 1 / std::fabs(s) : std::fabs(s)) + 0.25), std::fabs(da));
    const int n = len == std::fabs(da) ? 1 : int(std::max(1.0, 2 * std::fabs(r) + 0.5));
    std::string out;
    if (n == 1) {
        out = "\\put" + pair(number("%u", unsigned_coordinate(a_low)), number("%.2f", (c1 + c2 - d) / 2)) +
              rule(len, d) + "\n";
    } else {
        const double cstep = r / n, astep = (da - sign(da) * len) / (n - 1);
        const double a_start = astep >= 0 ? a1 : a1 - len, c_start = c1 - (std::fabs(cstep) - t) / 2;
        out = "\\multiput" + pair(number("%.2f", a_start), number("%.2f", c_start)) +
              pair(number("%.3f", astep), number("%.3f", cstep)) + number("{%u}", unsigned(n)) +
              rule(len, std::fabs(cstep)) + "\n";
    }
    const double h = len / 2, e = da - sign(da) * h, e0 = e >= 0 ? a1 : a1 - h;
    out += "\\multiput" + pair(number("%.2f", e0), number("%.2f", c1 - d / 2)) +
           pair(number("%.3f", e), number("%.3f", dc)) + "{2}" + rule(h, d) + "\n";
    std::fputs(out.c_str(), output_file);
}

// A dotted line of plot point boxes, the spacing continued from the last
// segment of the path.
void latex_dotted_line(int16 x1, int16 x2, int16 y1, int16 y2) {
    const double spacing = latex.dot_spacing * POINTS_TO_UNITS;
    if (latex.path_restart) latex.dot_phase = 1;
    if (x1 == x2 && y1 == y2) {
        if (latex.path_restart) latex_lone_point(x1, y1);
        return;
    }
    const bool vertical = x1 == x2;
    double xstep = 0, ystep = 0;
    if (vertical) {
        ystep = sign(y2 - y1) * spacing;
    } else {
        const double s = double(y2 - y1) / (x2 - x1);
        xstep = sign(x2 - x1) * spacing / std::sqrt(s * s + 1);
        ystep = xstep * s;
    }
    // The first dot lies (1 - phase) steps from the start.
    double x = x1 + (1 - latex.dot_phase) * xstep, y = y1 + (1 - latex.dot_phase) * ystep;
    double last_x = x1, last_y = y1;
    unsigned count = 0;
    while ((x2 - x) * xstep >= 0 && (y2 - y) * ystep >= 0) {
        ++count;
        last_x = x;
        last_y = y;
        x += xstep;
        y += ystep;
    }
    if (count == 1)
        std::fprintf(output_file, "\\put(%.2f,%.2f){%s}\n", last_x, last_y, PLOT_POINT);
    else
        std::fprintf(output_file, "\\multiput(%u,%u)(%.3f,%.3f){%u}{%s}\n", unsigned_coordinate(x1),
                     unsigned_coordinate(y1), xstep, ystep, count, PLOT_POINT);
    if (count > 0)
        latex.dot_phase = float(vertical ? (y2 - last_y) / ystep : (x2 - last_x) / xstep);
    else
        latex.dot_phase += float(vertical ? (y2 - y1) / ystep : (x2 - x1) / xstep);
    latex.dot_pending = latex.dot_phase > 0;
    latex.path_restart = 0;
}

// A solid line with emTeX's specials: a new path begins with em:moveto.
void emtex_line(int16 x1, int16 x2, int16 y1, int16 y2) {
    if (latex.path_restart) std::fprintf(output_file, "\\put(%d,%d){\\special{em:moveto}}\n", x1, y1);
    if (x1 != x2 || y1 != y2) std::fprintf(output_file, "\\put(%d,%d){\\special{em:lineto}}\n", x2, y2);
    latex.path_restart = 0;
}

void latex_preamble(const char *title) {
    latex.last_x = latex.last_y = 0;
    std::fputs(title, output_file);
    write_tex_unit_length();
    std::fputs("\\ifx\\plotpoint\\undefined\\newsavebox{\\plotpoint}\\fi\n", output_file);
    write_mark_symbol_definitions();
    latex_set_line_type(-1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Options, preamble and pictures

namespace {

// The text names the size in points; the saved options are the words and
// number the option parser reads.
void latex_describe_options() {
    const std::string options =
        std::string(latex.font == "cmtt" ? "courier" : "roman") + " " + std::to_string(latex.font_size);
    driver_options_text = options + " point";
    driver_saved_options = options;
}

}  // namespace

static void latex_parse_options() {
    if (!at_command_end()) {
        if (token_matches_abbrev(current_token, "c$ourier")) {
            latex.font = "cmtt";
            ++current_token;
        } else if (token_matches_abbrev(current_token, "r$oman")) {
            latex.font = "cmr";
            ++current_token;
        } else if (token_matches_abbrev(current_token, "d$efault")) {
            latex.font = "cmr";
            latex.font_size = 10;
            ++current_token;
        }
    }
    // Written before the size is read too, so a refused size leaves the
    // text of what was set.
    latex_describe_options();
    if (!at_command_end()) latex.font_size = saturate_int16(read_value());
    // The text size follows the font: the 10-point sizes 45 by 22 scaled to
    // the size in points. A size below 0 gives 0, not a wrapped-around huge
    // one, and a huge size saturates.
    const long size = latex.font_size < 0 ? 0 : latex.font_size;
    current_row().char_height = static_cast<std::uint16_t>(std::min(45 * size / 10, 32767L));
    current_row().char_width = static_cast<std::uint16_t>(22 * size / 10);
    latex_describe_options();
}

static void latex_prepare_device() {
    latex.emtex_mode = 0;
    latex_preamble("% QUENLOW: LaTeX picture\n");
    // So the first line type of the first picture writes its plot point box
    // inside the picture again.
    latex.dot_size = 0;
}

static void emtex_prepare_device() {
    latex.emtex_mode = 1;
    // Every file defines its plot point and line width: a second file must
    // not lean on what the first one set.
    latex.dot_size = 0;
    latex_preamble("% QUENLOW: LaTeX picture with emtex specials\n");
}

static void latex_release_device() {
    latex.last_x = latex.last_y = 0;
    latex.path_restart = 1;
}

static void emtex_release_device() {
    latex.emtex_mode = 0;
    latex.last_x = latex.last_y = 0;
}

static int16 latex_apply_scale(double x_scale, double y_scale) { return scale_tex_picture(x_scale, y_scale); }

static void latex_begin_picture() {
    std::fprintf(output_file, "\\begin{picture}(%u,%u)(0,0)\n", unsigned(current_row().x_extent),
                 unsigned(current_row().y_extent));
    std::fprintf(output_file, "\\font\\quenlow=%s10 at %dpt\n", latex.font.c_str(), latex.font_size);
    std::fputs("\\quenlow\n", output_file);
}

static void latex_end_picture() {
    latex_flush_rule();
    latex_flush_dot();
    std::fputs("\\end{picture}\n", output_file);
    latex.last_x = latex.last_y = 0;
    latex.path_restart = 1;
}

// The emtex end writes no pending dot; it is dropped so that it cannot turn
// up in the next picture (or outside any picture).
static void emtex_end_picture() {
    std::fputs("\\end{picture}\n", output_file);
    latex.dot_pending = 0;
}

// ---------------------------------------------------------------------------
// Drawing

static void latex_set_line_type(int16 type) {
    const int16 n = type >= 6 ? int16(type % 6) : type;
    if (!latex.emtex_mode) latex_flush_rule();
    latex_flush_dot();
    const float size = latex_line_types[n < 0 ? 0 : n].size;
    if (size != latex.dot_size) {
        std::fprintf(output_file, "\\sbox{\\plotpoint}{\\rule[%.3fpt]{%.3fpt}{%.3fpt}}%%\n", -size / 2, size,
                     size);
        if (latex.emtex_mode) std::fprintf(output_file, "\\special{em:linewidth %.1fpt}%%\n", size);
    }
    latex.dot_size = size;
    latex.dot_units = float(size * POINTS_TO_UNITS);
    latex.dot_spacing = n < 0 ? 0 : latex_line_types[n].spacing;
    latex.path_restart = 1;
}

static void latex_move_to(int16 x, int16 y) {
    latex_flush_dot();
    latex.last_x = x;
    latex.last_y = y;
    latex.path_restart = 1;
}

static void latex_line_to(int16 x, int16 y) {
    if (latex.dot_spacing != 0)
        latex_dotted_line(latex.last_x, x, latex.last_y, y);
    else if (latex.emtex_mode)
        emtex_line(latex.last_x, x, latex.last_y, y);
    else
        latex_rule_line(latex.last_x, x, latex.last_y, y);
    latex.last_x = x;
    latex.last_y = y;
}

static void latex_draw_mark(int16 x, int16 y, int16 mark) {
    latex_move_to(x, y);
    std::fprintf(output_file, "\\put(%d,%d){%s}\n", x, y,
                 mark < 0 ? "\\rule{1pt}{1pt}" : latex_marks[mark_index(mark, 12)]);
}

static int16 latex_set_text_direction(int16 direction) { return store_and_accept(latex.text_direction, direction); }
static int16 latex_set_text_alignment(int16 mode) { return store_and_accept(latex.text_alignment, mode); }

// The text goes into a shortstack (one line per \\) when it holds a double
// backslash; a backslash and the character after it are read as a pair.
// Texts are always set horizontally.
static void latex_write_text(int16 x, int16 y, const char *text) {
    if (*text == '\0') return;
    bool stacked = false;
    for (const char *c = text; *c != '\0';) {
        if (*c != '\\') {
            ++c;
        } else if (c[1] == '\\') {
            stacked = true;
            break;
        } else if (c[1] == '\0') {
            break;
        } else {
            c += 2;
        }
    }
    static const char *const places[3] = {"[l]", "", "[r]"};
    const char *place = places[alignment_index(latex.text_alignment)];
    std::fprintf(output_file, "\\put(%d,%d)", x, y);
    if (stacked)
        std::fprintf(output_file, "{\\makebox(0,0)%s{\\shortstack{%s}}}\n", place, text);
    else
        std::fprintf(output_file, "{\\makebox(0,0)%s{%s}}\n", place, text);
}

void latex_slope_line(int16 x1, int16 y1, int16 x2, int16 y2, int16 mode, int16 head) {
    const char *word = head ? "vector" : "line";
    const int dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) {
        std::fprintf(output_file, "\\put(%d,%d){\\%s(0,%d){%d}}\n", x1, y1, word, sign(dy), std::abs(dy));
        return;
    }
    if (dy == 0) {
        std::fprintf(output_file, "\\put(%d,%d){\\%s(%d,0){%d}}\n", x1, y1, word, sign(dx), std::abs(dx));
        return;
    }
    // The closest slope, the first of equally close ones.
    const double slope = std::fabs(double(dy) / dx);
    const latex_slope *best = &latex_slopes[0];
    double best_distance = HUGE_VAL;
    for (const latex_slope &e : latex_slopes) {
        const double distance = std::fabs(double(e.y) / e.x - slope);
        if (distance < best_distance) {
            best_distance = distance;
            best = &e;
        }
    }
    const int sx = sign(dx) * best->x, sy = sign(dy) * best->y;
    if (std::abs(dy) * best->x == std::abs(dx) * best->y) {
        std::fprintf(output_file, "\\put(%d,%d){\\%s(%d,%d){%d}}\n", x1, y1, word, sx, sy, std::abs(dx));
        return;
    }
    if (mode == SLOPE_EEPIC) {
        eepic_move_to(x1, y1);
        eepic_line_to(x2, y2);
    } else {
        latex_set_line_type(0);
        if (latex.emtex_mode)
            emtex_line(x1, x2, y1, y2);
        else
            latex_rule_line(x1, x2, y1, y2);
    }
    if (head) std::fprintf(output_file, "\\put(%d,%d){\\vector(%d,%d){0}}\n", x2, y2, sx, sy);
}

static void latex_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) {
    latex_slope_line(x1, y1, x2, y2, SLOPE_RULES, head);
    latex.last_x = x2;
    latex.last_y = y2;
}

// The rows of the terminal list: latex and emtex share every operation but
// the device's preparation, release and picture end.
constexpr output_driver latex_family_row(const char *name, const char *summary, void (*prepare_device)(),
                                         void (*release_device)(), void (*end_picture)()) {
    return {
        .driver_name = name,
        .driver_summary = summary,
        .x_extent = 1500, .y_extent = 900, .char_height = 45, .char_width = 22, .tick_height = 20, .tick_width = 20,
        .parse_options = latex_parse_options,
        .prepare_device = prepare_device,
        .release_device = release_device,
        .end_picture = end_picture,
        .apply_scale = latex_apply_scale,
        .begin_picture = latex_begin_picture,
        .move_to = latex_move_to,
        .line_to = latex_line_to,
        .set_line_type = latex_set_line_type,
        .write_text = latex_write_text,
        .set_text_direction = latex_set_text_direction,
        .set_text_alignment = latex_set_text_alignment,
        .draw_mark = latex_draw_mark,
        .draw_arrow = latex_draw_arrow,
    };
}
extern constinit const output_driver emtex_row =
    latex_family_row("emtex", "LaTeX picture environment with emTeX specials", emtex_prepare_device,
                     emtex_release_device, emtex_end_picture);
extern constinit const output_driver latex_row = latex_family_row(
    "latex", "LaTeX picture environment", latex_prepare_device, latex_release_device, latex_end_picture);
