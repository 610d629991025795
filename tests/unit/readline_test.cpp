// The line editor and the keyboard's logical lines, with the keys coming
// from a pipe (raw mode does nothing there) and the echo captured.
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include "input/console.h"
#include "input/readline.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "base/interrupt.h"

namespace {

const std::string ESC = "\033";
std::string ctrl(char c) { return std::string(1, static_cast<char>(ctrl_key(c))); }

// Feeds keys to the editor through a pipe whose writing end is closed, so
// the editor sees the end of its input after the keys.
class KeyboardTest : public testing::Test {
protected:
    void feed(const std::string &keys) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        close(fds[1]);
        if (reader >= 0) close(reader);
        reader = fds[0];
        console_input_fd = reader;
    }
    // Runs the editor on the keys; the typed line, or a marker for the
    // other endings.
    std::string edit(const std::string &keys, std::string *echo = nullptr) {
        feed(keys);
        std::string line;
        testing::internal::CaptureStderr();
        edit_status status = edit_line("P> ", line);
        std::string shown = testing::internal::GetCapturedStderr();
        if (echo) *echo = shown;
        if (status == edit_status::control_d) return "<^D>";
        if (status == edit_status::closed) return "<closed>";
        return line;
    }
    void TearDown() override {
        if (reader >= 0) close(reader);
        console_input_fd = STDIN_FILENO;
    }
    int reader = -1;
};

TEST_F(KeyboardTest, EditingKeys) {
    struct {
        std::string keys, line;
    } cases[] = {
        {"plot x\r", "plot x"},
        {"plot x\n", "plot x"},
        {"prnt 7*6" + ctrl('A') + ctrl('F') + ctrl('F') + "i\r", "print 7*6"},
        {"abc" + ctrl('B') + ctrl('B') + "X\r", "aXbc"},
        {"abc" + ctrl('A') + ctrl('B') + "X\r", "Xabc"},
        {"abc" + ctrl('A') + ctrl('E') + ctrl('F') + "d\r", "abcd"},
        {"abc" + ctrl('A') + ctrl('D') + "\r", "bc"},
        {"abc" + ctrl('D') + "\r", "abc"},
        {"abc" + ctrl('H') + "\r", "ab"},
        {"abc\x7f\r", "ab"},
        {"abc" + ctrl('B') + "\x7f\r", "ac"},
        {"abc" + ctrl('A') + "\x7f\r", "abc"},
        {"abcd" + ctrl('B') + ctrl('B') + ctrl('K') + "\r", "ab"},
        {"junk" + ctrl('B') + ctrl('U') + "ok\r", "ok"},
        {"junk" + ESC + "ok\r", "ok"},
        {"set xrange [0:1]" + ctrl('W') + "\r", "set xrange "},
        {"a b  " + ctrl('W') + "\r", "a "},
        // ^W deletes from the word's start to the end of the line
        {"one two three" + std::string(6, ctrl_key('B')) + ctrl('W') + "\r", "one "},
        {"a\tb\x07" "c" + ctrl('L') + ctrl('R') + "\r", "abc"},
        {"x\xe9y\r", "x\xe9y"},
        // the terminal's keys
        {"ab" + ESC + "[D" + "X\r", "aXb"},
        {"ab" + ESC + "OD" + ESC + "[C" + "X\r", "abX"},
        {"ab" + ESC + "[H" + "X\r", "Xab"},
        {"ab" + ESC + "[1;5D" + "X\r", "Xab"},
        {"ab" + ctrl('A') + ESC + "[F" + "X\r", "abX"},
        {"ab" + ctrl('A') + ESC + "[1;5C" + "X\r", "abX"},
        {"ab" + ctrl('A') + ESC + "[3~" + "\r", "b"},
        {"ab" + ESC + "[2~" + ESC + "[1;5A" + ESC + "[15~" + "\r", "ab"},   // no use for these
    };
    for (const auto &c : cases) EXPECT_EQ(edit(c.keys), c.line) << testing::PrintToString(c.keys);
}

TEST_F(KeyboardTest, EndsOfInput) {
    EXPECT_EQ(edit(ctrl('D')), "<^D>");
    EXPECT_EQ(edit("x" + ctrl('H') + ctrl('D')), "<^D>");
    EXPECT_EQ(edit("half a line"), "<closed>");
}

TEST_F(KeyboardTest, LineHoldsAtMost1023Characters) {
    std::string full(MAX_LINE_LEN, 'a');
    EXPECT_EQ(edit(full + "bc\r"), full);
    EXPECT_EQ(edit(full + ctrl('A') + "b\r"), full);
    EXPECT_EQ(edit(full + ctrl('H') + "b\r"), full.substr(1) + "b");
}

TEST_F(KeyboardTest, Echo) {
    std::string echo;
    edit("ab" + ctrl('B') + "X\r", &echo);
    EXPECT_EQ(echo, "P> ab\bXb \b\b\n");   // the tail is written again after an insert
    edit("abc" + ctrl('B') + ctrl('H') + "\r", &echo);
    EXPECT_EQ(echo, "P> abc\b\bc \b\b\n");
    edit("abc" + ctrl('B') + ctrl('U') + "\r", &echo);
    EXPECT_EQ(echo, "P> abc\b\b\b   \rP> \n");
    edit("abcd" + ctrl('B') + ctrl('B') + ctrl('K') + "\r", &echo);
    EXPECT_EQ(echo, "P> abcd\b\b  \b\b\n");
    edit("ab cd" + ctrl('W') + "\r", &echo);
    EXPECT_EQ(echo, "P> ab cd\b\b  \b\b\n");
    edit("abc" + ctrl('B') + ctrl('L') + "\r", &echo);
    EXPECT_EQ(echo, "P> abc\b\nP> abc\b\n");
    edit("abc" + ctrl('A') + ctrl('E') + "\r", &echo);
    EXPECT_EQ(echo, "P> abc\b\b\babc\n");
}

// Gives the test a history of its own, in interactive input, and puts the
// program's back after.
class HistoryTest : public KeyboardTest {
protected:
    void SetUp() override {
        saved = history_newest;
        history_newest = nullptr;
        saved_interactive = interactive_input;
        interactive_input = 1;
    }
    void TearDown() override {
        while (history_entry *e = history_newest) {
            history_newest = e->older;
            free_block(e->line);
            free_block(e);
        }
        history_newest = saved;
        interactive_input = saved_interactive;
        KeyboardTest::TearDown();
    }
    history_entry *saved = nullptr;
    int16 saved_interactive = 0;
};

TEST_F(HistoryTest, Browsing) {
    const std::string up = ESC + "[A", down = ESC + "[B";
    EXPECT_EQ(edit(ctrl('P') + "x\r"), "x");   // nothing to recall yet
    history_append("print 1");
    history_append("print 2");
    history_append("print 2");   // a repeated line is an entry of its own
    EXPECT_EQ(edit(ctrl('P') + "\r"), "print 2");
    EXPECT_EQ(edit(up + up + up + "\r"), "print 1");
    EXPECT_EQ(edit(up + up + up + up + up + "\r"), "print 1");   // stays at the oldest
    EXPECT_EQ(edit(ctrl('P') + ctrl('P') + ctrl('P') + ctrl('N') + "\r"), "print 2");
    EXPECT_EQ(edit(ctrl('P') + ctrl('N') + "\r"), "");   // past the newest: an empty line
    EXPECT_EQ(edit(ctrl('P') + ctrl('N') + ctrl('N') + "\r"), "");
    EXPECT_EQ(edit("typed" + down + "\r"), "typed");   // ^N outside browsing does nothing
    EXPECT_EQ(edit(ctrl('P') + ctrl('B') + "X\r"), "print X2");
    std::string echo;
    edit("ab" + ctrl('B') + ctrl('P') + "\r", &echo);
    EXPECT_EQ(echo, "P> ab\b\b  \rP> print 2\n");
}

TEST_F(HistoryTest, EveryNonEmptyLineTypedIsKept) {
    std::string dest = "unchanged";
    feed("plot x\r");
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_with_editor(dest, 1023, "quenlow> "), edit_status::line);
    feed("\r");
    std::string empty = "unchanged";
    EXPECT_EQ(read_with_editor(empty, 1023, "quenlow> "), edit_status::line);
    feed(ctrl('D'));
    std::string after_d = "unchanged";
    EXPECT_EQ(read_with_editor(after_d, 1023, "quenlow> "), edit_status::control_d);
    feed("abcdef\r");
    std::string cut;
    read_with_editor(cut, 3, "quenlow> ");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dest, "plot x");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(after_d, "unchanged");
    EXPECT_EQ(cut, "abc");
    ASSERT_NE(history_newest, nullptr);
    EXPECT_STREQ(history_newest->line, "abcdef");
    ASSERT_NE(history_newest->older, nullptr);
    EXPECT_STREQ(history_newest->older->line, "plot x");
    EXPECT_EQ(history_newest->older->older, nullptr);
    EXPECT_EQ(history_newest->older->newer, history_newest);
}

TEST_F(HistoryTest, OutOfMemory) {
    for (long which : {1L, 2L}) {   // the entry, then its copy of the line
        alloc_fail_countdown = which;
        alloc_fail_count = 2;   // the retry fails too
        testing::internal::CaptureStderr();
        EXPECT_THROW(history_append("plot x"), command_abort);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "         out of memory for history\n\n");
        alloc_fail_countdown = 0;
        alloc_fail_count = 1;
        EXPECT_EQ(history_newest, nullptr);
    }
}

// read_logical_line at the keyboard.
class KeyboardLineTest : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        saved_line_number = input_line_number;
        input_line_number = 0;
    }
    void TearDown() override {
        input_line_number = saved_line_number;
        HistoryTest::TearDown();
    }
    // The result of read_logical_line, with the echo or the error text.
    int16 read(const std::string &keys, std::string &shown) {
        feed(keys);
        testing::internal::CaptureStderr();
        int16 r = -1;
        try {
            r = read_logical_line("quenlow> ");
        } catch (const command_abort &) {
            r = -2;
        }
        shown = testing::internal::GetCapturedStderr();
        return r;
    }
    int16 saved_line_number = 0;
};

TEST_F(KeyboardLineTest, Continuation) {
    std::string shown;
    EXPECT_EQ(read("print 1+\\\r2\r", shown), 0);
    EXPECT_EQ(command_line, "print 1+2");
    EXPECT_EQ(input_line_number, 2);
    EXPECT_EQ(shown, "quenlow> print 1+\\\n> 2\n");
    EXPECT_STREQ(history_newest->line, "2");
    EXPECT_STREQ(history_newest->older->line, "print 1+\\");
    // ^D on the continuation line leaves what was joined; on an empty
    // line it is an empty command, not the end of input
    EXPECT_EQ(read("a\\\\\r" + ctrl('D') + "\r", shown), 0);
    EXPECT_EQ(command_line, "a");
    EXPECT_EQ(read(ctrl('D'), shown), 0);
    EXPECT_EQ(command_line, "");
    EXPECT_EQ(read("", shown), 1);   // only a terminal that has gone away ends it
}

TEST_F(KeyboardLineTest, LogicalLineTooLong) {
    std::string shown;
    std::string first = "print 1" + std::string(1000, ' ') + "\\";
    EXPECT_EQ(read(first + "\r" + std::string(14, ' ') + "+1\r", shown), 0);   // 1023 in all
    EXPECT_EQ(command_line.size(), 1023u);
    EXPECT_EQ(read(first + "\r" + std::string(15, ' ') + "+1\r", shown), -2);
    EXPECT_NE(shown.find("         Input line too long\n\n"), std::string::npos) << shown;
}

TEST_F(KeyboardLineTest, CtrlCAbandonsTheLine) {
    auto saved_action = interrupt_action;
    interrupt_action = [] { throw command_abort(); };
    interrupt_pending = 1;
    std::string shown;
    EXPECT_EQ(read("print 555\r", shown), -2);
    interrupt_action = saved_action;
    EXPECT_EQ(interrupt_pending, 0);
    EXPECT_EQ(history_newest, nullptr);
}

}  // namespace
