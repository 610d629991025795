// A 2-D data file read with the options of its first line: the first line
// is the rest of a plot item after the file name (using, thru, a format),
// the other lines are the file.
#include <cstdint>
#include <cstdio>
#include <string>
#include "command/alloc.h"
#include "command/datafile2d.h"
#include "command/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_setup_once();
    std::string input(reinterpret_cast<const char *>(data), size);
    std::size_t cut = input.find('\n');
    std::string options = cut == std::string::npos ? input : input.substr(0, cut);
    std::string body = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    if (options.size() > 1000 || options.find('\0') != std::string::npos) return 0;
    if (FILE *f = std::fopen("data.txt", "wb")) {
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
    }
    reset_settings_to_initial();
    command_line = "'data.txt' " + options;
    try {
        token_count = scan_line(command_line);
        current_token = 0;
        curve_list_owner curve(curve_alloc(100));
        read_curve_file(curve.get());
        check_curve_y_range(curve.get());
    } catch (const command_abort &) {
    }
    return 0;
}
