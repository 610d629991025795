// The PC screen rows: "cga", "att", "egabios" and "vgabios" through the
// video BIOS, "hercules" and "corona325" through the monochrome adapter's
// ports and display memory (all of it emulated, see pcscreen_emu.h).
//
// Each picture switches the adapter into graphics in begin_picture; its
// end_picture waits for a key when a picture was shown and goes back to
// text. Screen coordinates have y = 0 at the top: line_to and write_text
// map device y to (screen height - 1) - y.
#pragma once
#include <array>
#include <cstdint>
#include "expr/value.h"

// ---------------------------------------------------------------------------
// Shared by every PC screen row

// The state the PC screen drivers share between calls.
struct pc_state {
    int16 picture_shown = 0;      // set by begin_picture, cleared by the key wait
    int16 pen_x = 0, pen_y = 0;   // device coordinates, y up
    int16 text_direction = 0;     // 0 horizontal, 1 upwards
};
extern pc_state pc;
extern const std::uint16_t pc_dash_masks[7];   // line types -2 .. 4

// One pixel routine in screen coordinates (it applies its own dash mask and
// leaves out pixels off the screen), and a line routine built on one.
// Screen coordinates are ints: device coordinates mapped exactly, so a line
// reaching past an edge runs off that edge instead of wrapping round.
using pc_pixel_routine = void (*)(int x, int y);
using pc_line_routine = void (*)(int x1, int y1, int x2, int y2);

// The dash rule: the mask turns right by one bit per pixel offered; true
// when the bit turned out was 1 (the pixel is drawn).
bool pc_dash_step(std::uint16_t &mask);
// The line routine of every PC screen: the start pixel of a line of
// non-zero length is not offered, the end pixel is; a zero-length line
// offers its one pixel.
void pc_draw_line(int x1, int y1, int x2, int y2, pc_pixel_routine put);
// set_line_type of the rows with dash masks: line types 5 and above (and
// below -2) cycle through 0 .. 4; the result goes to line_type, its mask to
// mask.
void pc_set_dash_line_type(int16 type, int16 &line_type, std::uint16_t &mask);
// One FNT5X9 glyph at (x, y) (screen coordinates), each pixel a zero-length
// line through the given routine; direction 1 reads upwards.
void pc_draw_char(int x, int y, char c, int16 direction, pc_line_routine line);
// Text on the rows with dash masks: drawn solid, then the mask of
// line_type is restored. height is the screen's.
void pc_write_dashed_text(int16 x, int16 y, const char *text, int height, pc_line_routine line,
                          std::uint16_t &mask, int16 line_type);
// Waits for one key on the terminal (nothing when the input is not one);
// the finished picture is dumped first when a dump is asked for.
void pc_wait_key();
// The key wait of end_picture, only when a picture was shown (so the
// Ctrl-C handler's end_picture does not wait a second time).
void pc_wait_if_shown();

void pc_release_device();
int16 pc_set_text_direction(int16 direction);
void pc_move_to(int16 x, int16 y);

// ---------------------------------------------------------------------------
// Video BIOS rows

// The video BIOS calls' drawing state: dash mask and colour.
struct int10_state {
    std::uint16_t dash_mask = 0xffff;
    std::uint8_t color = 1;
};
extern int10_state int10;
extern int16 cga_line_type;   // the last line type of "cga" or "att"
extern const std::uint8_t *pc_color_table;
extern const std::uint8_t ega_color_table[15], vga_color_table[15];   // line types -2 .. 12

void int10_set_mode(int16 ax);
void int10_put_pixel(int x, int y);
void int10_set_color(std::uint8_t value);
void int10_set_dash_mask(std::uint16_t mask);
void int10_draw_line(int x1, int y1, int x2, int y2);

// ---------------------------------------------------------------------------
// Hercules and Corona rows

// The hercules driver's state between calls.
struct hercules_state {
    std::uint16_t dash_mask = 0xffff;
    int16 line_type = -2;
};
extern hercules_state hercules;

// The corona325 driver's state between calls.
struct corona_state {
    std::uint16_t dash_mask = 0xffff;
    int16 line_type = -2;
    int16 screen = 0;                 // from CORSCREEN
    std::uint16_t page_segment = 0;   // screen x 800h
};
extern corona_state corona;

extern const std::array<std::uint16_t, 325> corona_row_offset;   // byte offset of each row
extern const std::uint8_t hercules_crtc_text[12], hercules_crtc_graphics[12];

void hercules_enable_full_mode();
void hercules_set_video_mode(int16 graphics);
void hercules_put_pixel(int x, int y);
void corona_put_pixel(int x, int y);
void hercules_draw_line(int x1, int y1, int x2, int y2);
void corona_draw_line(int x1, int y1, int x2, int y2);
std::uint16_t corona_select_page(int16 page);
void corona_reset_start_address();
void corona_graphics_mode();
void corona_text_mode();
