// For the tests of file drivers: output_file caught in memory, one row of
// the driver table current, and the table, the selection and the output
// put back afterwards.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include "term/term.h"

struct DriverOutputTest : ::testing::Test {
    output_driver saved_table[DRIVER_COUNT];
    int16 saved_driver = 0, saved_ready = 0;
    FILE *saved_output = nullptr;
    char *buffer = nullptr;
    std::size_t length = 0;
    std::size_t taken = 0;
    bool started = false;

    // Makes the row current with its device prepared; what the preparation
    // wrote is discarded.
    void start(int16 row) {
        std::copy(std::begin(output_driver_table), std::end(output_driver_table), saved_table);
        saved_driver = current_driver;
        saved_ready = driver_ready;
        saved_output = output_file;
        output_file = open_memstream(&buffer, &length);
        started = true;
        current_driver = row;
        current_row().prepare_device();
        driver_ready = 1;
        written();
    }
    // Ends a picture the test left open and releases the device, so that
    // nothing pending reaches the next test.
    void TearDown() override {
        if (!started) return;
        current_row().end_picture();
        current_row().release_device();
        std::fclose(output_file);
        std::free(buffer);
        output_file = saved_output;
        std::copy(std::begin(saved_table), std::end(saved_table), output_driver_table);
        current_driver = saved_driver;
        driver_ready = saved_ready;
        driver_options_text.clear();
        driver_saved_options.reset();
    }
    // What the driver wrote since the last call.
    std::string written() {
        std::fflush(output_file);
        std::string text(buffer + taken, length - taken);
        taken = length;
        return text;
    }
    // A polyline through the points: a move to the first, lines to the rest.
    void polyline(std::initializer_list<std::pair<int, int>> points) {
        bool first = true;
        for (auto [x, y] : points) {
            if (first)
                current_row().move_to(int16(x), int16(y));
            else
                current_row().line_to(int16(x), int16(y));
            first = false;
        }
    }
};
