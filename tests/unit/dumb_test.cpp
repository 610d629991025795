// The dumb terminal: cell priorities, the cells of lines, text placement,
// marks, arrows, the page layout and the size options.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "expr/scanner.h"
#include "base/memory.h"
#include "term/dumb.h"
#include "term/term.h"

namespace {

using page_rows = std::vector<std::string>;

// A dumb canvas of 10 x 5 cells in border mode, with output_file caught in
// memory.
struct DumbTest : ::testing::Test {
    char *buffer = nullptr;
    std::size_t length = 0;
    std::size_t page_start = 0;
    FILE *saved_output = nullptr;

    void open_canvas(int16 width, int16 height) {
        dumb.width = width;
        dumb.height = height;
        driver_row("dumb").prepare_device();
        driver_row("dumb").begin_picture();
    }
    void SetUp() override {
        saved_output = output_file;
        output_file = open_memstream(&buffer, &length);
        open_canvas(10, 5);
        driver_row("dumb").set_line_type(-2);
    }
    void TearDown() override {
        driver_row("dumb").release_device();
        std::fclose(output_file);
        std::free(buffer);
        output_file = saved_output;
        dumb.width = 79;
        dumb.height = 24;
        output_driver_table[2].x_extent = 79;
        output_driver_table[2].y_extent = 24;
        driver_options_text.clear();
        driver_saved_options.reset();
    }
    // The text of the next page printed.
    std::string page() {
        driver_row("dumb").end_picture();
        std::string text(buffer + page_start, length - page_start);
        page_start = length;
        return text;
    }
    // The page's rows as printed, top first, without the form feed.
    page_rows rows() {
        std::string text = page();
        EXPECT_EQ(text.substr(0, 1), "\f");
        page_rows out;
        std::size_t start = 1;
        for (;;) {
            std::size_t end = text.find('\n', start);
            out.push_back(text.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos) return out;
            start = end + 1;
        }
    }
    void line(int x0, int y0, int x1, int y1) {
        driver_row("dumb").move_to(int16(x0), int16(y0));
        driver_row("dumb").line_to(int16(x1), int16(y1));
    }
};

TEST_F(DumbTest, PageHasFormFeedNoTrailingBlanksAndNoFinalNewline) {
    dumb_put_cell(2, 4, 'a', DUMB_TEXT);
    dumb_put_cell(9, 0, 'z', DUMB_TEXT);
    dumb_put_cell(10, 0, 'x', DUMB_TEXT);   // outside: ignored
    dumb_put_cell(0, -1, 'x', DUMB_TEXT);
    EXPECT_EQ(page(), "\f  a\n\n\n\n         z");
    // The canvas is kept and cleared for the next picture.
    driver_row("dumb").begin_picture();
    EXPECT_EQ(page(), "\f\n\n\n\n");
}

TEST_F(DumbTest, BorderLineAcrossTheBottomRow) {
    open_canvas(79, 24);
    line(0, 0, 78, 0);
    EXPECT_EQ(rows().back(), "+" + std::string(77, '-') + "+");
}

TEST_F(DumbTest, LineCellsByModeAndDirection) {
    struct {
        int16 type;
        int x0, y0, x1, y1;
        page_rows expected;
    } cases[] = {
        // Steep and flat lines round the other coordinate as
        // trunc(slope * i + 0.5), which is not symmetric in the direction.
        {-2, 0, 0, 2, 4, {"  +", "  |", " |", " |", "+"}},
        {-2, 2, 4, 0, 0, {"  +", "  |", "  |", " |", "+"}},
        {-1, 0, 0, 9, 1, {"", "", "", "     ....+", "+...."}},
        {-1, 4, 4, 4, 0, {"    +", "    :", "    :", "    :", "    +"}},
        {-2, 1, 1, 3, 3, {"", "   +", "  +", " +", ""}},
        {-1, 4, 2, 4, 2, {"", "", "    +", "", ""}},
        {0, 0, 2, 4, 2, {"", "", "*****", "", ""}},
        {13, 0, 0, 2, 2, {"", "", "  =", " =", "="}},
        // Negative types from plot items wrap into the pen characters.
        {-6, 0, 2, 2, 2, {"", "", "###", "", ""}},
        {-3, 0, 2, 2, 2, {"", "", "@@@", "", ""}},
    };
    for (const auto &c : cases) {
        driver_row("dumb").begin_picture();
        driver_row("dumb").set_line_type(c.type);
        line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(rows(), c.expected) << "type " << c.type << " from " << c.x0 << "," << c.y0;
    }
}

TEST_F(DumbTest, HigherPriorityWinsWhateverTheOrder) {
    driver_row("dumb").set_line_type(-1);   // axes
    line(0, 1, 9, 1);
    line(0, 3, 9, 3);
    driver_row("dumb").set_line_type(-2);   // border over the axis at y 3, under it nowhere
    line(0, 3, 4, 3);
    driver_row("dumb").draw_mark(2, 1, 0);   // a mark replaces an axis character
    driver_row("dumb").set_line_type(0);
    line(0, 2, 9, 2);
    driver_row("dumb").write_text(3, 2, "ab");   // text over a curve
    driver_row("dumb").set_line_type(1);
    line(0, 2, 9, 2);   // neither a later curve nor ...
    driver_row("dumb").set_line_type(-2);
    line(0, 2, 9, 2);   // ... the border changes the cells
    driver_row("dumb").write_text(7, 1, "xy");
    driver_row("dumb").draw_mark(7, 1, 1);   // a mark does not cover text
    EXPECT_EQ(rows(), (page_rows{"", "+---+....+", "***ab*****", "+.A....xy+", ""}));
}

TEST_F(DumbTest, TextIsShiftedLeftToFitAndCutAtTheEdge) {
    driver_row("dumb").write_text(8, 4, "abc");
    driver_row("dumb").write_text(3, 2, "abcdefghijkl");
    driver_row("dumb").write_text(2, 0, "0123456789");
    EXPECT_EQ(rows(), (page_rows{"       abc", "", "abcdefghij", "", "0123456789"}));
}

TEST_F(DumbTest, MarksAreLettersCyclingAndMinusOneIsADot) {
    open_canvas(31, 1);
    for (int16 m = 0; m <= 26; ++m) driver_row("dumb").draw_mark(m, 0, m);
    driver_row("dumb").draw_mark(27, 0, -1);
    driver_row("dumb").draw_mark(28, 0, -6);
    driver_row("dumb").draw_mark(29, 0, -27);
    driver_row("dumb").draw_mark(30, 0, -32768);
    EXPECT_EQ(page(), "\fABCDEFGHIJKLMNOPQRSTUVWXYZA.UZS");
}

TEST_F(DumbTest, ArrowIsALineOfArrowCharactersAndKeepsThePen) {
    driver_row("dumb").set_line_type(0);
    driver_row("dumb").move_to(5, 4);
    driver_row("dumb").draw_arrow(0, 0, 4, 0, 1);
    driver_row("dumb").draw_arrow(0, 2, 2, 2, 0);
    driver_row("dumb").line_to(9, 4);
    EXPECT_EQ(rows(), (page_rows{"     *****", "", ">>>", "", ">>>>>"}));
}

TEST_F(DumbTest, SizeOptions) {
    struct {
        const char *words;
        const char *options_text;
        int width, height;
    } cases[] = {
        {"", "79 24", 79, 24},
        {"; show", "79 24", 79, 24},
        {"100", "79 24", 79, 24},   // a single number is read and has no effect
        {"100 40", "100 40", 100, 40},
        {"2*10 3+1", "20 4", 20, 4},
        {"0 0", "1 1", 1, 1},   // no canvas smaller than one cell
        {"-5 2", "1 2", 1, 2},
        {"1e9 5.9", "32767 5", 32767, 5},
    };
    for (const auto &c : cases) {
        dumb.width = 79;
        dumb.height = 24;
        output_driver_table[2].x_extent = 79;
        output_driver_table[2].y_extent = 24;
        command_line = c.words;
        token_count = scan_line(command_line);
        current_token = 0;
        driver_row("dumb").parse_options();
        EXPECT_EQ(driver_options_text, c.options_text) << c.words;
        EXPECT_EQ(dumb.width, c.width) << c.words;
        EXPECT_EQ(dumb.height, c.height) << c.words;
        EXPECT_EQ(output_driver_table[2].x_extent, c.width) << c.words;
        EXPECT_EQ(output_driver_table[2].y_extent, c.height) << c.words;
    }
    // The canvas follows at the next preparation.
    command_line = "3 2";
    token_count = scan_line(command_line);
    current_token = 0;
    driver_row("dumb").parse_options();
    driver_row("dumb").prepare_device();
    driver_row("dumb").begin_picture();
    driver_row("dumb").write_text(0, 0, "abcdef");
    EXPECT_EQ(page(), "\f\nabc");
}

TEST_F(DumbTest, FailedCanvasAllocationIsReportedAndLeavesNoCanvas) {
    alloc_fail_countdown = 1;
    alloc_fail_count = 2;
    testing::internal::CaptureStderr();
    EXPECT_THROW(driver_row("dumb").prepare_device(), command_abort);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("out of memory for dumb terminal\n"), std::string::npos);
    alloc_fail_countdown = 0;
    driver_row("dumb").begin_picture();
    line(0, 0, 9, 4);
    driver_row("dumb").write_text(0, 0, "text");
    EXPECT_EQ(page(), "\f");
}

}  // namespace
