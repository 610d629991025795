// A 2-D data file read with the options of its first line: the first line
// is the rest of a plot item after the file name (using, thru, a format),
// the other lines are the file.
#include <cstdint>
#include <cstdio>
#include <string>
#include "base/plot_records.h"
#include "data/datafile2d.h"
#include "settings/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_setup_once();
    std::string options;
    if (!fuzz_split_data_input(data, size, options)) return 0;
    reset_settings_to_initial();
    command_line = "'data.txt' " + options;
    try {
        token_count = scan_line(command_line);
        current_token = 0;
        plot_frame frame;
        curve_list_owner curve(curve_alloc(100));
        read_curve_file(curve.get(), frame);
        check_curve_y_range(curve.get(), frame);
    } catch (const command_abort &) {
    }
    return 0;
}
