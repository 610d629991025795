// Any bytes as a binary matrix file: the binary test, then the surface the
// matrix reader makes of them. The first byte chooses fixed x and y ranges
// (bit 0) and logarithmic axes (bit 1); the rest is the file.
#include <cstdint>
#include <cstdio>
#include "base/plot_records.h"
#include "data/binary.h"
#include "commands/plot2d.h"
#include "settings/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_setup_once();
    if (size == 0) return 0;
    reset_settings_to_initial();
    plot_frame frame;
    frame.x_autoscale_now = frame.y_autoscale_now = frame.z_autoscale_now = (data[0] & 1) ? 0 : 1;
    if (data[0] & 2) {
        x_axis.is_log = y_axis.is_log = z_axis.is_log = 1;
        x_axis.log_base_ln = y_axis.log_base_ln = z_axis.log_base_ln = 2.302585092994046;
    }
    FILE *f = std::fopen("data.bin", "w+b");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::rewind(f);
    try {
        looks_binary(f);
        surface_list_owner surface(surface_alloc(0, 0, 0, 0));
        iso_curve *last = nullptr;
        read_binary_surface(surface.get(), f, &last, frame);
    } catch (const command_abort &) {
    }
    std::fclose(f);
    return 0;
}
