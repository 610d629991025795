// Runs command lines (or a parser on a scanned line) for the tests of set and
// the parsers it shares, and restores the settings around each test.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "commands/commands.h"
#include "settings/settings.h"
#include "expr/scanner.h"

struct line_result {
    bool failed = false;    // the command was abandoned with an error
    std::string errors;     // everything written to standard error
};

// Puts line into command_line and runs body on it, as in interactive use,
// catching the abandoned command.
template <class F>
line_result run_captured(const std::string &line, F body) {
    line_result r;
    command_line = line;
    interactive_input = 1;
    prompt_line_visible = 1;
    testing::internal::CaptureStderr();
    try {
        body();
    } catch (const command_abort &) {
        r.failed = true;
    }
    r.errors = testing::internal::GetCapturedStderr();
    return r;
}

inline line_result run_line(const std::string &line) {
    return run_captured(line, [] { run_command_line(); });
}

// The message of a failed line: the text after the caret line, without the
// indentation and the closing empty line.
inline std::string error_message(const line_result &r) {
    if (!r.failed) return "(no error)";
    std::string s = r.errors;
    std::size_t caret = s.find("^\n");
    if (caret != std::string::npos) s.erase(0, caret + 2);
    std::size_t first = s.find_first_not_of(' ');
    s.erase(0, first == std::string::npos ? s.size() : first);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

struct SettingsFixture : ::testing::Test {
    void SetUp() override { reset_settings_to_initial(); }
    void TearDown() override { reset_settings_to_initial(); }
};
