// Logical lines of a stream: joining, line ends, the length limit and the
// line count the error messages print.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "input/readline.h"
#include "expr/scanner.h"

namespace {

// What reading a whole stream gives: its logical lines, or "<too long>"
// where one was refused, and the physical line count after each.
struct reading {
    std::vector<std::string> lines;
    std::vector<int> counts;
    std::string errors;
};

reading read_all(const std::string &text) {
    reading r;
    FILE *f = tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    int16 saved_interactive = interactive_input;
    const char *saved_name = current_load_file_name;
    interactive_input = 0;
    current_load_file_name = nullptr;
    input_line_number = 0;
    testing::internal::CaptureStderr();
    for (;;) {
        try {
            if (!read_stream_logical_line(f)) break;
            r.lines.push_back(command_line);
        } catch (const command_abort &) {
            r.lines.push_back("<too long>");
        }
        r.counts.push_back(input_line_number);
    }
    r.errors = testing::internal::GetCapturedStderr();
    interactive_input = saved_interactive;
    current_load_file_name = saved_name;
    std::fclose(f);
    return r;
}

using lines = std::vector<std::string>;
using counts = std::vector<int>;

TEST(StreamLines, JoiningAndLineEnds) {
    struct {
        std::string text;
        lines want;
        counts numbers;
    } cases[] = {
        {"print 1\nprint 2\n", {"print 1", "print 2"}, {1, 2}},
        {"\n\nx\n", {"", "", "x"}, {1, 2, 3}},
        {"last", {"last"}, {1}},                                  // no newline at the end
        {"print 1+\\\n2\n", {"print 1+2"}, {2}},
        {"a\\\n\\\nb\n", {"ab"}, {3}},
        {"a \\\n", {"a "}, {1}},                                   // joined up to the end
        {"a\\", {"a"}, {1}},
        {"\\\n", {}, {}},
        {"a\r\nb\r\n", {"a", "b"}, {1, 2}},                        // made on DOS
        {"1+\\\r\n2\r\n", {"1+2"}, {2}},
        {"a\rb\r\r\n", {"a\rb\r"}, {1}},                           // only the CR before the newline goes
        {"a\\b\n", {"a\\b"}, {1}},
    };
    for (const auto &c : cases) {
        reading r = read_all(c.text);
        EXPECT_EQ(r.lines, c.want) << testing::PrintToString(c.text);
        EXPECT_EQ(r.counts, c.numbers) << testing::PrintToString(c.text);
    }
}

// A line holds 1023 characters, its newline counted among them.
TEST(StreamLines, LengthLimit) {
    const std::string fits(1022, 'x'), full(1023, 'x');
    struct {
        std::string text;
        lines want;
        counts numbers;
    } cases[] = {
        {fits + "\nnext\n", {fits, "next"}, {1, 2}},
        {fits + "\r\nnext\n", {fits, "next"}, {1, 2}},
        {fits, {fits}, {1}},
        {full + "\nnext\n", {"<too long>", "next"}, {1, 2}},
        {full, {"<too long>"}, {1}},
        // the rest of a line too long is not a command of its own
        {"print 5" + std::string(2000, ' ') + "print 999\nprint 6\n", {"<too long>", "print 6"}, {1, 2}},
        {std::string(600, 'x') + "\\\n" + std::string(600, 'y') + "\\\nprint 7\n", {"<too long>", "print 7"}, {2, 3}},
        {std::string(600, 'x') + "\\\n" + std::string(422, 'y') + "\n", {std::string(600, 'x') + std::string(422, 'y')}, {2}},
    };
    for (const auto &c : cases) {
        reading r = read_all(c.text);
        EXPECT_EQ(r.lines, c.want) << c.text.size();
        EXPECT_EQ(r.counts, c.numbers) << c.text.size();
    }
    EXPECT_EQ(read_all(full + "\n").errors, "         line 1: Input line too long\n\n");
}

}  // namespace
