// The stack of command files: what a script changes while it runs, and
// what its end or an error gives back.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "commands/script.h"
#include "expr/scanner.h"
#include "base/memory.h"

namespace {

// The rewind puts the reader at the first byte and is also what C requires between writing and
// reading on one update stream.
FILE *script_of(const std::string &text) {
    FILE *f = tmpfile();
    std::fputs(text.c_str(), f);
    std::rewind(f);
    return f;
}

// The caller's input state, set to the keyboard's for the test.
class ScriptTest : public testing::Test {
protected:
    void SetUp() override {
        saved_interactive = interactive_input;
        saved_line = input_line_number;
        saved_name = current_load_file_name;
        // These three values are the ones expect_caller_state compares. The scripts here have at
        // most three lines, so a script's own line number left behind cannot pass for 7.
        interactive_input = 1;
        input_line_number = 7;
        current_load_file_name = nullptr;
        current_token = -1;
    }
    void TearDown() override {
        // Unwinding comes first because it writes the caller's state back into the same globals.
        // Done last, it would overwrite the values restored below.
        script_stack_unwind();
        interactive_input = saved_interactive;
        input_line_number = saved_line;
        current_load_file_name = saved_name;
    }
    void expect_caller_state() {
        EXPECT_EQ(interactive_input, 1);
        EXPECT_EQ(input_line_number, 7);
        EXPECT_EQ(current_load_file_name, nullptr);
        EXPECT_EQ(script_depth(), 0);
        EXPECT_EQ(current_script_file(), nullptr);
    }
    // Runs a script and returns what it wrote on standard error.
    std::string run(FILE *file, const std::string &name) {
        testing::internal::CaptureStderr();
        try {
            load_script(file, name);
        } catch (const command_abort &) {
            // After an error the script's frame is still on the stack, and this gives the state
            // back. A script that ends normally needs no such call.
            script_stack_unwind();
        }
        return testing::internal::GetCapturedStderr();
    }
    int16 saved_interactive = 0, saved_line = 0;
    const char *saved_name = nullptr;
};

TEST_F(ScriptTest, EndGivesTheCallersStateBack) {
    // Both numbers are expected, so the line after exit in a script still runs.
    EXPECT_EQ(run(script_of("print 1\nexit\nprint 2\n"), "s"), "\t1\n\t2\n");
    expect_caller_state();
}

TEST_F(ScriptTest, ErrorsNameTheScriptAndUnwindGivesTheStateBack) {
    EXPECT_EQ(run(script_of("print 1\n\nprint 1+\n"), "s"), "\t1\n\nquenlow> print 1+\n"
                                                           "                 ^\n"
                                                           "         \"s\", line 3: invalid expression \n\n");
    expect_caller_state();
}

TEST_F(ScriptTest, OpenFailureIsReportedAtTheCallersPosition) {
    // No open is attempted here, so errno is set by hand to supply the reason shown in
    // parentheses.
    errno = ENOENT;
    EXPECT_EQ(run(nullptr, "gone"), "         Cannot open load file 'gone'\n"
                                    "         (No such file or directory)\n\n");
    expect_caller_state();
}

TEST_F(ScriptTest, NoMemoryForTheFrame) {
    alloc_fail_countdown = 1;
    alloc_fail_count = 2;   // the retry fails too
    std::string shown = run(script_of("print 1\n"), "s");
    // The counters are global, so they are put back before any check and before the next test
    // allocates.
    alloc_fail_countdown = 0;
    alloc_fail_count = 1;
    EXPECT_EQ(shown, "         not enough memory to load file\n\n");
    expect_caller_state();
}

}  // namespace
