// A 3-D data file read with the options of its first line: the first line
// is the rest of an splot item after the file name (index, using, a
// format), optionally after a digit whose bits choose parametric mode (1),
// gridding (2), spherical mapping (4) and logarithmic axes (8); the other
// lines are the file, read set by set as splot reads it.
#include <cstdint>
#include <cstdio>
#include <string>
#include "base/plot_records.h"
#include "data/datafile3d.h"
#include "commands/plot2d.h"
#include "settings/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_setup_once();
    std::string options;
    if (!fuzz_split_data_input(data, size, options)) return 0;
    reset_settings_to_initial();
    if (!options.empty() && options[0] >= '0' && options[0] <= '9') {
        int bits = options[0] - '0';
        options.erase(0, 1);
        parametric_mode = bits & 1;
        dgrid3d_enabled = (bits & 2) ? 1 : 0;
        if (bits & 4) mapping3d_mode = MAP3D_SPHERICAL;
        if (bits & 8) {
            x_axis.is_log = y_axis.is_log = z_axis.is_log = 1;
            x_axis.log_base_ln = y_axis.log_base_ln = z_axis.log_base_ln = 2.302585092994046;
        }
    }
    plot_frame frame;   // every range autoscaled
    command_line = "'data.txt' " + options;
    try {
        token_count = scan_line(command_line);
        current_token = 0;
        surface_file file;
        surface_list_owner surfaces;
        plot_surface **link = nullptr;
        do {
            plot_surface *s = surface_alloc(0, 0, 0, 0);
            if (link)
                *link = s;
            else
                surfaces.reset(s);
            link = &s->next;
            read_surface_file(s, frame, file);
        } while (file.data_file_continues);
    } catch (const command_abort &) {
    }
    return 0;
}
