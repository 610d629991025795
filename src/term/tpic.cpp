// LaTeX picture environments drawn with the tpic \specials that DVI drivers
// understand: paths of at most 100 points in 41 line styles (pen width,
// dash or dot interval), 30 point marks built from paths, circles and
// shading, and text in \makebox. The unit is one milli-inch.
#include "tpic.h"
#include <array>
#include <cstdio>
#include <initializer_list>
#include "expr/eval.h"
#include "expr/scanner.h"
#include "latex.h"
#include "term.h"

static void tpic_set_line_type(int16 type);

tpic_state tpic;

namespace {

constexpr int TPIC_MARK_TYPES = 30;
constexpr int TPIC_LINE_TYPES = 41;   // -2 .. 38
constexpr int TPIC_MAX_PATH = 100;

// A line type: pen kind (width 1, 3 or 5 times tpic.line_width), interval
// kind (1, 2 or 3 times tpic.interval) and style: 0 solid, 1 dotted,
// 2 dashed, 3 and 4 dashed with a dotted line of a half or a third of the
// interval over it.
struct tpic_line_style {
    int16 pen, interval, style;
};

// -2 .. 2 by hand; 3 .. 38 run through pen kind, then style, then
// interval kind.
constexpr auto make_line_types() {
    std::array<tpic_line_style, TPIC_LINE_TYPES> t{};
    t[0] = {2, 0, 0};
    t[1] = {1, 1, 2};
    t[2] = {1, 0, 0};
    t[3] = {2, 0, 0};
    t[4] = {3, 0, 0};
    for (int16 k = 1; k <= 3; ++k)
        for (int16 s = 1; s <= 4; ++s)
            for (int16 p = 1; p <= 3; ++p) t[2 + 3 + 12 * (k - 1) + 3 * (s - 1) + (p - 1)] = {p, k, s};
    return t;
}
constexpr std::array<tpic_line_style, TPIC_LINE_TYPES> tpic_line_types = make_line_types();

enum tpic_shape : int16 {
    DIAMOND,
    PLUS,
    SQUARE,
    CROSS,
    TRIANGLE,
    ASTERISK,
    HEXAGON,
    CIRCLE,
    LIGHT_RING,
    DARK_RING,
    CIRCLE_VBAR,
    CIRCLE_HBAR,
    CIRCLE_PLUS,
    CIRCLE_CROSS,
    CIRCLE_ASTERISK,
    CIRCLE_DIAMOND,
    CIRCLE_SQUARE,
    CIRCLE_TRIANGLE,
    CIRCLE_HEXAGON,
    CIRCLE_STAR,
};

// Shade kind 0: a thick pen and no shading; 1, 2, 3: the thin pen and the
// shading 0.0, 0.5, 1.0 for the figure that follows. Size kind 1, 2, 3: the
// point size times 1, 1.4142, 2.
struct tpic_mark {
    int16 shade, size;
    tpic_shape shape;
};
constexpr tpic_mark tpic_mark_table[TPIC_MARK_TYPES] = {
    {1, 2, DIAMOND},        {0, 2, PLUS},         {1, 2, SQUARE},         {0, 2, CROSS},
    {1, 2, TRIANGLE},       {0, 2, ASTERISK},     {1, 1, CIRCLE},         {1, 2, CIRCLE},
    {1, 3, CIRCLE},         {3, 1, CIRCLE},       {3, 2, CIRCLE},         {3, 3, CIRCLE},
    {3, 2, DIAMOND},        {3, 2, SQUARE},       {3, 2, TRIANGLE},       {1, 2, HEXAGON},
    {3, 2, HEXAGON},        {1, 2, LIGHT_RING},   {1, 2, CIRCLE_VBAR},    {1, 2, CIRCLE_HBAR},
    {1, 2, CIRCLE_PLUS},    {1, 2, CIRCLE_CROSS}, {1, 2, CIRCLE_ASTERISK}, {3, 2, LIGHT_RING},
    {1, 2, DARK_RING},      {1, 2, CIRCLE_DIAMOND}, {1, 2, CIRCLE_SQUARE}, {1, 2, CIRCLE_TRIANGLE},
    {1, 2, CIRCLE_HEXAGON}, {1, 2, CIRCLE_STAR},
};

struct tpic_point {
    int16 x, y;
};
tpic_point tpic_path[TPIC_MAX_PATH];

void put(const char *text) { std::fputs(text, output_file); }

const tpic_line_style &current_style() { return tpic_line_types[tpic.line_type + 2]; }

int pen_width(int16 kind) {
    switch (kind) {
    case 1: return tpic.line_width;
    case 2: return tpic.line_width * 3;
    case 3: return tpic.line_width * 5;
    default: return 0;
    }
}

// The special writers. Coordinates of pa are relative to the \put point,
// with the y axis pointing downwards.
void tpic_special_pa(int x, int y) { std::fprintf(output_file, "\\special{pa %d %d}", x, y); }
void tpic_special_fp() { put("\\special{fp}%\n"); }
void tpic_circle(int r) { std::fprintf(output_file, "\\special{ar 0 0 %d %d 0 7}", r, r); }
void tpic_special_sh(double shade) { std::fprintf(output_file, "\\special{sh %f}", shade); }
void tpic_special_pn(int width) { std::fprintf(output_file, "\\special{pn %d}", width); }
void tpic_special_dt(double interval) { std::fprintf(output_file, "\\special{dt %f}%%\n", interval); }
void tpic_special_da(double interval) { std::fprintf(output_file, "\\special{da %f}%%\n", interval); }
// One point of a path. DVI drivers take the points of a path relative to
// where TeX stands when the path is drawn, so a whole path is written inside
// one \put at the picture's origin: the points are their own positions.
void tpic_put_point(int16 x, int16 y) {
    tpic_special_pa(x, -y);
    put("%\n");
}

void put_path_points() {
    for (int i = 0; i < tpic.path_count; ++i) tpic_put_point(tpic_path[i].x, tpic_path[i].y);
}

void start_path() {
    tpic_special_pn(pen_width(current_style().pen));
    tpic.path_open = true;
    tpic_path[0] = {tpic.pen_x, tpic.pen_y};
    tpic.path_count = 1;
}

void flush_path() {
    if (!tpic.path_open) return;
    put("\\put(0,0){%\n");
    put_path_points();
    const tpic_line_style &s = current_style();
    const double v = tpic.interval * s.interval;
    switch (s.style) {
    case 1:
        tpic_special_dt(v);
        break;
    case 2:
        tpic_special_da(v);
        break;
    case 3:
    case 4:
        tpic_special_da(v);
        put_path_points();
        tpic_special_dt(v * (s.style == 3 ? 0.5 : 0.3333333333333333));
        break;
    default:
        tpic_special_fp();
        break;
    }
    put("}%\n");
    tpic.path_open = false;
}

// A path through the given offsets from the mark's centre, closed by fp.
struct offset {
    int x, y;
};
void polyline(std::initializer_list<offset> points) {
    for (const offset &p : points) tpic_special_pa(p.x, p.y);
    tpic_special_fp();
}

void diamond(int a) {
    a = static_cast<int>(a * 1.4142);
    polyline({{0, a}, {-a, 0}, {0, -a}, {a, 0}, {0, a}});
}
void plus(int a) {
    polyline({{0, a}, {0, -a}});
    polyline({{a, 0}, {-a, 0}});
}
void square(int a) {
    polyline({{a, a}, {-a, a}, {-a, -a}, {a, -a},
              {a, a}});
}
void cross(int a) {
    a = static_cast<int>(a * 0.70711356243812762);
    polyline({{a, a}, {-a, -a}});
    polyline({{a, -a}, {-a, a}});
}
void triangle(int a) {
    a = static_cast<int>(a * 0.62038588001737072);
    const int b = static_cast<int>(a * 1.7321);
    polyline({{0, -2 * a}, {-b, a}, {b, a}, {0, -2 * a}});
}
void asterisk(int a) {
    a /= 2;
    polyline({{0, 2 * a}, {0, -2 * a}});
    const int b = static_cast<int>(a * 1.7321);
    polyline({{b, a}, {-b, -a}});
    polyline({{b, -a}, {-b, a}});
}
void hexagon(int a) {
    a /= 2;
    const int b = static_cast<int>(a * 1.7321);
    polyline({{0, 2 * a}, {-b, a}, {-b, -a}, {0, -2 * a},
              {b, -a}, {b, a}, {0, 2 * a}});
}

// A circle with a smaller solid figure inside.
void circle_around(int a, void (*inner)(int), double factor) {
    tpic_circle(a);
    tpic_special_sh(1.0);
    inner(static_cast<int>(a * factor));
}

void draw_shape(tpic_shape shape, int a) {
    switch (shape) {
    case DIAMOND: diamond(a); break;
    case PLUS: plus(a); break;
    case SQUARE: square(a); break;
    case CROSS: cross(a); break;
    case TRIANGLE: triangle(a); break;
    case ASTERISK: asterisk(a); break;
    case HEXAGON: hexagon(a); break;
    case CIRCLE: tpic_circle(a); break;
    case LIGHT_RING:
    case DARK_RING:
        tpic_circle(a);
        tpic_special_sh(shape == LIGHT_RING ? 0.0 : 1.0);
        tpic_circle(a / 2);
        break;
    case CIRCLE_VBAR:
        tpic_circle(a);
        polyline({{0, a}, {0, -a}});
        break;
    case CIRCLE_HBAR:
        tpic_circle(a);
        polyline({{a, 0}, {-a, 0}});
        break;
    case CIRCLE_PLUS:
        tpic_circle(a);
        plus(a);
        break;
    case CIRCLE_CROSS:
        tpic_circle(a);
        cross(a);
        break;
    case CIRCLE_ASTERISK:
        tpic_circle(a);
        asterisk(a);
        break;
    case CIRCLE_DIAMOND: circle_around(a, diamond, 0.6666666666666666); break;
    case CIRCLE_SQUARE: circle_around(a, square, 0.6666666666666666); break;
    case CIRCLE_TRIANGLE: circle_around(a, triangle, 0.6666666666666666); break;
    case CIRCLE_HEXAGON: circle_around(a, hexagon, 0.8333333333333334); break;
    case CIRCLE_STAR:
        tpic_circle(a);
        plus(a);
        cross(a);
        break;
    }
}

int mark_size(int16 kind) {
    switch (kind) {
    case 1: return tpic.point_size;
    case 2: return static_cast<int>(tpic.point_size * 1.4142);
    default: return tpic.point_size * 2;
    }
}

// An option value: the real part of the constant expression at
// current_token.
double read_option() {
    tagged_value v;
    evaluate_constant_expression(&v);
    return real_part(&v);
}

}  // namespace

namespace {

void tpic_describe_options() {
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %f", tpic.point_size, tpic.line_width, tpic.interval);
    driver_options_text = text;
    // The interval in full: the text's six decimals would change a small one.
    std::snprintf(text, sizeof text, "%d %d %.17g", tpic.point_size, tpic.line_width, tpic.interval);
    driver_saved_options = text;
}

}  // namespace

// The text is written before each number is read too, so a refused number
// leaves the text of what was set.
static void tpic_parse_options() {
    tpic_describe_options();
    if (!at_command_end()) {
        const int16 size = saturate_int16(read_option());
        if (size > 0) tpic.point_size = size;
        tpic_describe_options();
        if (!at_command_end()) {
            const int16 width = saturate_int16(read_option());
            if (width > 0) tpic.line_width = width;
            tpic_describe_options();
            if (!at_command_end()) {
                const double interval = read_option();
                if (interval > 0.0) tpic.interval = interval;
            }
        }
    }
    tpic_describe_options();
}

static void tpic_prepare_device() {
    tpic.pen_x = tpic.pen_y = 0;
    tpic_set_line_type(-1);
    std::fprintf(output_file,
                 "%% QUENLOW: LaTeX picture using tpic \\specials\n"
                 "%%          with %d point types and %d line types\n"
                 "%% Options: pointsize = %d, linewidth = %d, interval = %f\n"
                 "%% To change above options, say:\n"
                 "%% set terminal tpic pointsize_value linewidth_value interval_value\n"
                 "%% (pointsize and linewidth - integers in milli-inches.\n"
                 "%%  interval - a float in inches.  If zero is specified, \n"
                 "%%  the default value is chosen.)\n"
                 "\\setlength{\\unitlength}{%fin}%%\n",
                 TPIC_MARK_TYPES, TPIC_LINE_TYPES - 2, tpic.point_size, tpic.line_width, tpic.interval, 0.001);
    // The arrows of slopes that LaTeX cannot draw are ruled with the latex
    // driver's plot point box.
    put("\\ifx\\plotpoint\\undefined\\newsavebox{\\plotpoint}\\fi\n");
    write_tenrm_definition();
}

static void tpic_release_device() {
    flush_path();
    tpic.pen_x = tpic.pen_y = 0;
}

static int16 tpic_apply_scale(double x_scale, double y_scale) {
    output_driver &row = driver_row("tpic");
    row.x_extent = scaled_extent(4999, x_scale);
    row.y_extent = scaled_extent(2999, y_scale);
    return 1;
}

static void tpic_begin_picture() {
    const int x = driver_row("tpic").x_extent, y = driver_row("tpic").y_extent;
    // The picture, then variants with trimmed margins behind comment signs.
    struct variant {
        const char *lead;
        int width, height, x0, y0;
        const char *remark;
    };
    const variant variants[7] = {
        {"", x, y, 0, 0, ""},
        {"%% ", x - 876, y, 876, 0, "trim left margin"},
        {"%% ", x - 215, y, 0, 0, "trim right margin"},
        {"%% ", x - 1091, y, 876, 0, "trim left & right margins"},
        {"%% ", x, y - 379, 0, 0, "trim top margin"},
        {"%% ", x, y - 533, 0, 533, "trim bottom margin"},
        {"%% ", x, y - 912, 0, 533, "trim top & bottom margins"},
    };
    for (const variant &v : variants)
        std::fprintf(output_file, "%s\\begin{picture}(%d,%d)(%d,%d)%% %s\n", v.lead, v.width, v.height, v.x0, v.y0,
                     v.remark);
    put("\\tenrm%\n");
}

static void tpic_end_picture() {
    flush_path();
    put("\\end{picture}\n");
}

static void tpic_move_to(int16 x, int16 y) {
    flush_path();
    tpic.pen_x = x;
    tpic.pen_y = y;
}

static void tpic_line_to(int16 x, int16 y) {
    if (tpic.path_open && tpic.path_count >= TPIC_MAX_PATH) flush_path();
    if (!tpic.path_open) start_path();
    tpic_path[tpic.path_count++] = {x, y};
    tpic.pen_x = x;
    tpic.pen_y = y;
}

static void tpic_set_line_type(int16 type) {
    flush_path();
    tpic.line_type = cycle_line_type(type, TPIC_LINE_TYPES - 2);
}

static void tpic_write_text(int16 x, int16 y, const char *text) {
    static constexpr const char *across[3] = {"[l]", "", "[r]"};
    static constexpr const char *upwards[3] = {"[lb]", "[l]", "[lt]"};
    flush_path();
    const int a = tpic.text_alignment >= 0 && tpic.text_alignment <= 2 ? tpic.text_alignment : 0;
    std::fprintf(output_file, "\\put(%d,%d)", x, y);
    if (tpic.text_direction == 1)
        std::fprintf(output_file, "{\\makebox(0,0)%s{\\shortstack{%s}}}\n", upwards[a], text);
    else
        std::fprintf(output_file, "{\\makebox(0,0)%s{%s}}\n", across[a], text);
}

static int16 tpic_set_text_direction(int16 direction) {
    tpic.text_direction = direction;
    return 1;
}

static int16 tpic_set_text_alignment(int16 mode) {
    tpic.text_alignment = mode;
    return 1;
}

static void tpic_draw_mark(int16 x, int16 y, int16 mark) {
    tpic_move_to(x, y);
    std::fprintf(output_file, "\\put(%d,%d){", x, y);
    if (mark < 0) {
        put("\\rule{.1pt}{.1pt}");
    } else {
        const tpic_mark &m = tpic_mark_table[mark % TPIC_MARK_TYPES];
        if (m.shade == 0) {
            tpic_special_pn(tpic.line_width * 3);
        } else {
            tpic_special_pn(tpic.line_width);
            tpic_special_sh((m.shade - 1) * 0.5);
        }
        draw_shape(m.shape, mark_size(m.size));
    }
    put("}%\n");
}

static void tpic_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) {
    latex_slope_line(x1, y1, x2, y2, SLOPE_RULES, head);
    tpic.pen_x = x2;
    tpic.pen_y = y2;
}

// The row of the terminal list.
extern constinit const output_driver tpic_row{
    .driver_name = "tpic",
    .driver_summary = "TPIC -- LaTeX picture environment with tpic \\specials",
    .x_extent = 4999, .y_extent = 2999, .char_height = 152, .char_width = 73, .tick_height = 69, .tick_width = 69,
    .parse_options = tpic_parse_options,
    .prepare_device = tpic_prepare_device,
    .release_device = tpic_release_device,
    .end_picture = tpic_end_picture,
    .apply_scale = tpic_apply_scale,
    .begin_picture = tpic_begin_picture,
    .move_to = tpic_move_to,
    .line_to = tpic_line_to,
    .set_line_type = tpic_set_line_type,
    .write_text = tpic_write_text,
    .set_text_direction = tpic_set_text_direction,
    .set_text_alignment = tpic_set_text_alignment,
    .draw_mark = tpic_draw_mark,
    .draw_arrow = tpic_draw_arrow,
};
