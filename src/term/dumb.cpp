// The "dumb" terminal: the picture is drawn into a canvas of character
// cells, each with a priority, and printed as one page on output_file.
#include "dumb.h"
#include <cstdlib>
#include <cstring>
#include <memory>
#include "expr/eval.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "term.h"

dumb_state dumb;

namespace {


// Line modes kept in dumb_pen beside the curves' pen characters.
constexpr char MODE_AXES = 1;
constexpr char MODE_BORDER = 2;

struct block_release {
    void operator()(char *p) const noexcept { free_block(p); }
};

// The characters of all cells, then one priority byte per cell; cell (x, y)
// is entry y * width + x of each half, y = 0 the bottom row. The size is the
// one the canvas was made with.
struct dumb_canvas_block {
    std::unique_ptr<char[], block_release> cells;
    int width = 0, height = 0;
    char *chars() const { return cells.get(); }
    signed char *priorities() const {
        return reinterpret_cast<signed char *>(cells.get() + std::size_t(width) * height);
    }
};

dumb_canvas_block dumb_canvas;
int dumb_pen_x = 0, dumb_pen_y = 0;
char dumb_pen = MODE_BORDER;

int sign(int v) { return v >= 0 ? 1 : -1; }

// n mod m in 0 .. m-1 for negative n too.
int positive_mod(int n, int m) { return (n % m + m) % m; }

// A size option: the real part truncated, at least one cell.
int16 read_size() {
    tagged_value v;
    evaluate_constant_expression(&v);
    int16 n = to_device(real_part(&v));
    return n < 1 ? int16(1) : n;
}

}  // namespace

void dumb_put_cell(int x, int y, char c, signed char priority) {
    if (!dumb_canvas.cells || x < 0 || y < 0 || x >= dumb_canvas.width || y >= dumb_canvas.height)
        return;
    std::size_t i = std::size_t(y) * dumb_canvas.width + x;
    signed char &stored = dumb_canvas.priorities()[i];
    if (stored >= priority) return;
    dumb_canvas.chars()[i] = c;
    stored = priority;
}

// The text is written before the numbers are read too, so a refused number
// leaves the text of what was set.
static void dumb_parse_options() {
    driver_options_text = std::to_string(dumb.width) + " " + std::to_string(dumb.height);
    if (!at_command_end()) {
        int16 width = read_size();
        if (!at_command_end()) {
            int16 height = read_size();
            dumb.width = width;
            dumb.height = height;
            driver_row("dumb").x_extent = static_cast<std::uint16_t>(width);
            driver_row("dumb").y_extent = static_cast<std::uint16_t>(height);
        }
    }
    driver_options_text = std::to_string(dumb.width) + " " + std::to_string(dumb.height);
}

static void dumb_prepare_device() {
    dumb_canvas = {};
    std::uint32_t cells = std::uint32_t(dumb.width) * std::uint32_t(dumb.height);
    dumb_canvas.cells.reset(static_cast<char *>(checked_alloc(2 * cells, "dumb terminal")));
    dumb_canvas.width = dumb.width;
    dumb_canvas.height = dumb.height;
}

static void dumb_release_device() { dumb_canvas = {}; }

static void dumb_begin_picture() {
    if (!dumb_canvas.cells) return;
    std::size_t cells = std::size_t(dumb_canvas.width) * dumb_canvas.height;
    std::memset(dumb_canvas.chars(), ' ', cells);
    std::memset(dumb_canvas.priorities(), DUMB_EMPTY, cells);
}

// Ctrl-C prints the page too, so this does not look for it itself.
static void dumb_end_picture() {
    std::fputc('\f', output_file);
    if (dumb_canvas.cells) {
        for (int y = dumb_canvas.height - 1; y >= 0; --y) {
            const char *row = dumb_canvas.chars() + std::size_t(y) * dumb_canvas.width;
            int used = dumb_canvas.width;
            while (used > 0 && row[used - 1] == ' ') --used;
            std::fwrite(row, 1, used, output_file);
            if (y > 0) std::fputc('\n', output_file);
        }
    }
    std::fflush(output_file);
}

static void dumb_move_to(int16 x, int16 y) {
    dumb_pen_x = x;
    dumb_pen_y = y;
}

static void dumb_line_to(int16 x, int16 y) {
    const int x0 = dumb_pen_x, y0 = dumb_pen_y;
    const int dx = std::abs(x - x0), dy = std::abs(y - y0);
    // Axes and border draw '+' at the ends and their own middle characters;
    // a curve draws its pen character everywhere.
    signed char priority = DUMB_CURVE;
    char end = dumb_pen, steep_middle = dumb_pen, flat_middle = dumb_pen;
    if (dumb_pen == MODE_AXES) {
        priority = DUMB_AXES;
        end = '+';
        steep_middle = ':';
        flat_middle = '.';
    } else if (dumb_pen == MODE_BORDER) {
        priority = DUMB_BORDER;
        end = '+';
        steep_middle = '|';
        flat_middle = '-';
    }
    if (dy > dx) {
        dumb_put_cell(x0, y0, end, priority);
        const double slope = double(x - x0) / dy;
        for (int i = 1; i < dy; ++i)
            dumb_put_cell(x0 + int(slope * i + 0.5), y0 + i * sign(y - y0), steep_middle, priority);
        dumb_put_cell(x, y, end, priority);
    } else if (dx > dy) {
        dumb_put_cell(x0, y0, end, priority);
        const double slope = double(y - y0) / dx;
        for (int i = 1; i < dx; ++i)
            dumb_put_cell(x0 + i * sign(x - x0), y0 + int(slope * i + 0.5), flat_middle, priority);
        dumb_put_cell(x, y, end, priority);
    } else {
        for (int i = 0; i <= dx; ++i)
            dumb_put_cell(x0 + i * sign(x - x0), y0 + i * sign(y - y0), end, priority);
    }
    dumb_pen_x = x;
    dumb_pen_y = y;
}

static void dumb_set_line_type(int16 type) {
    if (type == -2)
        dumb_pen = MODE_BORDER;
    else if (type == -1)
        dumb_pen = MODE_AXES;
    else   // other negative types from plot items wrap like the positive ones
        dumb_pen = "*#$%@&="[positive_mod(type, 7)];
}

static void dumb_write_text(int16 x, int16 y, const char *text) {
    const int n = static_cast<int>(std::strlen(text));
    int start = x;
    if (start + n > dumb.width) start = dumb.width - n < 0 ? 0 : dumb.width - n;
    for (int i = 0; i < n && start + i < dumb_canvas.width; ++i)
        dumb_put_cell(start + i, y, text[i], DUMB_TEXT);
}

static void dumb_draw_mark(int16 x, int16 y, int16 mark) {
    char c = mark == -1 ? '.' : static_cast<char>('A' + positive_mod(mark, 26));
    dumb_put_cell(x, y, c, DUMB_MARK);
}

static void dumb_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16) {
    const char saved_pen = dumb_pen;
    const int saved_x = dumb_pen_x, saved_y = dumb_pen_y;
    dumb_pen = '>';
    dumb_move_to(x1, y1);
    dumb_line_to(x2, y2);
    dumb_pen = saved_pen;
    dumb_pen_x = saved_x;
    dumb_pen_y = saved_y;
}

// The row of the terminal list.
extern constinit const output_driver dumb_row{
    .driver_name = "dumb",
    .driver_summary = "printer or glass dumb terminal",
    .x_extent = 79, .y_extent = 24, .char_height = 1, .char_width = 1, .tick_height = 1, .tick_width = 1,
    .parse_options = dumb_parse_options,
    .prepare_device = dumb_prepare_device,
    .release_device = dumb_release_device,
    .end_picture = dumb_end_picture,
    .begin_picture = dumb_begin_picture,
    .move_to = dumb_move_to,
    .line_to = dumb_line_to,
    .set_line_type = dumb_set_line_type,
    .write_text = dumb_write_text,
    .draw_mark = dumb_draw_mark,
    .draw_arrow = dumb_draw_arrow,
};
