// The PC screen rows on the emulated display hardware: pixels, dash masks,
// colours, text, the ports and display memory, the key wait and the dump.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "input/console.h"
#include "expr/scanner.h"
#include "term/bitmap.h"
#include "term/pcscreen.h"
#include "term/pcscreen_emu.h"
#include "term/term.h"

namespace {

int16 row_index(const char *name) {
    for (int16 i = 0; i < DRIVER_COUNT; ++i)
        if (std::strcmp(output_driver_table[i].driver_name, name) == 0) return i;
    return -1;
}

// The lit pixels of the displayed screen.
std::set<std::pair<int, int>> lit_pixels() {
    std::set<std::pair<int, int>> r;
    for (int y = 0; y < pcscreen_height(); ++y)
        for (int x = 0; x < pcscreen_width(); ++x)
            if (pcscreen_pixel(x, y)) r.insert({x, y});
    return r;
}

// The lit pixels of one screen row from x0 to x1 as a string of '#' and '.'.
std::string screen_row(int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x <= x1; ++x) s += pcscreen_pixel(x, y) ? '#' : '.';
    return s;
}

std::vector<std::pair<int, int>> offered;
void record_pixel(int x, int y) { offered.push_back({x, y}); }
void record_line(int x1, int y1, int x2, int y2) {
    pc_draw_line(x1, y1, x2, y2, record_pixel);
}

// Every PC screen test starts from a machine just switched on, the drivers'
// state as at program start, and no terminal to read keys from.
struct PcScreenTest : ::testing::Test {
    int16 saved_driver = 0, saved_ready = 0;
    int saved_input = 0;
    int null_input = -1;

    void SetUp() override {
        saved_driver = current_driver;
        saved_ready = driver_ready;
        saved_input = console_input_fd;
        null_input = open("/dev/null", O_RDONLY);
        console_input_fd = null_input;
        pcscreen_power_on();
        pcscreen_tracing = true;
        pc.picture_shown = 0;
        pc.text_direction = 0;
        int10.dash_mask = hercules.dash_mask = corona.dash_mask = 0xffff;
        int10.color = 1;
        cga_line_type = hercules.line_type = corona.line_type = -2;
        unsetenv("QUENLOW_SCREEN_DUMP");
        unsetenv("CORSCREEN");
        offered.clear();
    }
    void TearDown() override {
        current_driver = saved_driver;
        driver_ready = saved_ready;
        console_input_fd = saved_input;
        close(null_input);
        pcscreen_power_on();
        unsetenv("QUENLOW_SCREEN_DUMP");
        unsetenv("CORSCREEN");
    }
    // Selects the row and prepares it as a picture would.
    static output_driver &use(const char *name) {
        current_driver = row_index(name);
        driver_ready = 0;
        make_device_ready();
        return current_row();
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// The line routine and the dash rule

TEST_F(PcScreenTest, LineRoutineOffersEveryPixelButTheStart) {
    struct line_case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {5, 5, 5, 5, {{5, 5}}},                                // zero length: its one pixel
        {0, 0, 4, 2, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},        // x-major, error starts at dx/2
        {4, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},        // backwards
        {0, 0, 1, 3, {{0, 1}, {1, 2}, {1, 3}}},                // y-major
        {2, 2, 0, 4, {{1, 3}, {0, 4}}},                        // diagonal, both steps negative in x
        {0, 1, -2, 1, {{-1, 1}, {-2, 1}}},                     // off the edge, not round the 16 bits
    };
    for (const line_case &c : cases) {
        offered.clear();
        record_line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(offered, c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(PcScreenTest, DashMaskTurnsRightAndRunsOnAcrossLines) {
    std::uint16_t mask = 0x0f0f;
    std::string drawn;
    for (int i = 0; i < 20; ++i) drawn += pc_dash_step(mask) ? '#' : '.';
    EXPECT_EQ(drawn, "####....####....####");
    EXPECT_EQ(mask, 0xf0f0);   // turned by 20 bits: four past a whole turn

    // On the screen: a pattern goes on from where the previous line left it.
    output_driver &cga = use("cga");
    cga.begin_picture();
    cga.set_line_type(-1);   // 0F0F
    cga.move_to(0, 100);
    cga.line_to(6, 100);     // offers x = 1 .. 6
    cga.line_to(12, 100);    // offers x = 7 .. 12
    EXPECT_EQ(screen_row(99, 0, 12), ".####....####");
}

TEST_F(PcScreenTest, CgaLineTypesPickDashMasks) {
    struct type_case {
        int16 type;
        const char *row;   // pixels 1 .. 16 of a horizontal line
    } cases[] = {
        {-2, "################"}, {-1, "####....####...."}, {0, "################"},
        {1, ".#.#.#.#.#.#.#.#"},  {2, "##..##..##..##.."}, {3, "######..######.."},
        {4, "####....####...."},  {5, "################"}, {6, ".#.#.#.#.#.#.#.#"},
        {-3, "##..##..##..##.."},   // below -2 the curve types cycle too: -3 is 2
    };
    output_driver &cga = use("cga");
    for (const type_case &c : cases) {
        cga.begin_picture();
        cga.set_line_type(c.type);
        cga.move_to(0, 50);
        cga.line_to(16, 50);
        EXPECT_EQ(screen_row(149, 1, 16), c.row) << "line type " << c.type;
    }
}

// A line or text past an edge runs off it: nothing wraps round onto the
// other side of the screen or into another row.
TEST_F(PcScreenTest, LinesAndTextPastTheEdgeRunOffIt) {
    output_driver &cga = use("cga");
    cga.begin_picture();
    cga.set_line_type(0);
    cga.move_to(-3, 100);
    cga.line_to(3, 100);
    EXPECT_EQ(lit_pixels(), (std::set<std::pair<int, int>>{{0, 99}, {1, 99}, {2, 99}, {3, 99}}));

    output_driver &herc = use("hercules");
    herc.begin_picture();
    herc.write_text(712, 100, "MM");   // the second M lies past the right edge
    herc.write_text(-10, 100, "MM");   // the first one past the left
    for (auto [x, y] : lit_pixels()) EXPECT_TRUE(x >= 713 || (x >= 0 && x < 6)) << x << "," << y;
    EXPECT_FALSE(lit_pixels().empty());
}

TEST_F(PcScreenTest, ZeroLengthLineIsOnePixelUnderTheMask) {
    output_driver &cga = use("cga");
    cga.begin_picture();
    cga.set_line_type(0);
    cga.move_to(10, 10);
    cga.line_to(10, 10);
    EXPECT_EQ(lit_pixels(), (std::set<std::pair<int, int>>{{10, 189}}));
    cga.set_line_type(1);   // AAAA: the first pixel offered is off
    cga.move_to(20, 10);
    cga.line_to(20, 10);
    EXPECT_EQ(lit_pixels().size(), 1u);
}

// ---------------------------------------------------------------------------
// The BIOS rows

TEST_F(PcScreenTest, EachBiosRowHasItsModeAndScreenHeight) {
    struct row_case {
        const char *name;
        const char *mode;
        int width, height;
    } cases[] = {
        {"cga", "int10 0006", 640, 200},
        {"att", "int10 0040", 640, 400},
        {"egabios", "int10 0010", 640, 350},
        {"vgabios", "int10 0012", 640, 480},
    };
    for (const row_case &c : cases) {
        pcscreen_power_on();
        pcscreen_tracing = true;
        output_driver &row = use(c.name);
        row.begin_picture();
        EXPECT_EQ(pcscreen_display(), pc_display::bios_graphics);
        EXPECT_EQ(pcscreen_width(), c.width);
        EXPECT_EQ(pcscreen_height(), c.height);
        row.set_line_type(0);
        row.move_to(0, 0);   // the lower left corner of the device ...
        row.line_to(0, 0);
        EXPECT_NE(pcscreen_pixel(0, c.height - 1), 0) << c.name;   // ... is the screen's last row
        row.end_picture();
        EXPECT_EQ(pcscreen_trace, (std::vector<std::string>{c.mode, "int10 0003"})) << c.name;
        EXPECT_EQ(pcscreen_display(), pc_display::text);
    }
}

TEST_F(PcScreenTest, EgaAndVgaLineTypesPickColours) {
    struct colour_case {
        int16 type;
        int colour;
    } cases[] = {{-2, 7}, {-1, 8}, {0, 2}, {1, 3}, {12, 6}, {13, 2}, {14, 3}, {-3, 11}};
    for (const char *name : {"egabios", "vgabios"}) {
        output_driver &row = use(name);
        row.begin_picture();
        for (const colour_case &c : cases) {
            row.set_line_type(c.type);
            row.move_to(c.type + 20, 100);
            row.line_to(c.type + 20, 100);
            EXPECT_EQ(pcscreen_pixel(c.type + 20, pcscreen_height() - 1 - 100), c.colour)
                << name << " line type " << c.type;
        }
    }
}

TEST_F(PcScreenTest, CgaTextIsSolidAndTheCurveMaskComesBack) {
    output_driver &cga = use("cga");
    cga.begin_picture();
    cga.set_line_type(1);   // AAAA
    cga.write_text(100, 100, "H");
    // Every pixel of the glyph is drawn: the mask was solid.
    const std::uint16_t *h = FNT5X9.data() + ('H' - 32) * 9;
    std::size_t bits = 0;
    for (int i = 0; i < 9; ++i) bits += __builtin_popcount(h[i]);
    EXPECT_EQ(lit_pixels().size(), bits);
    // The glyph's bottom row 0 lies 5 pixels below the reference point, its
    // column 0 one pixel right of it.
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(pcscreen_pixel(101 + j, 199 - 95) != 0, (h[0] >> j & 1) != 0) << j;
    EXPECT_EQ(int10.dash_mask, 0xaaaa);   // restored from the start of the pattern
}

TEST_F(PcScreenTest, GlyphsInBothDirections) {
    const std::uint16_t *a = FNT5X9.data() + ('A' - 32) * 9;
    for (int16 direction : {0, 1}) {
        offered.clear();
        pc_draw_char(100, 100, 'A', direction, record_line);
        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 5; ++j)
                if (a[i] >> j & 1)
                    expected.push_back(direction == 0 ? std::pair{100 + j + 1, 100 - i}
                                                      : std::pair{100 - i, 100 - j - 1});
        EXPECT_EQ(offered, expected) << "direction " << direction;
    }
    offered.clear();
    pc_draw_char(100, 100, 'A', 2, record_line);
    pc_draw_char(100, 100, '\x7f' + 1, 0, record_line);   // no glyph outside 32 .. 127
    EXPECT_TRUE(offered.empty());
}

TEST_F(PcScreenTest, RotatedTextReadsUpwardsSevenPixelsACharacter) {
    output_driver &vga = use("vgabios");
    vga.begin_picture();
    vga.set_line_type(-2);
    EXPECT_EQ(vga.set_text_direction(1), 1);
    vga.write_text(50, 200, "||");
    vga.set_text_direction(0);
    // "|" is a vertical bar: turned, a horizontal run on the screen, moved
    // right by 5 pixels across the direction; the second one 7 pixels higher.
    std::set<int> rows;
    for (auto [x, y] : lit_pixels()) {
        EXPECT_LE(x, 55);
        EXPECT_GE(x, 55 - 8);
        rows.insert(y);
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(*rows.rbegin() - *rows.begin(), 7);
}

TEST_F(PcScreenTest, EndPictureWithoutPictureDoesNotWait) {
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    ASSERT_EQ(write(keys[1], "k", 1), 1);
    console_input_fd = keys[0];
    output_driver &cga = use("cga");
    cga.end_picture();
    EXPECT_EQ(pcscreen_trace, (std::vector<std::string>{"int10 0003"}));
    // A shown picture does not read keys from a pipe either.
    cga.begin_picture();
    cga.end_picture();
    EXPECT_EQ(pc.picture_shown, 0);
    pollfd p = {keys[0], POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 1);   // the key is still there
    close(keys[0]);
    close(keys[1]);
}

TEST_F(PcScreenTest, KeyWaitReadsOneKeyFromATerminal) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before;
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    console_input_fd = slave;
    // Without raw mode a key would wait for its line end: the wait takes
    // the "x" alone and leaves the "y".
    ASSERT_EQ(write(master, "xy", 2), 2);
    output_driver &ega = use("egabios");
    ega.begin_picture();
    ega.end_picture();
    termios after;
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);   // the terminal's mode is given back
    termios raw = before;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    pollfd p = {slave, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    unsigned char rest[4];
    EXPECT_EQ(read(slave, rest, sizeof rest), 1);
    EXPECT_EQ(rest[0], 'y');
    close(slave);
    close(master);
}

// ---------------------------------------------------------------------------
// Hercules

TEST_F(PcScreenTest, HerculesPixelAddresses) {
    struct address_case {
        std::uint16_t x, y, offset;
        std::uint8_t bit;
    } cases[] = {
        {0, 0, 0x0000, 0x80}, {7, 1, 0x2000, 0x01}, {0, 4, 0x005a, 0x80}, {719, 347, 0x7e95, 0x01},
    };
    for (const address_case &c : cases) {
        pcscreen_power_on();
        hercules_put_pixel(c.x, c.y);
        EXPECT_EQ(pc_memory(0xb800, c.offset), c.bit) << c.x << "," << c.y;
    }
}

TEST_F(PcScreenTest, HerculesPortTrafficAndPageClear) {
    std::vector<std::string> graphics = {"out 3B8 82"}, text = {"out 3B8 20"};
    for (int r = 0; r < 12; ++r) {
        char reg[16], value[16];
        std::snprintf(reg, sizeof reg, "out 3B4 %02X", r);
        std::snprintf(value, sizeof value, "out 3B5 %02X", hercules_crtc_graphics[r]);
        graphics.insert(graphics.end(), {reg, value});
        std::snprintf(value, sizeof value, "out 3B5 %02X", hercules_crtc_text[r]);
        text.insert(text.end(), {reg, value});
    }
    graphics.push_back("out 3B8 8A");
    text.push_back("out 3B8 28");

    output_driver &herc = use("hercules");
    EXPECT_EQ(pcscreen_trace, (std::vector<std::string>{"out 3BF 03"}));
    pc_memory(0xb800, 0x7fff) = 0xff;   // left over in page 1
    pcscreen_trace.clear();
    herc.begin_picture();
    EXPECT_EQ(pcscreen_trace, graphics);
    EXPECT_EQ(pc_memory(0xb800, 0x7fff), 0);
    EXPECT_EQ(pcscreen_display(), pc_display::hercules_graphics);
    EXPECT_EQ(pcscreen_width(), 720);
    EXPECT_EQ(pcscreen_height(), 348);
    pcscreen_trace.clear();
    herc.end_picture();
    EXPECT_EQ(pcscreen_trace, text);
    EXPECT_EQ(pcscreen_display(), pc_display::text);
}

TEST_F(PcScreenTest, HerculesGraphicsNeedTheConfigurationPort) {
    // Without prepare_device the card refuses graphics: the screen stays text.
    current_driver = row_index("hercules");
    current_row().begin_picture();
    EXPECT_EQ(pcscreen_display(), pc_display::text);
}

TEST_F(PcScreenTest, HerculesClampsOntoTheEdge) {
    output_driver &herc = use("hercules");
    herc.begin_picture();
    herc.set_line_type(0);
    herc.move_to(700, -40);
    herc.line_to(800, -5);   // along the bottom edge to the lower right corner
    EXPECT_EQ(pc.pen_x, 719);
    EXPECT_EQ(pc.pen_y, 0);
    EXPECT_EQ(screen_row(347, 699, 719), ".." + std::string(19, '#'));   // the start pixel is not offered
    EXPECT_EQ(lit_pixels().size(), 19u);
    herc.move_to(-5, 400);   // top left corner
    herc.line_to(-5, 400);
    EXPECT_NE(pcscreen_pixel(0, 0), 0);
}

TEST_F(PcScreenTest, HerculesTextKeepsItsCurveMask) {
    output_driver &herc = use("hercules");
    herc.begin_picture();
    herc.set_line_type(2);   // 3333
    herc.write_text(10, 10, "-");
    EXPECT_EQ(hercules.dash_mask, 0x3333);
    EXPECT_EQ(int10.dash_mask, 0xffff);   // the BIOS rows' mask is not theirs
}

// ---------------------------------------------------------------------------
// Corona

TEST_F(PcScreenTest, CoronaNeedsCorscreen) {
    current_driver = row_index("corona325");
    driver_ready = 0;
    testing::internal::CaptureStderr();
    EXPECT_THROW(make_device_ready(), command_abort);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("must run TAMBRIX for Corona graphics"), std::string::npos) << message;
    EXPECT_EQ(driver_ready, 0);   // the next picture tries again
    setenv("CORSCREEN", "", 1);   // set to nothing: as good as missing
    testing::internal::CaptureStderr();
    EXPECT_THROW(make_device_ready(), command_abort);
    testing::internal::GetCapturedStderr();
}

TEST_F(PcScreenTest, CoronaPageFromCorscreen) {
    setenv("CORSCREEN", "2x", 1);
    output_driver &corona_row = use("corona325");
    EXPECT_EQ(corona.screen, 2);
    pc_memory(0x1000, 0x7fff) = 0xff;
    pcscreen_trace.clear();
    corona_row.begin_picture();
    EXPECT_EQ(corona.page_segment, 0x1000);
    EXPECT_EQ(pc_memory(0x1000, 0x7fff), 0);
    EXPECT_EQ(pcscreen_trace, (std::vector<std::string>{"int10 0003", "out 3B4 0C", "out 3B5 10", "out 3B4 0D",
                                                        "out 3B5 00", "out 3B8 A8"}));
    EXPECT_EQ(pcscreen_display(), pc_display::corona_graphics);
    EXPECT_EQ(pcscreen_width(), 640);
    EXPECT_EQ(pcscreen_height(), 325);

    struct address_case {
        std::uint16_t x, y, offset;
        std::uint8_t bit;
    } cases[] = {{0, 13, 80, 0x01}, {9, 1, 2049, 0x02}, {639, 324, 12 * 2048 + 24 * 80 + 79, 0x80}};
    for (const address_case &c : cases) {
        corona_put_pixel(c.x, c.y);
        EXPECT_EQ(pc_memory(0x1000, c.offset), c.bit) << c.x << "," << c.y;
        EXPECT_NE(pcscreen_pixel(c.x, c.y), 0);
    }
    corona_put_pixel(0, 325);   // below the page: not drawn
    corona_put_pixel(0, 0xffff);
    EXPECT_EQ(lit_pixels().size(), 3u);

    pcscreen_trace.clear();
    corona_row.end_picture();
    EXPECT_EQ(pcscreen_trace, (std::vector<std::string>{"out 3B4 0C", "out 3B5 00", "out 3B4 0D", "out 3B5 00",
                                                        "out 3B8 28", "int10 0003"}));
    EXPECT_EQ(pcscreen_display(), pc_display::text);
}

TEST_F(PcScreenTest, CoronaClampsAndFlipsRows) {
    setenv("CORSCREEN", "0", 1);
    output_driver &corona_row = use("corona325");
    corona_row.begin_picture();
    corona_row.set_line_type(-2);
    corona_row.move_to(-10, 1000);
    corona_row.line_to(-10, 1000);
    corona_row.move_to(639, 0);
    corona_row.line_to(639, 0);
    EXPECT_EQ(lit_pixels(), (std::set<std::pair<int, int>>{{0, 0}, {639, 324}}));
}

// ---------------------------------------------------------------------------
// What the user sees: the dump

TEST_F(PcScreenTest, DumpAtTheKeyWait) {
    char name[] = "/tmp/pcscreen_dumpXXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("QUENLOW_SCREEN_DUMP", name, 1);
    output_driver &cga = use("cga");
    cga.begin_picture();
    cga.set_line_type(-2);
    cga.move_to(0, 199);   // the top left pixel
    cga.line_to(0, 199);
    cga.move_to(9, 198);   // the second screen row, pixel 9
    cga.line_to(9, 198);
    cga.end_picture();
    std::FILE *f = std::fopen(name, "rb");
    ASSERT_TRUE(f);
    std::string bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(f);
    const std::string header = "P4\n640 200\n";
    ASSERT_EQ(bytes.size(), header.size() + 80 * 200);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_EQ(static_cast<unsigned char>(bytes[header.size()]), 0x80);
    EXPECT_EQ(static_cast<unsigned char>(bytes[header.size() + 80 + 1]), 0x40);
    // Back in text mode nothing is on the screen to dump.
    std::remove(name);
    pcscreen_show_picture();
    EXPECT_FALSE(std::fopen(name, "rb"));
}

TEST_F(PcScreenTest, PlainBitmapOfTheScreen) {
    output_driver &ega = use("egabios");
    ega.begin_picture();
    ega.set_line_type(3);
    ega.move_to(36, 349);
    ega.line_to(36, 349);
    std::FILE *f = std::tmpfile();
    ASSERT_TRUE(pcscreen_write_pbm(f, true));
    std::rewind(f);
    char line[128];
    ASSERT_TRUE(std::fgets(line, sizeof line, f));
    EXPECT_STREQ(line, "P1\n");
    ASSERT_TRUE(std::fgets(line, sizeof line, f));
    EXPECT_STREQ(line, "640 350\n");
    ASSERT_TRUE(std::fgets(line, sizeof line, f));   // pixels 0 .. 34
    std::string zeros;
    for (int i = 0; i < 35; ++i) zeros += i == 34 ? "0\n" : "0 ";
    EXPECT_EQ(line, zeros);
    ASSERT_TRUE(std::fgets(line, sizeof line, f));   // pixels 35 .. 69: 36 is lit
    EXPECT_EQ(std::string(line).substr(0, 4), "0 1 ");
    std::size_t digits = 0, ones = 0, longest = 0;
    std::rewind(f);
    for (int skip = 0; skip < 2; ++skip) std::fgets(line, sizeof line, f);
    while (std::fgets(line, sizeof line, f)) {
        longest = std::max(longest, std::strlen(line));
        for (char *c = line; *c; ++c) {
            digits += *c == '0' || *c == '1';
            ones += *c == '1';
        }
    }
    std::fclose(f);
    EXPECT_EQ(digits, 640u * 350u);
    EXPECT_EQ(ones, 1u);
    EXPECT_LE(longest, 71u);   // 70 characters and the line end
}
