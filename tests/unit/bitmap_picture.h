// Pictures on the printer and bitmap rows: selects a row, draws one picture
// through its operations and returns the bytes it wrote to output_file.
// Puts the driver table, the drivers' options and the bitmap state back
// after each test.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include "settings/settings.h"
#include "expr/scanner.h"
#include "set_line.h"
#include "term/bitmap.h"
#include "term/term.h"

// Bytes given as numbers, for comparing with output.
inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// A dot at (x, y) of the picture in the current line type.
inline void dot(int16 x, int16 y) {
    current_row().move_to(x, y);
    current_row().line_to(x, y);
}

struct PictureTest : ::testing::Test {
    output_driver saved_table[DRIVER_COUNT];
    FILE *saved_output = nullptr;
    std::string errors;   // standard error of the last picture

    void SetUp() override {
        std::copy(std::begin(output_driver_table), std::end(output_driver_table), saved_table);
        saved_output = output_file;
        output_file = std::tmpfile();
        reset_settings_to_initial();
        reset_drivers();
    }
    void TearDown() override {
        bitmap_free();
        std::fclose(output_file);
        output_file = saved_output;
        std::copy(std::begin(saved_table), std::end(saved_table), output_driver_table);
        current_driver = 0;
        driver_ready = 0;
        interactive_input = 0;
        driver_options_text.clear();
        driver_saved_options.reset();
        reset_settings_to_initial();
        reset_drivers();
    }
    static void reset_drivers() {
        nec.mode = 'm';
        hp500c.dpi_divisor = hplj.dpi_divisor = 4;
        hp500c.compression = 0;
        hppj.font = 1;
        pbm.font_size = 1;
        pbm.color_mode = 0;
        bitmap.line_pattern = 0xffff;
        bitmap.pattern_bit = 0;
        bitmap.last_x = bitmap.last_y = 0xffff;
        bitmap_select_font(0);
    }

    static output_driver &select(const char *name) {
        current_driver = select_driver_by_name(name);
        EXPECT_GE(current_driver, 0) << name;
        driver_ready = 0;
        return current_row();
    }
    // One picture on the current row, as the plot commands draw it; returns
    // everything written to output_file by it.
    std::string picture(const std::function<void()> &body = [] {}) {
        output_driver &row = current_row();
        make_device_ready();
        long start = std::ftell(output_file);
        row.apply_scale(x_size_factor, y_size_factor);
        row.begin_picture();
        body();
        testing::internal::CaptureStderr();
        row.end_picture();
        errors = testing::internal::GetCapturedStderr();
        return written_since(start);
    }
    std::string written_since(long start) {
        std::fflush(output_file);
        long end = std::ftell(output_file);
        std::string s(static_cast<std::size_t>(end - start), '\0');
        std::fseek(output_file, start, SEEK_SET);
        std::size_t n = std::fread(s.data(), 1, s.size(), output_file);
        s.resize(n);
        std::fseek(output_file, 0, SEEK_END);
        return s;
    }
};
