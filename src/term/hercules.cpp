// The Hercules and Corona screen rows: the monochrome adapter programmed
// through its ports, pixels set straight into display memory.
#include <cstdlib>
#include "expr/scanner.h"
#include "pcscreen.h"
#include "pcscreen_emu.h"
#include "term.h"

hercules_state hercules;
corona_state corona;

// The Corona page keeps its rows in 13 interleaved banks of 2048 bytes,
// 80 bytes a row.
const std::array<std::uint16_t, 325> corona_row_offset = [] {
    std::array<std::uint16_t, 325> r{};
    for (int y = 0; y < 325; ++y) r[y] = static_cast<std::uint16_t>(y % 13 * 2048 + y / 13 * 80);
    return r;
}();

// 6845 registers R0 .. R11: 80 x 25 text, and 720 x 348 graphics (45
// character clocks of 16 pixels, 87 rows of 4 scan lines).
const std::uint8_t hercules_crtc_text[12] = {0x61, 0x50, 0x52, 0x0f, 0x19, 0x06,
                                             0x19, 0x19, 0x02, 0x0d, 0x0b, 0x0c};
const std::uint8_t hercules_crtc_graphics[12] = {0x35, 0x2d, 0x2e, 0x07, 0x5b, 0x02,
                                                 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};

namespace {

constexpr std::uint16_t INDEX_PORT = 0x3b4, DATA_PORT = 0x3b5, MODE_PORT = 0x3b8, CONFIG_PORT = 0x3bf;
constexpr std::uint16_t HERCULES_PAGE_1 = 0xb800;
constexpr unsigned PAGE_BYTES = 0x8000;

void write_crtc(std::uint8_t reg, std::uint8_t value) {
    port_out(INDEX_PORT, reg);
    port_out(DATA_PORT, value);
}

void load_crtc(const std::uint8_t (&table)[12]) {
    for (std::uint8_t r = 0; r < 12; ++r) write_crtc(r, table[r]);
}

void clear_page(std::uint16_t segment) {
    for (unsigned offset = 0; offset < PAGE_BYTES; ++offset)
        pc_memory(segment, static_cast<std::uint16_t>(offset)) = 0;
}

// Coordinates are pulled onto the screen's edge.
int16 clamp(int16 v, int size) { return v < 0 ? int16(0) : v >= size ? int16(size - 1) : v; }

void clamped_line_to(int16 x, int16 y, int width, int height, pc_line_routine line) {
    x = clamp(x, width);
    y = clamp(y, height);
    line(pc.pen_x, height - 1 - pc.pen_y, x, height - 1 - y);
    pc_move_to(x, y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Hercules hardware

void hercules_enable_full_mode() { port_out(CONFIG_PORT, 3); }

// The display is off while the CRT controller is loaded.
void hercules_set_video_mode(int16 graphics) {
    if (graphics) {
        clear_page(HERCULES_PAGE_1);
        port_out(MODE_PORT, 0x82);
        load_crtc(hercules_crtc_graphics);
        port_out(MODE_PORT, 0x82 | 0x08);
    } else {
        port_out(MODE_PORT, 0x20);
        load_crtc(hercules_crtc_text);
        port_out(MODE_PORT, 0x20 | 0x08);
    }
}

// Four interleaved banks of 2000h bytes, 90 bytes a row, bit 80h leftmost.
// A pixel off the screen (text near an edge is not clamped) is left out:
// its byte would lie in another row.
void hercules_put_pixel(int x, int y) {
    if (!pc_dash_step(hercules.dash_mask) || x < 0 || y < 0 || x >= 720 || y >= 348) return;
    const auto offset = static_cast<std::uint16_t>(0x2000 * (y % 4) + 90 * (y / 4) + x / 8);
    pc_memory(HERCULES_PAGE_1, offset) |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

void hercules_draw_line(int x1, int y1, int x2, int y2) {
    pc_draw_line(x1, y1, x2, y2, hercules_put_pixel);
}

// ---------------------------------------------------------------------------
// Corona hardware

// Bit 01h leftmost; pixels off the screen are left out as on Hercules.
void corona_put_pixel(int x, int y) {
    if (!pc_dash_step(corona.dash_mask) || x < 0 || y < 0 || x >= 640 || y >= 325) return;
    const auto offset = static_cast<std::uint16_t>(corona_row_offset[y] + x / 8);
    pc_memory(corona.page_segment, offset) |= static_cast<std::uint8_t>(1 << (x % 8));
}

void corona_draw_line(int x1, int y1, int x2, int y2) {
    pc_draw_line(x1, y1, x2, y2, corona_put_pixel);
}

// Pages are 32-kilobyte units; the CRT controller's start address shows
// the page's segment.
std::uint16_t corona_select_page(int16 page) {
    corona.page_segment = static_cast<std::uint16_t>(page * 0x800);
    clear_page(corona.page_segment);
    write_crtc(12, static_cast<std::uint8_t>(corona.page_segment >> 8));
    write_crtc(13, static_cast<std::uint8_t>(corona.page_segment & 0xff));
    return corona.page_segment;
}

void corona_reset_start_address() {
    write_crtc(12, 0);
    write_crtc(13, 0);
}

void corona_graphics_mode() { port_out(MODE_PORT, 0xa8); }
void corona_text_mode() { port_out(MODE_PORT, 0x28); }

// ---------------------------------------------------------------------------
// "hercules"

static void hercules_prepare_device() { hercules_enable_full_mode(); }

static void hercules_begin_picture() {
    hercules_set_video_mode(1);
    pc.picture_shown = 1;
}

static void hercules_end_picture() {
    pc_wait_if_shown();
    hercules_set_video_mode(0);
}

static void hercules_set_line_type(int16 type) { pc_set_dash_line_type(type, hercules.line_type, hercules.dash_mask); }

static void hercules_move_to(int16 x, int16 y) { pc_move_to(clamp(x, 720), clamp(y, 348)); }

static void hercules_line_to(int16 x, int16 y) { clamped_line_to(x, y, 720, 348, hercules_draw_line); }

static void hercules_write_text(int16 x, int16 y, const char *text) {
    pc_write_dashed_text(x, y, text, 348, hercules_draw_line, hercules.dash_mask, hercules.line_type);
}

// ---------------------------------------------------------------------------
// "corona325"

// The Corona screen program publishes its page in CORSCREEN. An empty value
// counts as missing: on MS-DOS setting a variable to nothing removes it.
// Reports "must run TAMBRIX for Corona graphics" when CORSCREEN is not set.
static void corona_prepare_device() {
    const char *page = std::getenv("CORSCREEN");
    if (!page || !*page) report_error_at_token("must run TAMBRIX for Corona graphics", -1);
    corona.screen = static_cast<int16>(static_cast<unsigned char>(page[0]) - '0');
}

static void corona_begin_picture() {
    pc.picture_shown = 1;
    int10_set_mode(3);
    corona_select_page(corona.screen);
    corona_graphics_mode();
}

static void corona_end_picture() {
    pc_wait_if_shown();
    corona_reset_start_address();
    corona_text_mode();
    int10_set_mode(3);
}

static void corona_set_line_type(int16 type) { pc_set_dash_line_type(type, corona.line_type, corona.dash_mask); }

static void corona_move_to(int16 x, int16 y) { pc_move_to(clamp(x, 640), clamp(y, 325)); }

static void corona_line_to(int16 x, int16 y) { clamped_line_to(x, y, 640, 325, corona_draw_line); }

static void corona_write_text(int16 x, int16 y, const char *text) {
    pc_write_dashed_text(x, y, text, 325, corona_draw_line, corona.dash_mask, corona.line_type);
}

// The rows of the terminal list.
extern constinit const output_driver corona325_row{
    .driver_name = "corona325",
    .driver_summary = "Corona graphics ???",
    .x_extent = 640, .y_extent = 325, .char_height = 11, .char_width = 7, .tick_height = 4, .tick_width = 5,
    .prepare_device = corona_prepare_device,
    .release_device = pc_release_device,
    .end_picture = corona_end_picture,
    .begin_picture = corona_begin_picture,
    .move_to = corona_move_to,
    .line_to = corona_line_to,
    .set_line_type = corona_set_line_type,
    .write_text = corona_write_text,
    .set_text_direction = pc_set_text_direction,
    .draw_mark = stroke_mark_solid,
};
extern constinit const output_driver hercules_row{
    .driver_name = "hercules",
    .driver_summary = "IBM PC/Clone with Hercules graphics board",
    .x_extent = 720, .y_extent = 348, .char_height = 11, .char_width = 7, .tick_height = 4, .tick_width = 5,
    .prepare_device = hercules_prepare_device,
    .release_device = pc_release_device,
    .end_picture = hercules_end_picture,
    .begin_picture = hercules_begin_picture,
    .move_to = hercules_move_to,
    .line_to = hercules_line_to,
    .set_line_type = hercules_set_line_type,
    .write_text = hercules_write_text,
    .set_text_direction = pc_set_text_direction,
    .draw_mark = stroke_mark_solid,
};
