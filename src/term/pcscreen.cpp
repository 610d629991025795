// The PC screen rows drawn through the video BIOS ("cga", "att",
// "egabios", "vgabios") and what every PC screen row shares: the dash rule,
// the line routine, the 5 x 9 text, the key wait.
#include "pcscreen.h"
#include <unistd.h>
#include "bitmap.h"
#include "input/console.h"
#include "pcscreen_emu.h"
#include "term.h"

// Draws pictures through video_bios calls and supplies the drawing core the PC screen rows share.
// Lines and glyphs both end in a pixel routine: bios_line_to and write_glyphs map device y to
// screen y, pc_draw_line walks the pixels, and int10_put_pixel applies the dash mask and colour
// held in int10. The pen, the text direction and the picture flag live in pc. A begin_picture sets
// the flag and the graphics mode, and pc_end_picture waits for a key before it returns to text.
pc_state pc;
// Indexed by line type + 2 and used from bit 0 up: 0x0f0f draws four pixels and skips four, 0xaaaa
// skips the first and then alternates. Entry 0 also serves as the solid mask for text.
const std::uint16_t pc_dash_masks[7] = {0xffff, 0x0f0f, 0xffff, 0xaaaa, 0x3333, 0x3f3f, 0x0f0f};

int10_state int10;
int16 cga_line_type = -2;
// Border light grey, axes dark grey, then the curves' colours.
const std::uint8_t ega_color_table[15] = {7, 8, 2, 3, 4, 5, 9, 14, 12, 15, 13, 10, 11, 1, 6};
const std::uint8_t vga_color_table[15] = {7, 8, 2, 3, 4, 5, 9, 14, 12, 15, 13, 10, 11, 1, 6};
// Set by the prepare_device of egabios or vgabios, so that ega_set_line_type can serve both rows.
const std::uint8_t *pc_color_table = ega_color_table;

namespace {

// Device y to screen y (0 at the top).
int screen_y(int height, int y) { return height - 1 - y; }

// Line types n and above, and those below -2, cycle through 0 .. n-1; -2
// (border) and -1 (axes) keep their own.
int16 cycle_line_type(int16 type, int16 n) {
    if (type >= n) return static_cast<int16>(type % n);
    // The % operator keeps the sign, hence the added n: with n = 5, type -3 gives (-3 + 5) % 5 =
    // 2.
    if (type < -2) return static_cast<int16>((type % n + n) % n);
    return type;
}

// The text of every PC screen: the reference point moved 5 pixels across
// the writing direction to centre the line on it, then 7 pixels a
// character.
void write_glyphs(int x, int y, const char *text, int height, pc_line_routine line) {
    if (pc.text_direction == 0)
        y -= 5;
    else if (pc.text_direction == 1)
        x += 5;
    for (; *text; ++text) {
        // y is still a device coordinate growing upwards here, so it is mapped anew for each
        // character. A character outside 32 .. 127 draws nothing but still takes up its 7 pixels.
        pc_draw_char(x, screen_y(height, y), *text, pc.text_direction, line);
        if (pc.text_direction == 0)
            x += 7;
        else if (pc.text_direction == 1)
            y += 7;
    }
}

void bios_line_to(int16 x, int16 y, int height) {
    int10_draw_line(pc.pen_x, screen_y(height, pc.pen_y), x, screen_y(height, y));
    pc_move_to(x, y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared

bool pc_dash_step(std::uint16_t &mask) {
    const bool bit = mask & 1;
    // Bit 0 comes back in at bit 15, so 0x0f0f becomes 0x8787, and after 16 steps the mask is
    // whole again. The caller's mask keeps its position, which carries the pattern on across
    // joined lines.
    mask = static_cast<std::uint16_t>(mask >> 1 | (bit ? 0x8000 : 0));
    return bit;
}

void pc_draw_line(int x1, int y1, int x2, int y2, pc_pixel_routine put) {
    // Without this case a single point would draw nothing, as the loop below would end at once;
    // glyph pixels are such points.
    if (x1 == x2 && y1 == y2) {
        put(x1, y1);
        return;
    }
    const int dx = x1 < x2 ? x2 - x1 : x1 - x2, dy = y1 < y2 ? y2 - y1 : y1 - y2;
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // The major axis steps at every pixel, the other one whenever the
    // running error has reached the major distance.
    int x = x1, y = y1;
    const bool x_major = dx >= dy;
    int &major = x_major ? x : y, &minor = x_major ? y : x;
    const int major_end = x_major ? x2 : y2, major_step = x_major ? sx : sy, minor_step = x_major ? sy : sx;
    const int major_d = x_major ? dx : dy, minor_d = x_major ? dy : dx;
    // Starting at half the major distance centres the minor steps. From (0, 0) to (4, 2), e starts
    // at 2 and the pixels are (1, 1), (2, 1), (3, 2), (4, 2).
    int e = major_d / 2;
    while (major != major_end) {
        major += major_step;
        e += minor_d;
        // minor_d is at most major_d, so one subtraction is enough to bring e back below major_d.
        if (e >= major_d) {
            e -= major_d;
            minor += minor_step;
        }
        put(x, y);
    }
}

void pc_set_dash_line_type(int16 type, int16 &line_type, std::uint16_t &mask) {
    // The result lies in -2 .. 4, which keeps the index below within the seven masks. Setting the
    // mask also restarts its pattern.
    line_type = cycle_line_type(type, 5);
    mask = pc_dash_masks[line_type + 2];
}

void pc_draw_char(int x, int y, char c, int16 direction, pc_line_routine line) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (code < 32 || code > 127 || (direction != 0 && direction != 1)) return;
    // Nine rows per glyph from code 32 on: 'A' (65) starts at (65 - 32) * 9 = 297.
    const std::uint16_t *glyph = FNT5X9.data() + (code - 32) * 9;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 5; ++j) {
            if (!(glyph[i] >> j & 1)) continue;
            // Row 0 is the bottom row and bit 0 the left column. For upward text the columns climb
            // the screen and the rows stack to the left.
            const int px = direction == 0 ? x + j + 1 : x - i;
            const int py = direction == 0 ? y - i : y - j - 1;
            line(px, py, px, py);
        }
}

void pc_write_dashed_text(int16 x, int16 y, const char *text, int height, pc_line_routine line,
                          std::uint16_t &mask, int16 line_type) {
    // mask has to be the one that line steps through. Turning 0xffff changes nothing, so the whole
    // text comes out solid.
    mask = pc_dash_masks[0];
    write_glyphs(x, y, text, height, line);
    mask = pc_dash_masks[line_type + 2];
}

void pc_wait_key() {
    pcscreen_show_picture();
    if (!isatty(console_input_fd)) return;
    raw_mode_guard raw;
    read_dos_key();
}

void pc_wait_if_shown() {
    if (pc.picture_shown) {
        // Cleared before the wait, so an end_picture that interrupts it already finds 0.
        pc.picture_shown = 0;
        pc_wait_key();
    }
}

static void pc_end_picture() {
    // The wait comes first because the mode change ends the display of the picture. Text mode is
    // set even when no picture was shown.
    pc_wait_if_shown();
    int10_set_mode(3);
}

void pc_release_device() {}

int16 pc_set_text_direction(int16 direction) {
    // Values other than 0 and 1 are stored too; pc_draw_char then draws nothing.
    pc.text_direction = direction;
    return 1;
}

void pc_move_to(int16 x, int16 y) {
    pc.pen_x = x;
    pc.pen_y = y;
}

// ---------------------------------------------------------------------------
// The video BIOS

void int10_set_mode(int16 ax) { video_bios(static_cast<std::uint16_t>(ax), 0, 0, 0); }

// The BIOS takes the column and row in 16-bit registers; the emulated
// adapter leaves out what lies off its screen.
void int10_put_pixel(int x, int y) {
    // The mask turns before the range tests, so pixels off the screen still use up their part of
    // the dash pattern. The tests come before the casts, which would turn -1 into 65535.
    if (!pc_dash_step(int10.dash_mask) || x < 0 || y < 0 || x > 0xffff || y > 0xffff) return;
    video_bios(0x0c00 | int10.color, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
}

void int10_set_color(std::uint8_t value) { int10.color = value; }
void int10_set_dash_mask(std::uint16_t mask) { int10.dash_mask = mask; }

void int10_draw_line(int x1, int y1, int x2, int y2) {
    pc_draw_line(x1, y1, x2, y2, int10_put_pixel);
}

// ---------------------------------------------------------------------------
// "cga" and "att": two colours, line types told apart by dash masks

static void cga_prepare_device() { int10_set_color(1); }

static void cga_begin_picture() {
    pc.picture_shown = 1;
    int10_set_mode(0x06);
}

static void att_begin_picture() {
    pc.picture_shown = 1;
    int10_set_mode(0x40);
}

static void cga_set_line_type(int16 type) { pc_set_dash_line_type(type, cga_line_type, int10.dash_mask); }

static void cga_line_to(int16 x, int16 y) { bios_line_to(x, y, 200); }
static void att_line_to(int16 x, int16 y) { bios_line_to(x, y, 400); }

static void cga_write_text(int16 x, int16 y, const char *text) {
    pc_write_dashed_text(x, y, text, 200, int10_draw_line, int10.dash_mask, cga_line_type);
}

static void att_write_text(int16 x, int16 y, const char *text) {
    pc_write_dashed_text(x, y, text, 400, int10_draw_line, int10.dash_mask, cga_line_type);
}

// ---------------------------------------------------------------------------
// "egabios" and "vgabios": 16 colours, solid lines, a colour per line type

static void ega_prepare_device() {
    // int10 is shared with cga and att, which can leave a dash mask behind, and ega_set_line_type
    // changes only the colour.
    int10_set_dash_mask(0xffff);
    pc_color_table = ega_color_table;
}

static void vga_prepare_device() {
    int10_set_dash_mask(0xffff);
    pc_color_table = vga_color_table;
}

static void ega_begin_picture() {
    pc.picture_shown = 1;
    int10_set_mode(0x10);
}

static void vga_begin_picture() {
    pc.picture_shown = 1;
    int10_set_mode(0x12);
}

// Cycling over 13 keeps the index in 0 .. 14: type -2 reads entry 0 (colour 7), and type 13
// becomes 0 and reads entry 2 (colour 2).
static void ega_set_line_type(int16 type) { int10.color = pc_color_table[cycle_line_type(type, 13) + 2]; }

static void ega_line_to(int16 x, int16 y) { bios_line_to(x, y, 350); }
static void vga_line_to(int16 x, int16 y) { bios_line_to(x, y, 480); }

// The mask is solid already, so the text needs no switch and restore; it takes the colour of the
// last line type.
static void ega_write_text(int16 x, int16 y, const char *text) { write_glyphs(x, y, text, 350, int10_draw_line); }
static void vga_write_text(int16 x, int16 y, const char *text) { write_glyphs(x, y, text, 480, int10_draw_line); }

// The rows of the terminal list.
extern constinit const output_driver att_row{
    .driver_name = "att",
    .driver_summary = "AT&T PC/6300 graphics",
    .x_extent = 640, .y_extent = 400, .char_height = 11, .char_width = 7, .tick_height = 4, .tick_width = 5,
    .prepare_device = cga_prepare_device,
    .release_device = pc_release_device,
    .end_picture = pc_end_picture,
    .begin_picture = att_begin_picture,
    .move_to = pc_move_to,
    .line_to = att_line_to,
    .set_line_type = cga_set_line_type,
    .write_text = att_write_text,
    .set_text_direction = pc_set_text_direction,
    .draw_mark = stroke_mark_solid,
};
extern constinit const output_driver cga_row{
    .driver_name = "cga",
    .driver_summary = "IBM PC/Clone with CGA graphics board",
    .x_extent = 640, .y_extent = 200, .char_height = 11, .char_width = 7, .tick_height = 4, .tick_width = 6,
    .prepare_device = cga_prepare_device,
    .release_device = pc_release_device,
    .end_picture = pc_end_picture,
    .begin_picture = cga_begin_picture,
    .move_to = pc_move_to,
    .line_to = cga_line_to,
    .set_line_type = cga_set_line_type,
    .write_text = cga_write_text,
    .set_text_direction = pc_set_text_direction,
    .draw_mark = stroke_mark_solid,
};
extern constinit const output_driver egabios_row{
    .driver_name = "egabios",
    .driver_summary = "IBM PC/Clone with EGA graphics board (BIOS)",
    .x_extent = 640, .y_extent = 350, .char_height = 11, .char_width = 7, .tick_height = 4, .tick_width = 5,
    .prepare_device = ega_prepare_device,
    .release_device = pc_release_device,
    .end_picture = pc_end_picture,
    .begin_picture = ega_begin_picture,
    .move_to = pc_move_to,
    .line_to = ega_line_to,
    .set_line_type = ega_set_line_type,
    .write_text = ega_write_text,
    .set_text_direction = pc_set_text_direction,
};
extern constinit const output_driver vgabios_row{
    .driver_name = "vgabios",
    .driver_summary = "IBM PC/Clone with VGA graphics board (BIOS)",
    .x_extent = 640, .y_extent = 480, .char_height = 11, .char_width = 7, .tick_height = 5, .tick_width = 5,
    .prepare_device = vga_prepare_device,
    .release_device = pc_release_device,
    .end_picture = pc_end_picture,
    .begin_picture = vga_begin_picture,
    .move_to = pc_move_to,
    .line_to = vga_line_to,
    .set_line_type = ega_set_line_type,
    .write_text = vga_write_text,
    .set_text_direction = pc_set_text_direction,
};
