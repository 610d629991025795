// The save writers on streams that fail: nothing may pass for a saved file.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <string>
#include "command/commands.h"
#include "expr/scanner.h"

namespace {

// The message a writer reports for the file named on a save line, or
// "(no error)".
std::string report_of(void (*writer)(FILE *), FILE *stream) {
    command_line = "save \"f\"";
    token_count = scan_line(command_line);
    current_token = 1;
    interactive_input = 1;
    prompt_line_visible = 1;
    testing::internal::CaptureStderr();
    try {
        writer(stream);
    } catch (const command_abort &) {
        return testing::internal::GetCapturedStderr();
    }
    testing::internal::GetCapturedStderr();
    return "(no error)";
}

TEST(SaveTest, StreamThatCannotBeWrittenIsReported) {
    for (auto writer : {write_settings_file, write_everything_file}) {
        FILE *read_only = std::fopen("/dev/null", "r");
        ASSERT_NE(read_only, nullptr);
        std::string report = report_of(writer, read_only);
        EXPECT_NE(report.find("Cannot write save file\n"), std::string::npos) << report;
        EXPECT_NE(report.find("(Bad file descriptor)"), std::string::npos) << report;
    }
}

TEST(SaveTest, StreamThatFailedToOpenIsReported) {
    errno = ENOENT;
    std::string report = report_of(write_functions_file, nullptr);
    EXPECT_NE(report.find("Cannot open save file\n"), std::string::npos) << report;
    EXPECT_NE(report.find("(No such file or directory)"), std::string::npos) << report;
}

}  // namespace
