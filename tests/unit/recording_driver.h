// A driver row that records every call made to it, installed in place of
// row 0 of the driver table for the tests of the 2-D picture. Also resets the
// settings and the picture around each test, helps build curves by hand and
// draws lists the test owns as the plot commands' frames hand them on.
#pragma once
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "base/plot_records.h"
#include "commands/plot2d.h"
#include "render/graph3d.h"
#include "render/graphics.h"
#include "settings/settings.h"
#include "term/term.h"

// A frame that holds a list the test owns while it is drawn: the list goes
// back to the test however the drawing ends.
struct lent_frame {
    plot_frame frame;
    lent_frame(plot_curve *curves, plot_surface *surfaces, int count) {
        frame.curves.reset(curves);
        frame.surfaces.reset(surfaces);
        frame.count = count;
    }
    ~lent_frame() {
        (void)frame.curves.release();
        (void)frame.surfaces.release();
    }
};

// do_plot of the first count curves of the list over the given view ranges;
// returns the picture drawn.
inline picture_2d draw_2d(plot_curve *list, int count, double x_lo, double x_hi, double y_lo, double y_hi,
                    autoscaled_axes autoscaled = {}) {
    lent_frame lent(list, nullptr, count);
    lent.frame.x_lo = x_lo;
    lent.frame.x_hi = x_hi;
    lent.frame.y_lo = y_lo;
    lent.frame.y_hi = y_hi;
    lent.frame.x_autoscale_now = autoscaled.x;
    lent.frame.y_autoscale_now = autoscaled.y;
    return do_plot(lent.frame);
}

// do_3dplot of the first count surfaces of the list in the given box;
// returns the picture drawn.
inline picture_3d draw_3d(plot_surface *list, int count, double x_lo, double x_hi, double y_lo, double y_hi,
                    double z_lo, double z_hi) {
    lent_frame lent(nullptr, list, count);
    lent.frame.x_lo = x_lo;
    lent.frame.x_hi = x_hi;
    lent.frame.y_lo = y_lo;
    lent.frame.y_hi = y_hi;
    lent.frame.z_lo = z_lo;
    lent.frame.z_hi = z_hi;
    return do_3dplot(lent.frame);
}

namespace recording {

inline std::vector<std::string> calls;
inline bool can_rotate = false;
inline bool can_align = false;
inline int16 scales = 0;

inline void log(const std::string &s) { calls.push_back(s); }
inline std::string xy(int16 x, int16 y) { return std::to_string(x) + " " + std::to_string(y); }

inline void prepare() { log("prepare"); }
inline void release() { log("release"); }
inline void end() { log("end"); }
inline void begin() { log("begin"); }
inline int16 scale(double, double) {
    log("scale");
    return scales;
}
inline void move(int16 x, int16 y) { log("move " + xy(x, y)); }
inline void line(int16 x, int16 y) { log("line " + xy(x, y)); }
inline void type(int16 t) { log("type " + std::to_string(t)); }
inline void text(int16 x, int16 y, const char *s) { log("text " + xy(x, y) + " " + s); }
inline int16 direction(int16 d) {
    log("dir " + std::to_string(d));
    return d == 0 || can_rotate;
}
inline int16 alignment(int16 m) {
    log("align " + std::to_string(m));
    return can_align;
}
inline void mark(int16 x, int16 y, int16 m) { log("mark " + xy(x, y) + " " + std::to_string(m)); }
inline void arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) {
    log("arrow " + xy(x1, y1) + " " + xy(x2, y2) + " " + std::to_string(head));
}

// 100 x 50 units; char height 4, width 2, tic height 2, width 3: a plain
// picture has the area [16:93] x [7:47].
inline output_driver row() {
    return {"recorder", "records calls", 100, 50, 4, 2, 2, 3, no_options, prepare, release, end, scale, begin,
            move, line, type, text, direction, alignment, mark, arrow};
}

// Only the calls from the given one on (for instance from "begin").
inline std::vector<std::string> calls_from(const std::string &first) {
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == first) return {calls.begin() + static_cast<long>(i), calls.end()};
    return {};
}
// Only the calls that start with the given word.
inline std::vector<std::string> calls_of(const std::string &word) {
    std::vector<std::string> r;
    for (const std::string &c : calls)
        if (c.rfind(word + " ", 0) == 0) r.push_back(c);
    return r;
}

}  // namespace recording

// Installs the recorder as the current row with the settings at their
// initial values; puts everything back afterwards.
struct RecordingTest : ::testing::Test {
    output_driver saved_row{};
    int16 saved_driver = 0, saved_ready = 0;
    FILE *saved_output = nullptr;
    std::vector<curve_list_owner> curves;
    picture_2d pic;   // the picture the styles and tics draw into, or the one drawn last

    void SetUp() override {
        reset_settings_to_initial();
        saved_row = output_driver_table[0];
        saved_driver = current_driver;
        saved_ready = driver_ready;
        saved_output = output_file;
        output_file = std::tmpfile();
        output_driver_table[0] = recording::row();
        current_driver = 0;
        driver_ready = 0;
        recording::calls.clear();
        recording::can_rotate = recording::can_align = false;
        recording::scales = 0;
    }
    void TearDown() override {
        std::fclose(output_file);
        output_file = saved_output;
        output_driver_table[0] = saved_row;
        current_driver = saved_driver;
        driver_ready = saved_ready;
        reset_settings_to_initial();
    }

    // A curve of the given points (x, y, status), owned by the test.
    plot_curve *curve(std::initializer_list<plot_point> points, int16 style = 0, int16 type = FUNC) {
        curve_list_owner c(curve_alloc(static_cast<point_count>(points.size())));
        point_count n = 0;
        for (const plot_point &p : points) c->points[n++] = p;
        c->current_points = n;
        c->plot_style = style;
        c->plot_type = type;
        curves.push_back(std::move(c));
        return curves.back().get();
    }
    // The view and plot area of a picture without drawing one.
    void set_view(double x0, double x1, double y0, double y1) {
        pic.x_min = x0;
        pic.x_max = x1;
        pic.y_min = y0;
        pic.y_max = y1;
        pic.area_left = 16;
        pic.area_right = 93;
        pic.area_bottom = 7;
        pic.area_top = 47;
        pic.x_device_per_unit = (pic.area_right - pic.area_left) / (pic.x_max - pic.x_min);
        pic.y_device_per_unit = (pic.area_top - pic.area_bottom) / (pic.y_max - pic.y_min);
    }
};

inline plot_point in(double x, double y) { return {in_range, x, y, -1.0, 0, 0}; }
inline plot_point out(double x, double y) { return {out_of_range, x, y, -1.0, 0, 0}; }
inline plot_point undef() { return {undefined_point, 0, 0, -1.0, 0, 0}; }
