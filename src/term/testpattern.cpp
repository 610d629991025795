// The test command: a picture that shows what the current terminal can do
// (frame, text alignments, rotation, tics, line types, marks and arrows).
#include <string>
#include "settings/settings.h"
#include "expr/scanner.h"
#include "base/interrupt.h"
#include "term.h"

namespace {

// Coordinates are worked out in long and saturated into the device range,
// so no size of surface or text can overflow them.
void move(long x, long y) { current_row().move_to(to_device(x), to_device(y)); }
void line(long x, long y) { current_row().line_to(to_device(x), to_device(y)); }
void text(long x, long y, const char *s) { current_row().write_text(to_device(x), to_device(y), s); }
void arrow(long x1, long y1, long x2, long y2, int16 head) {
    current_row().draw_arrow(to_device(x1), to_device(y1), to_device(x2), to_device(y2), head);
}

void draw_frame(long xmax, long ymax) {
    move(0, 0);
    line(xmax - 1, 0);
    line(xmax - 1, ymax - 1);
    line(0, ymax - 1);
    line(0, 0);
}

// The texts of the centre, left, centred and right, then rotated.
void draw_texts(long xm, long ym, long cw, long ch) {
    output_driver &row = current_row();
    move(xm - 10 * cw, ym + ch / 2);
    line(xm + 10 * cw, ym + ch / 2);
    line(xm + 10 * cw, ym - ch / 2);
    line(xm - 10 * cw, ym - ch / 2);
    line(xm - 10 * cw, ym + ch / 2);
    text(xm - 10 * cw, ym, "12345678901234567890");

    row.set_text_alignment(0);
    text(xm, ym + 6 * ch, "left justified");
    if (row.set_text_alignment(1))
        text(xm, ym + 5 * ch, "centre+d text");
    else
        text(xm - (13 * cw) / 2, ym + 5 * ch, "centre+d text");
    if (row.set_text_alignment(2))
        text(xm, ym + 4 * ch, "right justified");
    else
        text(xm - 15 * cw, ym + 4 * ch, "right justified");

    if (row.set_text_direction(1)) {
        if (row.set_text_alignment(1))
            text(ch, ym, "rotated ce+ntred text");
        else
            text(ch, ym - (21 * cw) / 2, "rotated ce+ntred text");
    } else {
        row.set_text_alignment(0);
        text(2 * cw, ym - 2 * ch, "Can't rotate text");
    }
    row.set_text_alignment(0);
    row.set_text_direction(0);
}

// One row per line type from the border's (labelled -1) down the right
// side, each with a sample line and, from the axes' type on, its mark.
void draw_line_types(long xmax, long ymax, long cw, long ch, long tw) {
    output_driver &row = current_row();
    const long x0 = xmax - 4 * (cw + tw);
    int16 type = -2;
    // Signed, so that a surface lower than two text lines draws no rows;
    // a zero text height would never leave the loop.
    for (long y = ymax - ch; ch > 0 && y > ch; y -= ch, ++type) {
        poll_interrupt();
        row.set_line_type(type);
        std::string label = std::to_string(type + 1);
        if (row.set_text_alignment(2))
            text(x0, y, label.c_str());
        else
            text(x0 - long(label.size()) * cw, y, label.c_str());
        move(x0 + cw, y);
        line(x0 + 4 * cw, y);
        if (type >= -1) row.draw_mark(to_device(x0 + 4 * cw + 2 * tw), to_device(y), type);
    }
}

// Eight arrows around the lower left quarter's centre; the fourth has no head.
void draw_arrows(long xmax, long ymax, long tw, long th) {
    current_row().set_line_type(0);
    const long ax = xmax / 4, ay = ymax / 4, A = 5 * tw, B = 5 * th, a = A / 2;
    arrow(ax, ay, ax + A, ay, 1);
    arrow(ax, ay, ax + a, ay + B, 1);
    arrow(ax, ay, ax, ay + B, 1);
    arrow(ax, ay, ax - a, ay + B, 0);
    arrow(ax, ay, ax - A, ay, 1);
    arrow(ax, ay, ax - A, ay - B, 1);
    arrow(ax, ay, ax, ay - B, 1);
    arrow(ax, ay, ax + A, ay - B, 1);
}

}  // namespace

void draw_test_pattern() {
    output_driver &row = current_row();
    make_device_ready();
    prompt_line_visible = 0;

    double x_factor = x_size_factor, y_factor = y_size_factor;
    if (row.apply_scale(x_factor, y_factor)) x_factor = y_factor = 1.0;
    // Some drivers choose their font, and with it the row's sizes, when the
    // picture begins: read the row only then, so every pattern is laid out
    // with the sizes it is drawn with.
    begin_current_picture();
    const long xmax = to_device(row.x_extent * x_factor), ymax = to_device(row.y_extent * y_factor);
    const long cw = row.char_width, ch = row.char_height, tw = row.tick_width, th = row.tick_height;
    const long xm = xmax / 2, ym = ymax / 2;

    row.set_line_type(-2);
    draw_frame(xmax, ymax);
    row.set_text_alignment(0);
    text(5 * cw, ymax - 3 * ch, "Terminal Test");

    row.set_line_type(-1);
    move(xm, 0);
    line(xm, ymax - 1);
    move(0, ym);
    line(xmax - 1, ym);

    row.set_line_type(-2);
    draw_texts(xm, ym, cw, ch);

    move(xm + 2 * tw, 0);
    line(xm + 2 * tw, th);
    move(xm, 2 * th);
    line(xm + tw, 2 * th);
    text(xm + 2 * tw, ch / 2 + 2 * th, "test tics");

    draw_line_types(xmax, ymax, cw, ch, tw);
    draw_arrows(xmax, ymax, tw, th);
    end_current_picture();
}
