// The driver table, the stroked marks and arrows, terminal selection, the
// set terminal and set output options and the test pattern.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "settings/settings.h"
#include "expr/scanner.h"
#include "base/interrupt.h"
#include "term/dumb.h"
#include "term/term.h"

namespace {

// The shared log: one string for each recorded operation that reaches row 1, in order, as "m x y",
// "l x y", "t n", "release" or "options". The fixture empties it before a test; loops over cases
// must clear it themselves, or the calls of one case would count against the next.
std::vector<std::string> calls;

void record(const std::string &s) { calls.push_back(s); }
void rec_move(int16 x, int16 y) { record("m " + std::to_string(x) + " " + std::to_string(y)); }
void rec_line(int16 x, int16 y) { record("l " + std::to_string(x) + " " + std::to_string(y)); }
void rec_type(int16 t) { record("t " + std::to_string(t)); }
void rec_release() { record("release"); }
// Notes the call and nothing more: no token is consumed and driver_options_text is left alone, so
// a test sees that the parser was reached without needing real options.
void rec_options() { record("options"); }

// Saves and restores every piece of selection state a test may change, and
// gives row 1 recording operations so tests can see what reaches a driver.
struct TermTest : ::testing::Test {
    // A copy of the rows by value, taken before row 1 is patched. Options and scaling write into
    // the live rows, so putting the copy back also undoes changed extents.
    output_driver saved_table[DRIVER_COUNT];
    FILE *saved_output = nullptr;

    void SetUp() override {
        std::copy(std::begin(output_driver_table), std::end(output_driver_table), saved_table);
        saved_output = output_file;
        calls.clear();
        // Row 1 is "table". The stroke functions draw through the current driver's row, so making
        // this row current sends their moves and lines into the log.
        output_driver &row = output_driver_table[1];
        row.move_to = rec_move;
        row.line_to = rec_line;
        row.set_line_type = rec_type;
        row.release_device = rec_release;
        row.parse_options = rec_options;
        current_driver = 1;
        // The device starts unprepared, so a test that expects a release must set driver_ready to
        // 1 itself.
        driver_ready = 0;
        interactive_input = 0;
    }
    void TearDown() override {
        // Released while output_file is still open and before the table goes back, so that the
        // driver is not left holding a page or handed a closed stream.
        driver_row("dumb").release_device();
        // Closes a file the test opened through set output or tmpfile, but not standard output or
        // the stream that was there before; closing either would break the tests that follow.
        if (output_file != saved_output && output_file != stdout) std::fclose(output_file);
        output_file = saved_output;
        std::copy(std::begin(saved_table), std::end(saved_table), output_driver_table);
        current_driver = 0;
        driver_ready = 0;
        interactive_input = 0;
        driver_options_text.clear();
        driver_saved_options.reset();
        output_description = "STDOUT";
        // The size of the dumb page lives outside the driver table, so restoring the rows does not
        // reset it. 79 by 24 are the extents its row starts with.
        dumb.width = 79;
        dumb.height = 24;
        x_size_factor = y_size_factor = 1;
    }
    // Scans a line and puts the cursor on its token at index first.
    void scan(const char *line, int16 first) {
        // The scan runs on the global command_line, which is set first. An index of 2 steps over
        // "set terminal" or "set output"; 0 is for a line that holds nothing but driver options.
        command_line = line;
        token_count = scan_line(command_line);
        current_token = first;
    }
    // Marks and arrow barbs take their size from the current row's tic sizes, so these two numbers
    // fix the coordinates a test expects.
    void set_ticks(int16 height, int16 width) {
        output_driver_table[1].tick_height = height;
        output_driver_table[1].tick_width = width;
    }
};

using call_list = std::vector<std::string>;

// Drivers are selected by prefix. If one full name began another, typing it in full could match
// two rows, which counts as ambiguous. Equal names are prefixes of each other, so the same check
// also finds duplicates; a row is not compared with itself.
TEST_F(TermTest, TableRowsAreUniqueAndNoNameIsAPrefixOfAnother) {
    for (int i = 0; i < DRIVER_COUNT; ++i) {
        for (int j = 0; j < DRIVER_COUNT; ++j) {
            std::string other = output_driver_table[j].driver_name;
            EXPECT_TRUE(i == j || !other.starts_with(output_driver_table[i].driver_name)) << other;
        }
    }
    // A few rows' numbers in field order: extents, text, tics.
    struct {
        // The index is pinned along with the numbers, since tests select rows by number too, such
        // as current_driver = 2 for dumb.
        int row;
        const char *name;
        int numbers[6];
    } rows[] = {
        {2, "dumb", {79, 24, 1, 1, 1, 1}},
        {10, "dxf", {7200, 4800, 124, 100, 48, 72}},
        {21, "hppj", {1712, 1440, 21, 13, 10, 6}},
        {28, "pcl5", {10000, 7440, 197, 131, 106, 106}},
        {34, "tpic", {4999, 2999, 152, 73, 69, 69}},
    };
    for (const auto &r : rows) {
        const output_driver &d = output_driver_table[r.row];
        EXPECT_STREQ(d.driver_name, r.name);
        // Gathered in the order the expected numbers are written above: x before y for the
        // extents, but height before width for text and tics.
        int numbers[6] = {d.x_extent, d.y_extent, d.char_height, d.char_width, d.tick_height, d.tick_width};
        EXPECT_TRUE(std::equal(numbers, numbers + 6, r.numbers)) << r.name;
    }
    EXPECT_STREQ(output_driver_table[29].driver_summary,
                 "PostScript graphics language [mode \"fontname\" font_size]");
    EXPECT_STREQ(output_driver_table[30].driver_summary, "LaTeX picture environment with PostScript \\specials");
}

// Callers use a row's operations without testing for null, so even the row for no device needs a
// function in each of these fields.
TEST_F(TermTest, UnknownRowAcceptsEveryCallAndCannotScale) {
    const output_driver &d = saved_table[0];
    // Planted so that clearing the text can be seen; an empty string at the start would prove
    // nothing.
    driver_options_text = "old";
    d.parse_options();
    EXPECT_EQ(driver_options_text, "");
    d.prepare_device();
    d.begin_picture();
    d.move_to(1, 2);
    d.line_to(3, 4);
    d.set_line_type(-2);
    d.write_text(0, 0, "x");
    d.draw_mark(5, 5, 3);
    d.draw_arrow(0, 0, 9, 9, 1);
    d.end_picture();
    d.release_device();
    // A result of 0 means the request was refused, and the caller has to do without it; a driver
    // that can do it, such as texdraw, returns 1.
    EXPECT_EQ(d.apply_scale(2, 2), 0);
    EXPECT_EQ(d.set_text_direction(1), 0);
    EXPECT_EQ(d.set_text_alignment(1), 0);
}

// Halves are integer divisions, 5 / 2 and 4 / 2, so marks at (10, 10) reach from 8 to 12 both
// ways. Mark -1 is a dot, a line of no length. Mark 11 is exactly the calls of mark 1, the plus,
// followed by those of mark 3, the cross. The triangle of mark 4 is not symmetric: its top is 2
// above the point and its base 1 below.
TEST_F(TermTest, StrokedMarks) {
    set_ticks(4, 5);   // as on "att": half width 2, half height 2
    struct {
        int16 mark;
        call_list expected;
    } cases[] = {
        {-1, {"m 10 10", "l 10 10"}},
        {6, {"m 8 10", "l 10 8", "l 12 10", "l 10 12", "l 8 10", "m 10 10", "l 10 10"}},
        {1, {"m 8 10", "l 8 10", "l 12 10", "m 10 8", "l 10 8", "l 10 12"}},
        {2, {"m 8 8", "l 8 8", "l 12 8", "l 12 12", "l 8 12", "l 8 8", "m 10 10", "l 10 10"}},
        {3, {"m 8 8", "l 8 8", "l 12 12", "m 8 12", "l 8 12", "l 12 8"}},
        {4, {"m 10 12", "l 8 9", "l 12 9", "l 10 12", "m 10 10", "l 10 10"}},
        {11, {"m 8 10", "l 8 10", "l 12 10", "m 10 8", "l 10 8", "l 10 12", "m 8 8", "l 8 8", "l 12 12",
              "m 8 12", "l 8 12", "l 12 8"}},
    };
    for (const auto &c : cases) {
        calls.clear();
        stroke_mark(10, 10, c.mark);
        EXPECT_EQ(calls, c.expected) << "mark " << c.mark;
    }
    calls.clear();
    // The solid variant sets line type 0 and then makes the same calls as stroke_mark. It does not
    // put the earlier line type back, so a caller that needs it must set it again.
    stroke_mark_solid(10, 10, -1);
    EXPECT_EQ(calls, (call_list{"t 0", "m 10 10", "l 10 10"}));
}

// With head 0 the shaft is all there is. Otherwise the head follows as one stroke from the first
// barb through the tip to the second. An arrow of no length has no direction of its own and gets
// the barbs of one pointing down, 3 above the tip, as in the last case.
TEST_F(TermTest, StrokedArrows) {
    set_ticks(4, 5);   // barbs 4 long: 3 across and along at 45 degrees
    struct {
        int16 x1, y1, x2, y2, head;
        call_list expected;
    } cases[] = {
        {0, 0, 30, 40, 0, {"m 0 0", "l 30 40"}},
        {10, 10, 10, 10, 1, {"m 10 10", "l 10 10", "m 7 13", "l 10 10", "l 13 13"}},   // barbs above
        {10, 0, 10, 20, 1, {"m 10 0", "l 10 20", "m 13 17", "l 10 20", "l 7 17"}},     // up: below
        {10, 20, 10, 0, 1, {"m 10 20", "l 10 0", "m 7 3", "l 10 0", "l 13 3"}},
    };
    for (const auto &c : cases) {
        calls.clear();
        stroke_arrow(c.x1, c.y1, c.x2, c.y2, c.head);
        EXPECT_EQ(calls, c.expected);
    }
    set_ticks(5, 5);
    calls.clear();
    // Barbs 5 long at 45 degrees reach 3.54 each way: 100 - 3.54 = 96.46 becomes 96, and 3.54 and
    // -3.54 become 3 and -3. Rounding down would give -4 for the last.
    stroke_arrow(0, 0, 100, 0, 1);   // each coordinate truncated toward zero
    EXPECT_EQ(calls, (call_list{"m 0 0", "l 100 0", "m 96 3", "l 100 0", "l 96 -3"}));
    calls.clear();
    // The x difference here is 65535, which does not fit in int16, so the length has to be worked
    // out in a wider type. The barbs end at 32767 - 3.54, cut to 32763.
    stroke_arrow(-32768, 0, 32767, 0, 1);   // no overflow at the ends of the range
    EXPECT_EQ(calls, (call_list{"m -32768 0", "l 32767 0", "m 32763 3", "l 32767 0", "l 32763 -3"}));
}

// A result of 0 or more is the selected row, -1 means no name matches and -2 that several do. Row
// 0 is a valid choice, so success must be tested with >= 0. Case counts, and text longer than the
// name, as in "dumbx", does not match.
TEST_F(TermTest, SelectionByPrefix) {
    struct {
        const char *name;
        int16 result;
    } cases[] = {
        {"hp", -2},   {"hpg", 18}, {"t", -2},     {"d", -2},      {"du", 2},    {"dumb", 2},
        {"vga", 8},   {"dumbx", -1}, {"unknown", 0}, {"table", 1}, {"tpic", 34}, {"e", -2},
        {"eepic", 11}, {"pcl", 28}, {"pslatex", 30}, {"postscript", 29}, {"DUMB", -1},
    };
    for (const auto &c : cases) {
        // Row 5 is not the answer to any case, so a failed lookup that touched the selection would
        // show. Success clears driver_ready, because the newly chosen device has not been
        // prepared; failure leaves both values alone.
        current_driver = 5;
        driver_ready = 1;
        EXPECT_EQ(select_driver_by_name(c.name), c.result) << c.name;
        EXPECT_EQ(current_driver, c.result >= 0 ? c.result : 5) << c.name;
        EXPECT_EQ(driver_ready, c.result >= 0 ? 0 : 1) << c.name;
    }
    // The message is for interactive use and prints the full name from the table, not the prefix
    // that was typed.
    interactive_input = 1;
    testing::internal::CaptureStderr();
    select_driver_by_name("pb");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Terminal type set to 'pbm'\n");
}

// The two failures of the lookup by name, no match and several matches, become separate messages
// here, and a token that is not a name gets a third. Each ends in command_abort with the old
// driver still selected.
TEST_F(TermTest, SelectionFromTokenReportsAtTheName) {
    struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"set terminal 3", "terminal name expected"},
        {"set terminal nosuch", "unknown terminal type; type just 'set terminal' for a list"},
        {"set terminal hp", "ambiguous terminal name; type just 'set terminal' for a list"},
    };
    for (const auto &c : cases) {
        scan(c.line, 2);
        testing::internal::CaptureStderr();
        EXPECT_THROW(select_driver_from_token(2), command_abort);
        std::string err = testing::internal::GetCapturedStderr();
        // The message is searched for because the error output may hold more than the message
        // itself.
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(current_driver, 1);
    }
}

// Rows come in table order, from "unknown" to "tpic". Names are right-aligned in 17 columns and
// followed by two blanks, so the 12 letters of epson_180dpi get 5 blanks before them.
TEST_F(TermTest, ListOfTerminals) {
    testing::internal::CaptureStderr();
    list_drivers();
    std::string list = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(list.starts_with("\nAvailable terminal types:\n"
                                 "          unknown  Unknown terminal type - not a plotting device\n"
                                 "            table  Dump ASCII table of X Y [Z] values to output\n"));
    EXPECT_NE(list.find("\n     epson_180dpi  Epson LQ-style 180-dot per inch (24 pin) printers\n"),
              std::string::npos);
    EXPECT_TRUE(list.ends_with("\n             tpic  TPIC -- LaTeX picture environment with tpic \\specials\n\n"));
    // A blank line and the heading, 35 rows, and the blank line at the end. Adding a driver
    // changes the middle number.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2 + 35 + 1);
}

// driver_ready starts at 1 so that an unwanted release would show, both in the flag and in the
// log. The list goes below the prompt, so prompt_line_visible must drop to 0.
TEST_F(TermTest, SetTerminalAloneListsAndChangesNothing) {
    driver_ready = 1;
    prompt_line_visible = 1;
    scan("set terminal", 2);
    testing::internal::CaptureStderr();
    set_terminal_option();
    EXPECT_TRUE(testing::internal::GetCapturedStderr().starts_with("\nAvailable terminal types:\n"));
    EXPECT_EQ(prompt_line_visible, 0);
    EXPECT_EQ(current_driver, 1);
    EXPECT_EQ(driver_ready, 1);
    EXPECT_TRUE(calls.empty());
}

// The order matters: the old device is released through its own row before the selection moves,
// and the options are then parsed by the new row.
TEST_F(TermTest, SetTerminalReleasesSelectsAndParsesOptions) {
    driver_ready = 1;
    interactive_input = 1;
    scan("set terminal du 30 10; show", 2);
    testing::internal::CaptureStderr();
    set_terminal_option();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Terminal type set to 'dumb'\nOptions are '30 10'\n");
    // There is no "options" entry, because the text "30 10" went to dumb's own parser and not to
    // the recorder of row 1.
    EXPECT_EQ(calls, call_list{"release"});
    EXPECT_EQ(current_driver, 2);
    EXPECT_EQ(driver_ready, 0);
    EXPECT_EQ(output_driver_table[2].x_extent, 30);
    // Parsing stops at the semicolon and leaves it as the current token, so that the next command
    // on the line can still run.
    EXPECT_TRUE(token_equals(current_token, ";"));

    // The unprepared device is not released; "unknown" parses no options,
    // and dumb's options text goes with dumb.
    current_driver = 1;
    scan("set terminal unknown", 2);
    testing::internal::CaptureStderr();
    set_terminal_option();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Terminal type set to 'unknown'\n");
    EXPECT_EQ(driver_options_text, "");
    EXPECT_EQ(calls, call_list{"release"});
    // The line has three tokens, so 3 is the position just past its end: the name was consumed.
    EXPECT_EQ(current_token, 3);

    interactive_input = 0;
    scan("set terminal table", 2);
    testing::internal::CaptureStderr();
    set_terminal_option();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // One release in total: the current row was "unknown" and not prepared when "table" was
    // chosen. The new entry is row 1's parser being called.
    EXPECT_EQ(calls, (call_list{"release", "options"}));
}

// The release comes before the name is looked up, so a wrong name costs the prepared state. The
// old driver stays selected and has to be prepared again before it draws.
TEST_F(TermTest, FailedSelectionLeavesTheDeviceReleased) {
    driver_ready = 1;
    scan("set terminal nosuch", 2);
    testing::internal::CaptureStderr();
    EXPECT_THROW(set_terminal_option(), command_abort);
    // Ends the capture, which must happen before another can start; the text itself is not needed
    // here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, call_list{"release"});
    EXPECT_EQ(driver_ready, 0);
    EXPECT_EQ(current_driver, 1);
}

// A scratch directory as the working folder.
struct OutputTest : TermTest {
    std::string dir;
    char old_cwd[4096] = {};
    void SetUp() override {
        TermTest::SetUp();
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/term_test_XXXXXX";
        dir = mkdtemp(pattern);
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        // The base class goes first because it closes the output file, which lies in the directory
        // about to be removed.
        TermTest::TearDown();
        // Leaves the scratch directory before deleting it; otherwise the next test's getcwd would
        // fail in a folder that no longer exists.
        ASSERT_EQ(chdir(old_cwd), 0);
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Reads what has reached the disk, so text still in a stream's buffer does not show. A missing
    // file gives an empty string.
    static std::string contents(const std::string &name) {
        std::ifstream in(name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(OutputTest, SetOutputOpensClosesAndGoesBackToStandardOutput) {
    driver_ready = 1;
    scan("set output 'first.txt'", 2);
    set_output_option();
    EXPECT_EQ(calls, call_list{"release"});
    EXPECT_EQ(driver_ready, 0);
    EXPECT_NE(output_file, stdout);
    // The description keeps the quotes around a file name, which tells it apart from the bare
    // STDOUT.
    EXPECT_EQ(output_description, "'first.txt'");
    EXPECT_EQ(current_token, 3);
    std::fputs("one", output_file);

    scan("set output 'second.txt'", 2);
    set_output_option();
    EXPECT_EQ(contents("first.txt"), "one");   // closed, so written out
    EXPECT_TRUE(calls.size() == 1);            // not prepared: nothing released
    std::fputs("two", output_file);

    // Set again because the first set output cleared it; without this the return to standard
    // output would have nothing to release, and the log would keep its single entry.
    driver_ready = 1;
    scan("set output", 2);
    set_output_option();
    EXPECT_EQ(output_file, stdout);
    EXPECT_EQ(output_description, "STDOUT");
    EXPECT_EQ(driver_ready, 0);
    EXPECT_EQ(contents("second.txt"), "two");
    EXPECT_EQ(calls, (call_list{"release", "release"}));
}

TEST_F(OutputTest, LongNamesAreUsedWhole) {
    std::string name(60, 'n');
    std::string line = "set output '" + name + "'";
    scan(line.c_str(), 2);
    set_output_option();
    EXPECT_EQ(output_description, "'" + name + "'");
    EXPECT_EQ(access(name.c_str(), F_OK), 0);
    // A name cut short on the way to opening would have created a file under its first 50 letters,
    // or fewer than 60 at least.
    EXPECT_NE(access(name.substr(0, 50).c_str(), F_OK), 0);
}

TEST_F(OutputTest, ErrorsKeepTheOldOutput) {
    scan("set output 'kept.txt'", 2);
    set_output_option();
    FILE *kept = output_file;
    // Kept in a variable of its own because the table below holds a bare pointer into it. 300
    // characters exceed the 255 that common file systems allow for one name, so the system's own
    // error text is expected.
    const std::string too_long = "set output '" + std::string(300, 'n') + "'";
    struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"set output kept.txt", "expecting filename"},
        {"set output 'no/such/dir'", "cannot open file; output not changed"},
        {too_long.c_str(), "(File name too long)"},
    };
    for (const auto &c : cases) {
        // Set for each case, since the failed command before it left the flag at 0.
        driver_ready = 1;
        scan(c.line, 2);
        testing::internal::CaptureStderr();
        EXPECT_THROW(set_output_option(), command_abort);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(output_file, kept);
        EXPECT_EQ(output_description, "'kept.txt'");
        EXPECT_EQ(driver_ready, 0);   // released before the name was read
    }
}

// The first text may still sit in the buffer when the stream is reopened. It has to reach the
// file, and the reopening must not empty the file, or "first page" would be lost.
TEST_F(OutputTest, BinaryReopenKeepsWhatWasWritten) {
    scan("set output 'page.bin'", 2);
    set_output_option();
    std::fputs("first page", output_file);
    FILE *before = output_file;
    reopen_output_binary();
    // The same FILE pointer stays in use, so code that already holds it can go on writing.
    EXPECT_EQ(output_file, before);
    std::fputs(", second", output_file);
    scan("set output", 2);
    set_output_option();
    EXPECT_EQ(contents("page.bin"), "first page, second");
    reopen_output_binary();
    EXPECT_EQ(output_file, stdout);
}

// The test pattern on the dumb terminal, caught in memory.
struct PatternTest : TermTest {
    // Runs the whole path: the text is parsed as dumb's options, which set the page size, then the
    // pattern is drawn at the given scale and the written page is returned.
    std::string draw(const char *size, float x_factor, float y_factor) {
        scan(size, 0);
        current_driver = 2;
        driver_ready = 0;
        driver_row("dumb").parse_options();
        x_size_factor = x_factor;
        y_size_factor = y_factor;
        char *buffer = nullptr;
        std::size_t length = 0;
        output_file = open_memstream(&buffer, &length);
        draw_test_pattern();
        // open_memstream may move the buffer while it grows. Pointer and length can be relied on
        // after the close, so the page is copied after it; the memory is then ours to free.
        std::fclose(output_file);
        // Put back at once, so that TearDown does not close the memory stream a second time.
        output_file = saved_output;
        std::string page(buffer, length);
        std::free(buffer);
        return page;
    }
};

// A page is a form feed and its rows with newlines between them, none after the last. Later output
// overwrites earlier cells, which is why texts cut through borders and axes. At half size the
// picture is 39 columns wide and 13 rows are used, so 11 empty rows come first.
TEST_F(PatternTest, PagesAtSeveralSizes) {
    EXPECT_EQ(draw("30 10", 1, 1),
              "\fright justified------1-------+\n"
              "|              :     0 +..+ .|\n"
              "|    Terminal Test   1 **** A|\n"
              "|     >> >     :     2 #### B|\n"
              "|....12345678901234567890$$.C|\n"
              "|      >>      :     4 %%%% D|\n"
              "| Can't rotate text  5 @@@@ E|\n"
              "| >>>>>>>>>>>  ++test tics& F|\n"
              "|     >>>      : +           |\n"
              "+---->->->-------------------+");
    EXPECT_EQ(driver_ready, 1);
    // Half the size of the page: the texts above the picture still show.
    EXPECT_EQ(draw("79 24", 0.5, 0.5),
              "\f\n\n\n\n\n\n\n\n\n\n\n"
              "                   left justified\n"
              "+------------centre+d text----1-------+\n"
              "|   right justified:          0 +..+ .|\n"
              "|    Terminal Test :          1 **** A|\n"
              "|      > > >       :          2 #### B|\n"
              "|       >> >       :          3 $$$$ C|\n"
              "|........12345678901234567890+4.%%%%.D|\n"
              "|        >>        :          5 @@@@ E|\n"
              "| Can't rotate text:          6 &&&& F|\n"
              "|   >>>>>>>>>>>    :          7 ==== G|\n"
              "|       >>>        ++test tics8 **** H|\n"
              "|      > > >       : +                |\n"
              "+----->-->-->-------------------------+");
}

TEST_F(PatternTest, PicturesSmallerThanATextLineEnd) {
    // No line-type rows fit; the loop must not run away.
    std::string page = draw("79 24", 0, 0);
    // 23 newlines are the 24 rows of a full page: it is still written when the picture has no
    // size.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 23);
    EXPECT_EQ(page.find("-1"), std::string::npos);
    page = draw("79 24", -1, -1);
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 23);
    EXPECT_EQ(draw("1 1", 1, 1), "\f1");
    EXPECT_EQ(draw("12 5", 1, 1),
              "\f+--1>------+\n"
              "|  0>+:.+ .|\n"
              "Terminal Tes\n"
              ">>>>>>>>>  |\n"
              "Can't rotate");
}

// The interrupt is pending before drawing starts, and the throwing action stands in for the normal
// handling. A page 30 rows high leaves room for line types, so their loop runs and notices it.
TEST_F(PatternTest, CtrlCIsSeenWhileTheLineTypesAreDrawn) {
    interrupt_pending = 1;
    interrupt_action = [] { throw command_abort(); };
    scan("20 30", 0);
    current_driver = 2;
    driver_row("dumb").parse_options();
    output_file = std::tmpfile();
    EXPECT_THROW(draw_test_pattern(), command_abort);
    // The position is still 0 because dumb collects its page in memory and had not written it yet.
    EXPECT_EQ(std::ftell(output_file), 0);   // abandoned before the page
    interrupt_action = nullptr;
}

}  // namespace
