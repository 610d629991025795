// Runs plot command lines with the "table" terminal selected and captures
// what the table output printed and the messages, for the tests of the 2-D
// and 3-D evaluations.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "commands/commands.h"
#include "commands/plot2d.h"
#include "settings/settings.h"
#include "base/memory.h"
#include "term/term.h"
#include "set_line.h"

struct outcome {
    std::string out;   // what the table output printed
    std::string err;   // messages and warnings
    bool failed = false;
};

struct PlotFixture : ::testing::Test {
    int16 saved_driver = 0;

    void SetUp() override {
        reset_settings_to_initial();
        saved_driver = current_driver;
        for (int i = 0; i < DRIVER_COUNT; ++i)
            if (std::strcmp(output_driver_table[i].driver_name, "table") == 0) current_driver = static_cast<int16>(i);
        ASSERT_STREQ(current_row().driver_name, "table");
        replot_text.clear();
        plot_start_token = -1;
        last_plot_3d = 0;
    }
    void TearDown() override {
        current_driver = saved_driver;
        output_file = stdout;
        reset_settings_to_initial();
    }

    // The frame a plot or splot command line starts (begin: begin_2d_frame
    // or begin_3d_frame), up to its first item: the autoscale flags after
    // its brackets.
    std::unique_ptr<plot_frame> begun_frame(const std::string &line, void (*begin)(plot_frame &)) {
        command_line = line;
        token_count = scan_line(command_line);
        current_token = 1;
        auto frame = std::make_unique<plot_frame>();
        begin(*frame);
        return frame;
    }

    outcome run(const std::string &line) {
        FILE *f = std::tmpfile();
        output_file = f;
        line_result r = run_line(line);
        output_file = stdout;
        outcome o;
        o.failed = r.failed;
        o.err = r.errors;
        std::fflush(f);
        std::rewind(f);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) o.out.append(buf, n);
        std::fclose(f);
        return o;
    }

    // Runs line once for every allocation it makes through the checked
    // allocator, with that allocation and its retry failing. Each run must
    // be abandoned with a report of memory running out, or go through
    // without that allocation; the line must then run again as it did
    // before. Returns the number of allocations the line makes. Whatever an
    // abandoned run leaves allocated, LeakSanitizer reports at the end.
    int fail_each_allocation(const std::string &line) {
        const outcome before = run(line);
        EXPECT_FALSE(before.failed) << before.err;
        int k = 1;
        for (;; ++k) {
            alloc_fail_count = 2;
            alloc_fail_countdown = k;
            outcome o = run(line);
            const bool reached = alloc_fail_countdown == 0;
            alloc_fail_countdown = 0;
            alloc_fail_count = 1;
            if (!reached) break;
            free_block(checked_alloc(1, nullptr));   // uses up a failure no one asked for
            SCOPED_TRACE("allocation " + std::to_string(k) + " fails");
            if (o.failed) {
                EXPECT_NE(o.err.find("memory"), std::string::npos) << o.err;
            }
            outcome again = run(line);
            EXPECT_FALSE(again.failed) << again.err;
            EXPECT_EQ(again.out, before.out);
            if (::testing::Test::HasFailure()) break;
        }
        return k - 1;
    }

    static void use_log_axis(int16 *is_log, double *base, double *base_ln) {
        *is_log = 1;
        *base = 10;
        *base_ln = std::log(10.0);
    }
};

inline std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

// The error report of an interactive line: caret under column, then message.
inline std::string caret_error(int column, const std::string &message) {
    return "         " + std::string(column, ' ') + "^\n         " + message + "\n\n";
}
inline std::string plain_error(const std::string &message) { return "         " + message + "\n\n"; }
