// The emulated PC display hardware: video BIOS, monochrome adapter ports,
// real-mode memory, and the dump of what the display shows.
#include "pcscreen_emu.h"
#include <array>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include "sixel.h"

// Emulates in memory the two display adapters that the drawing code programs, and turns what they
// show into pixels, files or a terminal picture. BIOS calls store pixels in a buffer of their own,
// while monochrome graphics are decoded from emulated memory each time a pixel is read. Both paths
// update one shared state, the adapter on display, and the size, pixel, colour and export
// functions all depend on it. A mode must therefore be set before pixels are written or read.
bool pcscreen_tracing = false;
std::vector<std::string> pcscreen_trace;
long pcscreen_pixel_writes = 0;

namespace {

// The 8086's address space: 20 address bits.
constexpr std::uint32_t MEMORY_SIZE = 1u << 20;
std::array<std::uint8_t, MEMORY_SIZE> memory;

// Colour adapter: the BIOS video mode and its screen, one byte a pixel.
struct bios_mode {
    std::uint8_t mode;
    int width, height;
    std::uint8_t colour_bits;   // mask of the pixel value the mode keeps
};
// Exact mode numbers that give graphics; video_bios treats any number not listed here, such as 3,
// as a text mode.
constexpr bios_mode graphics_modes[] = {
    {0x06, 640, 200, 0x01},
    {0x10, 640, 350, 0x0f},
    {0x12, 640, 480, 0x0f},
    {0x40, 640, 400, 0x01},
};
// Points into the constant table above, so it never dangles. It is non-null whenever displayed is
// bios_graphics, and the size and pixel functions dereference it on that promise.
const bios_mode *bios_graphics = nullptr;   // null in a text mode
std::vector<std::uint8_t> bios_screen;

// Monochrome adapter.
std::uint8_t crtc_index = 0;
std::array<std::uint8_t, 18> crtc{};   // 6845 registers R0 .. R17
std::uint8_t mode_control = 0;
std::uint8_t configuration = 0;

// Changes only on a BIOS mode set, a write to port 3B8h or 3BFh, or power-on. Drawing alone never
// brings an adapter to the front.
pc_display displayed = pc_display::text;

constexpr int CORONA_WIDTH = 640, CORONA_HEIGHT = 325;

void trace(const char *format, unsigned a, unsigned b = 0) {
    if (!pcscreen_tracing) return;
    char line[32];
    std::snprintf(line, sizeof line, format, a, b);
    pcscreen_trace.emplace_back(line);
}

// What the monochrome adapter shows with its current mode value.
pc_display monochrome_display() {
    // Both mode bits are needed: 82h & 0Ah is 02h and stays text, while 8Ah & 0Ah is 0Ah and
    // passes. The Corona value A8h has bit 1 clear, so it can never match here.
    if ((mode_control & 0x0a) == 0x0a && (configuration & 0x01)) return pc_display::hercules_graphics;
    if (mode_control == 0xa8) return pc_display::corona_graphics;
    return pc_display::text;
}

// Runs after each write to either control port, because the result depends on both values.
// Monochrome text ends only a monochrome picture, so a BIOS picture on display survives it.
void monochrome_mode_changed() {
    pc_display now = monochrome_display();
    if (now != pc_display::text)
        displayed = now;
    else if (displayed == pc_display::hercules_graphics || displayed == pc_display::corona_graphics)
        displayed = pc_display::text;
}

// Hercules geometry from the CRT controller (graphics: 16 pixels a
// character clock, R9 + 1 interleaved banks of 2000h bytes).
int hercules_banks() { return (crtc[9] & 0x1f) + 1; }
int hercules_width() { return crtc[1] * 16; }
// With R6 = 87 and R9 = 3 there are 4 banks and 348 rows. The bank count is at least 1, so the
// divisions in pcscreen_pixel never meet zero.
int hercules_height() { return crtc[6] * hercules_banks(); }
std::uint16_t hercules_segment() {
    return (mode_control & 0x80) && (configuration & 0x02) ? 0xb800 : 0xb000;
}

// The registers are read afresh for each pixel, so a new start address takes effect without
// another mode write.
std::uint16_t corona_segment() { return static_cast<std::uint16_t>(crtc[12] << 8 | crtc[13]); }

}  // namespace

std::uint8_t &pc_memory(std::uint16_t segment, std::uint16_t offset) {
    // The mask drops the carry out of 20 bits: FFFFh:0010h gives 100000h, which becomes address 0.
    // The caller gets a reference and writes through it.
    return memory[(std::uint32_t{segment} * 16 + offset) & (MEMORY_SIZE - 1)];
}

void video_bios(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
    const std::uint8_t function = ax >> 8, al = ax & 0xff, bh = bx >> 8;
    if (function == 0x00) {
        trace("int10 %04X", ax);
        bios_graphics = nullptr;
        for (const bios_mode &m : graphics_modes)
            if (m.mode == al) bios_graphics = &m;
        // Even setting the same mode again zeroes the buffer. A text mode leaves it empty, which
        // is why pixel writes test bios_graphics before indexing.
        bios_screen.assign(bios_graphics ? std::size_t(bios_graphics->width) * bios_graphics->height : 0, 0);
        if (bios_graphics)
            displayed = pc_display::bios_graphics;
        else if (displayed == pc_display::bios_graphics)
            displayed = pc_display::text;
    } else if (function == 0x0c) {
        // Counted before the checks, so ignored pixels are included.
        ++pcscreen_pixel_writes;
        if (!bios_graphics || bh != 0 || cx >= bios_graphics->width || dx >= bios_graphics->height) return;
        // The mask keeps the low bits: colour 2 in a two-colour mode is stored as 0, colour 3 as
        // 1.
        bios_screen[std::size_t(dx) * bios_graphics->width + cx] = al & bios_graphics->colour_bits;
    }
}

void port_out(std::uint16_t port, std::uint8_t value) {
    trace("out %03X %02X", port, value);
    switch (port) {
    case 0x3b4:
        crtc_index = value;
        break;
    case 0x3b5:
        // An index of 18 or more selects no register here; without the test the write would run
        // past the array.
        if (crtc_index < crtc.size()) crtc[crtc_index] = value;
        break;
    case 0x3b8:
        mode_control = value;
        monochrome_mode_changed();
        break;
    case 0x3bf:
        configuration = value;
        monochrome_mode_changed();
        break;
    default:
        break;
    }
}

pc_display pcscreen_display() { return displayed; }

namespace {

struct screen_size {
    int width, height;
};

screen_size displayed_size() {
    switch (displayed) {
    case pc_display::bios_graphics:
        return {bios_graphics->width, bios_graphics->height};
    case pc_display::hercules_graphics:
        return {hercules_width(), hercules_height()};
    case pc_display::corona_graphics:
        return {CORONA_WIDTH, CORONA_HEIGHT};
    default:
        return {0, 0};
    }
}

}  // namespace

int pcscreen_width() { return displayed_size().width; }
int pcscreen_height() { return displayed_size().height; }

int pcscreen_pixel(int x, int y) {
    const screen_size size = displayed_size();
    // Text has size 0 x 0, so this also rejects every text coordinate.
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) return 0;
    switch (displayed) {
    case pc_display::bios_graphics:
        return bios_screen[std::size_t(y) * bios_graphics->width + x];
    case pc_display::hercules_graphics: {
        const int banks = hercules_banks();
        // With R1 = 45 and 4 banks, pixel (10, 5) is in bank 1, second row of that bank: 8192 + 90
        // + 1 = 8283, and the shift of 7 - 2 picks bit 5.
        const std::uint32_t offset = 0x2000u * (y % banks) + 2u * crtc[1] * (y / banks) + x / 8;
        return pc_memory(hercules_segment(), static_cast<std::uint16_t>(offset)) >> (7 - x % 8) & 1;
    }
    case pc_display::corona_graphics: {
        // Pixel (10, 14) gives 2048 + 80 + 1 = 2129, bit 2. The largest offset is 26575, so the
        // 16-bit cast loses nothing.
        const std::uint32_t offset = (y % 13) * 2048u + (y / 13) * 80u + x / 8;
        return pc_memory(corona_segment(), static_cast<std::uint16_t>(offset)) >> (x % 8) & 1;
    }
    default:
        return 0;
    }
}

bool pcscreen_write_pbm(std::FILE *f, bool plain) {
    if (displayed == pc_display::text) return false;
    const int width = pcscreen_width(), height = pcscreen_height();
    std::fprintf(f, "%s\n%d %d\n", plain ? "P1" : "P4", width, height);
    for (int y = 0; y < height; ++y) {
        if (plain) {
            // Plain bitmaps keep their lines within 70 characters.
            for (int x = 0; x < width; ++x) {
                std::fputc(pcscreen_pixel(x, y) ? '1' : '0', f);
                std::fputc(x % 35 == 34 || x == width - 1 ? '\n' : ' ', f);
            }
        } else {
            // Each row starts on a new byte, and missing pixels at its end stay 0: a width of 20
            // takes 3 bytes, the last with 4 padding bits.
            for (int x = 0; x < width; x += 8) {
                int byte = 0;
                for (int k = 0; k < 8; ++k)
                    if (x + k < width && pcscreen_pixel(x + k, y)) byte |= 0x80 >> k;
                std::fputc(byte, f);
            }
        }
    }
    return true;
}

bool pcscreen_shows_colours() {
    // The first test must come first, as bios_graphics may be null when another adapter or text is
    // shown.
    return displayed == pc_display::bios_graphics && bios_graphics->colour_bits == 0x0f;
}

int pcscreen_colour_count() {
    if (displayed == pc_display::text) return 0;
    return pcscreen_shows_colours() ? 16 : 2;
}

pc_rgb pcscreen_rgb(int v) {
    // The EGA and VGA default palette: black, blue, green, cyan, red,
    // magenta, brown, light grey, dark grey, then the bright eight.
    static const pc_rgb palette16[16] = {
        {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
        {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
        {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
        {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
    };
    if (pcscreen_shows_colours()) return palette16[v & 0x0f];
    return v ? pc_rgb{255, 255, 255} : pc_rgb{0, 0, 0};
}

bool pcscreen_write_ppm(std::FILE *f) {
    if (displayed == pc_display::text) return false;
    const int width = pcscreen_width(), height = pcscreen_height();
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const pc_rgb c = pcscreen_rgb(pcscreen_pixel(x, y));
            std::fputc(c.r, f);
            std::fputc(c.g, f);
            std::fputc(c.b, f);
        }
    return true;
}

namespace {

// -1 until the terminal has been asked whether it shows sixel graphics.
int sixel_terminal = -1;
bool keep_notice_given = false;

void dump_screen(const char *name) {
    std::FILE *f = std::fopen(name, "wb");
    bool written = f && (pcscreen_shows_colours() ? pcscreen_write_ppm(f) : pcscreen_write_pbm(f, false));
    // Buffered data may reach the file only at the close, so a failed close counts as a failed
    // dump.
    if (f && std::fclose(f) != 0) written = false;
    if (!written) std::fprintf(stderr, "cannot write the screen to '%s'\n", name);
}

void show_on_terminal() {
    const int width = pcscreen_width(), height = pcscreen_height();
    std::vector<std::uint8_t> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[std::size_t(y) * width + x] = static_cast<std::uint8_t>(pcscreen_pixel(x, y));
    std::vector<sixel_colour> palette;
    // Entries are added in pixel value order, so a pixel's value is its index in the palette.
    for (int v = 0; v < pcscreen_colour_count(); ++v) {
        const pc_rgb c = pcscreen_rgb(v);
        palette.push_back({c.r, c.g, c.b});
    }
    const std::string image = sixel_image(width, height, pixels, palette) + "\r\n";
    // The image bypasses stdio through write, so text still buffered has to go out first or it
    // would appear after the picture.
    std::fflush(stdout);
    std::size_t done = 0;
    while (done < image.size()) {
        // write may accept only part of the image, so the loop resumes at done; an interrupted
        // call is retried and any other error abandons the rest.
        const ssize_t n = write(STDOUT_FILENO, image.data() + done, image.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            break;
    }
}

}  // namespace

// The dump and the terminal image are independent, and both can happen for one picture. The
// terminal is queried at the first picture and the answer is kept until power-on.
void pcscreen_show_picture() {
    if (displayed == pc_display::text) return;
    const char *name = std::getenv("QUENLOW_SCREEN_DUMP");
    const bool dumping = name && *name;
    if (dumping) dump_screen(name);
    if (sixel_terminal < 0) sixel_terminal = terminal_shows_sixel();
    if (sixel_terminal) {
        // A dumped picture skips the notice without marking it given, so a later picture with no
        // dump can still bring it up.
        show_on_terminal();
    } else if (!dumping && !keep_notice_given) {
        keep_notice_given = true;
        std::fprintf(stderr,
                     "This terminal cannot show the screen picture (it needs sixel graphics);\n"
                     "set QUENLOW_SCREEN_DUMP to a file name to keep each picture there.\n");
    }
}

// Resets every piece of state in this emulation together, so the displayed adapter and
// bios_graphics stay consistent.
void pcscreen_power_on() {
    memory.fill(0);
    bios_graphics = nullptr;
    bios_screen.clear();
    crtc_index = 0;
    crtc.fill(0);
    mode_control = 0;
    configuration = 0;
    displayed = pc_display::text;
    pcscreen_tracing = false;
    pcscreen_trace.clear();
    pcscreen_pixel_writes = 0;
    sixel_terminal = -1;
    keep_notice_given = false;
}
