// The 2-D picture: range settling, layout, zero axes, border, texts, arrows,
// the key and the curves in their styles.
#include "graphics.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include "settings/settings.h"
#include "expr/scanner.h"
#include "base/interrupt.h"
#include "tics.h"
#include "term/term.h"

// Draws one complete 2-D picture through the current driver row. do_plot copies the frame's ranges
// into a fresh picture_2d, settles them, opens the picture and then draws zero axes, tics, border,
// texts, labels, arrows and curves into it. Range errors are reported before the picture is open;
// later ones go through abort_picture, which closes it first. map_x and map_y give useful
// positions only once begin_2d_picture has laid out the area and set the two scales. Line type,
// text alignment and text direction are state held by the driver, so the order of the drawing
// steps matters.
int16 picture_2d::map_x(double v) const { return to_device((v - x_min) * x_device_per_unit + area_left + 0.5); }
int16 picture_2d::map_y(double v) const { return to_device((v - y_min) * y_device_per_unit + area_bottom + 0.5); }

// The picture is ended and the output flushed before the report, because the report does not come
// back here to do it.
void abort_picture(const std::string &message) {
    end_current_picture();
    std::fflush(output_file);
    report_error_at_token(message, -1);
}

double checked_log_coord(double value, const axis_settings &axis, const char *what) {
    // Written as value > 0 so that a NaN on a logarithmic axis is reported too, not just zero and
    // negative values.
    if (!axis.is_log || value > 0) return axis.place_of(value);
    char message[100];
    std::snprintf(message, sizeof message, "%s has %c coord of %g; must be above 0 for log scale!", what, axis.letter,
                  value);
    abort_picture(message);
}

std::string read_date_stamp() {
    const std::time_t clock = std::time(nullptr);
    std::tm t{};
    localtime_r(&clock, &t);
    char text[64];
    // The double modulo keeps both table indexes in range even for a negative field: a weekday of
    // -1 becomes (-1 + 7) % 7 = 6.
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", weekday_abbrev_table[(t.tm_wday % 7 + 7) % 7],
                  month_abbrev_table[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  t.tm_year + 1900);
    return text;
}

namespace {

// Half the width of a text, as the layout arithmetic has it.
std::uint16_t half_span(const char *text, std::uint16_t size) { return text_span(std::strlen(text), size) / 2; }

// A text centred on x at row y: by the driver when it can, else moved left
// by half its width.
void write_centred(int16 x, int16 y, const char *text) {
    output_driver &row = current_row();
    // A nonzero return means the driver centres the text itself. Otherwise 10 characters of width
    // 8 span 80 units, and the text starts 40 units left of x.
    if (row.set_text_alignment(1))
        row.write_text(x, y, text);
    else
        row.write_text(wrap16(x - half_span(text, row.char_width)), y, text);
}

// Widens lo_end..hi_end outward to whole multiples of the tic step. A step
// that is not a positive number (an empty range) leaves the range alone.
void widen_to_whole_steps(double &lo_end, double &hi_end, double s) {
    // The negated test also catches a NaN step, which s <= 0 would let through into the divisions
    // below.
    if (!(s > 0) || std::isinf(s)) return;
    if (hi_end > lo_end) {
        // With step 2, the range 1.3..9.2 becomes 0..10.
        lo_end = std::floor(lo_end / s) * s;
        hi_end = std::ceil(hi_end / s) * s;
    } else {
        // On a reversed axis lo_end is the larger value, so the rounding directions swap: 9.2..1.3
        // with step 2 becomes 10..0.
        lo_end = std::ceil(lo_end / s) * s;
        hi_end = std::floor(hi_end / s) * s;
    }
}

void pad_range(double &lo_end, double &hi_end, double pad_lo, double pad_hi) {
    if (hi_end > lo_end) {
        lo_end -= pad_lo;
        hi_end += pad_hi;
    } else {
        hi_end -= pad_lo;
        lo_end += pad_hi;
    }
}

// The zero axes; returns the baseline row that impulses and boxes stand on.
int16 draw_zero_axes(const picture_2d &pic, int16 origin_column) {
    output_driver &row = current_row();
    row.set_line_type(-1);
    // map_y saturates, so a zero far outside the view still compares correctly with the area's
    // borders below.
    int16 zero_row = pic.map_y(0.0);
    int16 baseline = zero_row;
    if (zero_row < pic.area_bottom) {
        baseline = pic.area_bottom;
    } else if (zero_row >= pic.area_top) {
        // A zero row exactly on the top border lands here as well, so no axis line is drawn over
        // the border.
        baseline = pic.area_top;
    } else if (x_axis_line_shown && !y_axis.is_log) {
        row.move_to(pic.area_left, zero_row);
        row.line_to(pic.area_right, zero_row);
    } else if (y_axis.is_log) {
        // On a logarithmic axis the place 0.0 is the value 1, not zero, so impulses and boxes
        // stand on the bottom border instead.
        baseline = pic.area_bottom;
    }
    // The left border column counts as inside and the right one does not. The baseline does not
    // depend on this line.
    if (y_axis_line_shown && !x_axis.is_log && pic.area_left <= origin_column && origin_column < pic.area_right) {
        row.move_to(origin_column, pic.area_bottom);
        row.line_to(origin_column, pic.area_top);
    }
    return baseline;
}

void draw_border(const picture_2d &pic) {
    output_driver &row = current_row();
    // Set before the test, so the axis texts and labels that follow, which set no line type of
    // their own, are drawn in type -2 with or without a border.
    row.set_line_type(-2);
    if (!border_shown) return;
    row.move_to(pic.area_left, pic.area_bottom);
    row.line_to(pic.area_right, pic.area_bottom);
    row.line_to(pic.area_right, pic.area_top);
    row.line_to(pic.area_left, pic.area_top);
    row.line_to(pic.area_left, pic.area_bottom);
}

void draw_axis_texts(const picture_2d &pic) {
    output_driver &row = current_row();
    const std::uint16_t cw = row.char_width, ch = row.char_height;
    if (!y_axis.label_text.empty()) {
        const char *text = y_axis.label_text.c_str();
        // Label shifts are in character cells: a shift of 2 with characters 8 wide moves the text
        // 16 device units.
        int16 dx = wrap16(cw * y_axis.label_shift_x), dy = wrap16(ch * y_axis.label_shift_y);
        // The return value tells whether the driver can turn text. If it cannot, the label is
        // written horizontally in the row above the plot area, where compute_plot_area has left
        // extra room.
        if (row.set_text_direction(1)) {
            int16 middle = wrap16(pic.area_top + pic.area_bottom) / 2;
            if (row.set_text_alignment(1))
                row.write_text(wrap16(ch + dx), wrap16(middle + dy), text);
            else
                row.write_text(wrap16(ch + dx), wrap16(middle - half_span(text, row.char_width) + dy), text);
        } else {
            row.set_text_alignment(0);
            row.write_text(dx, wrap16(pic.area_top + ch + dy), text);
        }
        // Back to horizontal, or the x label, title and later texts would come out turned.
        row.set_text_direction(0);
    }
    int16 middle = wrap16(pic.area_right + pic.area_left) / 2;
    if (!x_axis.label_text.empty()) {
        int16 dx = wrap16(cw * x_axis.label_shift_x), dy = wrap16(ch * x_axis.label_shift_y);
        write_centred(wrap16(middle + dx), wrap16(pic.area_bottom - 2 * ch + dy), x_axis.label_text.c_str());
    }
    if (!title_text.empty()) {
        int16 dx = wrap16(cw * title_shift_x), dy = wrap16(ch * title_shift_y);
        write_centred(wrap16(middle + dx), wrap16(pic.area_top + ch + dy), title_text.c_str());
    }
    if (date_stamp_shown) {
        int16 dx = wrap16(cw * date_stamp_shift_x), dy = wrap16(ch * date_stamp_shift_y);
        const std::string stamp = read_date_stamp();
        row.set_text_alignment(0);
        // Turned on and straight off again just to learn whether the driver rotates text. If not,
        // the y label may occupy the left of the row above the area, so the stamp goes three rows
        // below the bottom border; compute_plot_area leaves a deeper margin for that case.
        bool rotates = row.set_text_direction(1);
        row.set_text_direction(0);
        int16 y = rotates ? wrap16(pic.area_top + ch + dy) : wrap16(pic.area_bottom - 3 * ch + dy);
        row.write_text(dx, y, stamp.c_str());
    }
}

void draw_labels(const picture_2d &pic) {
    output_driver &row = current_row();
    for (const placed_label *l = label_list_head.get(); l; l = l->next.get()) {
        // One label with a coordinate not above 0 on a logarithmic axis ends the whole picture.
        // Labels outside the view range are not skipped.
        double lx = checked_log_coord(l->x, x_axis, "label");
        double ly = checked_log_coord(l->y, y_axis, "label");
        int16 x = pic.map_x(lx), y = pic.map_y(ly);
        const char *text = l->text.c_str();
        if (row.set_text_alignment(l->justification)) {
            row.write_text(x, y, text);
            continue;
        }
        std::uint16_t width = text_span(l->text.size(), row.char_width);
        // The driver cannot justify, so the start is moved by hand: 6 characters of width 10 start
        // at x - 30 when centred and at x - 60 when right-justified.
        switch (l->justification) {
        case JUSTIFY_LEFT: row.write_text(x, y, text); break;
        case JUSTIFY_CENTRE: row.write_text(wrap16(x - width / 2), y, text); break;
        case JUSTIFY_RIGHT: row.write_text(wrap16(x - width), y, text); break;
        default: break;
        }
    }
}

void draw_arrows(const picture_2d &pic) {
    output_driver &row = current_row();
    row.set_line_type(0);
    for (const placed_arrow *a = arrow_list_head.get(); a; a = a->next.get()) {
        // All four coordinates are checked before anything of this arrow is drawn.
        double fx = checked_log_coord(a->from_x, x_axis, "arrow");
        double fy = checked_log_coord(a->from_y, y_axis, "arrow");
        double tx = checked_log_coord(a->to_x, x_axis, "arrow");
        double ty = checked_log_coord(a->to_y, y_axis, "arrow");
        row.draw_arrow(pic.map_x(fx), pic.map_y(fy), pic.map_x(tx), pic.map_y(ty), a->head);
    }
}

// The reference point of the next key entry.
struct key_cursor {
    // The title ends at x, and the line sample runs from one to four character widths to the right
    // of it.
    int16 x = 0, y = 0;
};

key_cursor place_key(const picture_2d &pic) {
    output_driver &row = current_row();
    key_cursor k;
    if (key_placement == KEY_STANDARD) {
        // The sample ends four character widths right of x, which leaves one character and a tick
        // between it and the right border.
        k.x = wrap16(pic.area_right - 5 * row.char_width - row.tick_width);
        k.y = wrap16(pic.area_top - row.char_height - row.tick_height);
    } else if (key_placement == KEY_AT_POSITION) {
        // The position is given in data units, so it is checked and mapped like a label's.
        k.x = pic.map_x(checked_log_coord(key_pos_x, x_axis, "key"));
        k.y = pic.map_y(checked_log_coord(key_pos_y, y_axis, "key"));
    }
    return k;
}

// These numbers are compared with the plot_style of a curve, so the order must agree with the
// values stored there.
enum style_code : int16 {
    STYLE_LINES = 0, STYLE_POINTS, STYLE_IMPULSES, STYLE_LINESPOINTS, STYLE_DOTS,
    STYLE_ERRORBARS, STYLE_BOXES, STYLE_BOXERRORBARS, STYLE_STEPS
};

// The samples of one key entry; each draws nothing when the curve has none.
struct key_entry {
    // False when the key is off or the curve has no title; draw_curve can then call the samples
    // without testing.
    bool shown;
    key_cursor at;
    void line() const {
        if (!shown) return;
        output_driver &row = current_row();
        row.move_to(wrap16(at.x + row.char_width), at.y);
        row.line_to(wrap16(at.x + 4 * row.char_width), at.y);
    }
    void mark(int16 mark) const {
        if (!shown) return;
        output_driver &row = current_row();
        row.draw_mark(wrap16(at.x + 2 * row.char_width), at.y, mark);
    }
    // Draws only the two end strokes, at the ends of the stretch that line() covers. With a tick
    // width of 10 each runs from 5 above to 5 below the entry's row.
    void bar() const {
        if (!shown) return;
        output_driver &row = current_row();
        std::uint16_t h = row.tick_width / 2;
        int16 left = wrap16(at.x + row.char_width), right = wrap16(at.x + 4 * row.char_width);
        row.move_to(left, wrap16(at.y + h));
        row.line_to(left, wrap16(at.y - h));
        row.move_to(right, wrap16(at.y + h));
        row.line_to(right, wrap16(at.y - h));
    }
};

void draw_key_title(const picture_2d &pic, const key_entry &entry, const char *title) {
    output_driver &row = current_row();
    if (row.set_text_alignment(2)) {
        row.write_text(entry.at.x, entry.at.y, title);
        return;
    }
    // Without driver alignment the start is computed: a title of 10 characters, 8 wide, ending at
    // 500 starts at 420. A start left of the device wraps to a large unsigned number (50 - 80
    // gives 65506) and fails the test below, so the title is left out while its samples are still
    // drawn.
    std::uint16_t sx = static_cast<std::uint16_t>(entry.at.x - text_span(std::strlen(title), row.char_width));
    if (static_cast<std::uint16_t>(pic.area_left) <= sx && sx <= static_cast<std::uint16_t>(pic.area_right))
        row.write_text(static_cast<int16>(sx), entry.at.y, title);
}

void draw_curve(const picture_2d &pic, const plot_curve *c, const key_entry &key, int16 origin_column, int16 baseline) {
    // Error bars are drawn for data curves only; a function in the errorbars style gets just its
    // points, in boxerrorbars just its boxes.
    bool data = c->plot_type == DATA;
    switch (c->plot_style) {
    case STYLE_LINES: key.line(); draw_line_curve(pic, c); break;
    case STYLE_POINTS: key.mark(c->point_type); draw_point_curve(pic, c); break;
    case STYLE_IMPULSES: key.line(); draw_impulse_curve(pic, c, origin_column, baseline); break;
    case STYLE_LINESPOINTS:
        key.line();
        draw_line_curve(pic, c);
        key.mark(c->point_type);
        draw_point_curve(pic, c);
        break;
    case STYLE_DOTS: key.mark(-1); draw_dot_curve(pic, c); break;
    case STYLE_ERRORBARS:
        key.mark(c->point_type);
        draw_point_curve(pic, c);
        if (data) {
            key.line();
            key.bar();
            draw_errorbar_curve(pic, c);
        }
        break;
    case STYLE_BOXES: key.line(); draw_box_curve(pic, c, baseline); break;
    // The bars are drawn first, so the boxes go over them.
    case STYLE_BOXERRORBARS:
        if (data) {
            key.bar();
            draw_errorbar_curve(pic, c);
        }
        key.line();
        draw_box_curve(pic, c, baseline);
        break;
    case STYLE_STEPS: key.line(); draw_step_curve(pic, c); break;
    default: break;
    }
}

void draw_curves(const picture_2d &pic, const plot_curve *list, int count, int16 origin_column, int16 baseline) {
    output_driver &row = current_row();
    key_cursor cursor = place_key(pic);
    const plot_curve *c = list;
    // Stops at whichever comes first, the count or the end of the list.
    for (int n = 0; n < count && c; ++n, c = c->next) {
        poll_interrupt();
        // Set before the key title, so title, sample and curve start out in the same line type.
        row.set_line_type(c->line_type);
        // The title pointer may be null, so it is tested before the string is looked at.
        key_entry key{key_placement != KEY_OFF && c->plot_title && !c->plot_title->empty(), cursor};
        if (key.shown) draw_key_title(pic, key, c->plot_title->c_str());
        draw_curve(pic, c, key, origin_column, baseline);
        // Moves down only after a shown entry, so untitled curves leave no gap in the key.
        if (key.shown) cursor.y = wrap16(cursor.y - row.char_height);
    }
}

// Offsets and tic widening of the view range, then its checks; reports an
// empty or undefined range before any picture is open.
// The step of an axis's computed tics over the view range lo..hi, which an
// autoscaled axis widens to whole steps. Other tic kinds keep step.
void settle_tic_step(const axis_settings &axis, bool autoscaled, double &lo, double &hi, double &step) {
    // An axis without computed tics is neither given a step nor widened, even when autoscaled.
    if (!axis.tics_shown || axis.tic_spec.kind != TICS_COMPUTED) return;
    step = choose_tic_step(lo, hi, axis.is_log, axis.log_base);
    if (autoscaled) widen_to_whole_steps(lo, hi, step);
}

void settle_view_range(picture_2d &pic, autoscaled_axes autoscaled, double &x_tic_step, double &y_tic_step) {
    // A limit still at its sentinel was never replaced by a point's value.
    if (pic.y_min == huge_sentinel || pic.y_max == -huge_sentinel || pic.x_min == huge_sentinel ||
        pic.x_max == -huge_sentinel)
        report_error_at_token("all points undefined!", -1);
    // Padding comes before the tic step, so the step is chosen for, and the widening covers, the
    // padded range.
    pad_range(pic.y_min, pic.y_max, range_pad_bottom, range_pad_top);
    pad_range(pic.x_min, pic.x_max, range_pad_left, range_pad_right);
    settle_tic_step(y_axis, autoscaled.y, pic.y_min, pic.y_max, y_tic_step);
    settle_tic_step(x_axis, autoscaled.x, pic.x_min, pic.x_max, x_tic_step);
    // Tested last, because padding and widening can still move the ends. begin_2d_picture divides
    // by both differences; the absolute value lets reversed axes pass.
    if (std::fabs(pic.x_max - pic.x_min) < zero_threshold) report_error_at_token("x_min should not equal x_max!", -1);
    if (std::fabs(pic.y_max - pic.y_min) < zero_threshold) report_error_at_token("y_min should not equal y_max!", -1);
}

void begin_2d_picture(picture_2d &pic) {
    output_driver &row = current_row();
    // The device is prepared once and the flag keeps later pictures from repeating it.
    if (!driver_ready) {
        row.prepare_device();
        driver_ready = 1;
    }
    prompt_line_visible = 0;
    // Scaling comes before the layout, which needs to know whether the driver applied the size
    // factors itself.
    int16 driver_scaled = row.apply_scale(x_size_factor, y_size_factor);
    begin_current_picture();
    compute_plot_area(pic, driver_scaled);
    // Needs the area from compute_plot_area. Rows 20..420 for y from -1 to 1 give 200 units per
    // unit of y, so map_y(0) is 220. A reversed axis gets a negative scale, which the mapping
    // handles unchanged.
    pic.y_device_per_unit = wrap16(pic.area_top - pic.area_bottom) / (pic.y_max - pic.y_min);
    pic.x_device_per_unit = wrap16(pic.area_right - pic.area_left) / (pic.x_max - pic.x_min);
}

// The tic routines of the y and the x axis, drawing into the picture.
tic_kind_routines y_tic_routines(const picture_2d &pic) {
    // The lambdas hold the picture by reference, so it must outlive the returned routines.
    return {[&pic](double start, double step, double end) { draw_auto_ytics(pic, start, step, end); },
            [&pic](double start, double increment, double end) { draw_series_ytics(pic, start, increment, end); },
            [&pic](const tic_list_entry *first) { draw_listed_ytics(pic, first); },
            [&pic] { draw_month_ytics(pic); }, [&pic] { draw_weekday_ytics(pic); }};
}
tic_kind_routines x_tic_routines(const picture_2d &pic) {
    return {[&pic](double start, double step, double end) { draw_auto_xtics(pic, start, step, end); },
            [&pic](double start, double increment, double end) { draw_series_xtics(pic, start, increment, end); },
            [&pic](const tic_list_entry *first) { draw_listed_xtics(pic, first); },
            [&pic] { draw_month_xtics(pic); }, [&pic] { draw_weekday_xtics(pic); }};
}

// The tics of one axis by the kind of its definition, when it shows tics.
void draw_axis_tics(const axis_settings &axis, const tic_kind_routines &r, double lo_end, double hi_end, double step,
                    const char *unknown_message) {
    if (!axis.tics_shown) return;
    // The tic routines get the range in ascending order even on a reversed axis.
    draw_tics_of_kind(axis.tic_spec, r, std::fmin(lo_end, hi_end), std::fmax(lo_end, hi_end), step, unknown_message);
}

}  // namespace

void compute_plot_area(picture_2d &pic, int16 driver_scaled) {
    output_driver &row = current_row();
    const std::uint16_t cw = row.char_width, ch = row.char_height, tw = row.tick_width;
    // When the driver has already scaled, applying the factors here again would shrink the area
    // twice.
    double fx = driver_scaled ? 1.0 : static_cast<double>(x_size_factor);
    double fy = driver_scaled ? 1.0 : static_cast<double>(y_size_factor);
    // Left margin of 8 characters, or 10 when there is a y label.
    pic.area_left = wrap16(cw * (y_axis.label_text.empty() ? 8 : 10));
    pic.area_right = to_device(row.x_extent * fx - static_cast<std::uint16_t>(2 * cw) - tw);
    // The bottom margin grows with the text below the area: for a character height of 12 it is 19
    // with neither x label nor stamp, 31 when the driver can rotate text, and 43 when it cannot.
    if (x_axis.label_text.empty() && !date_stamp_shown)
        pic.area_bottom = wrap16(static_cast<std::uint16_t>(3 * ch) / 2 + 1);
    else if (row.set_text_direction(1))
        pic.area_bottom = wrap16(static_cast<std::uint16_t>(5 * ch) / 2 + 1);
    else
        pic.area_bottom = wrap16(static_cast<std::uint16_t>(7 * ch) / 2 + 1);
    // The narrow top margin is used only if nothing is written above the area; a y label counts
    // unless the driver can rotate it. With a height of 480 and characters 12 high the top is 473,
    // otherwise 461.
    if (title_text.empty() && !date_stamp_shown && (y_axis.label_text.empty() || row.set_text_direction(1)))
        pic.area_top = to_device(row.y_extent * fy - ch / 2 - 1.0);
    else
        pic.area_top = to_device(row.y_extent * fy - static_cast<std::uint16_t>(3 * ch) / 2 - 1.0);
    // The calls above may have left the driver in vertical text; this undoes it.
    row.set_text_direction(0);
}

picture_2d do_plot(const plot_frame &frame) {
    plot_curve *list = frame.curves.get();
    const int count = frame.count;
    autoscaled_axes autoscaled{frame.x_autoscale_now != 0, frame.y_autoscale_now != 0};
    picture_2d pic;
    pic.x_min = frame.x_lo;
    pic.x_max = frame.x_hi;
    pic.y_min = frame.y_lo;
    pic.y_max = frame.y_hi;
    // Must precede settle_view_range, since the conversion may replace the ranges and the
    // autoscale choice for x.
    if (polar_mode) polar_to_cartesian(pic, list, count, autoscaled);
    double x_tic_step = 0, y_tic_step = 0;
    settle_view_range(pic, autoscaled, x_tic_step, y_tic_step);
    begin_2d_picture(pic);

    // Used twice: for the vertical zero axis and as the origin of impulses.
    int16 origin_column = pic.map_x(0.0);
    int16 baseline = draw_zero_axes(pic, origin_column);
    // draw_zero_axes leaves line type -1 behind; the tics are drawn in -2.
    current_row().set_line_type(-2);
    draw_axis_tics(y_axis, y_tic_routines(pic), pic.y_min, pic.y_max, y_tic_step,
                   "unknown tic type in yticdef in do_plot");
    draw_axis_tics(x_axis, x_tic_routines(pic), pic.x_min, pic.x_max, x_tic_step,
                   "unknown tic type in xticdef in do_plot");
    draw_border(pic);
    draw_axis_texts(pic);
    draw_labels(pic);
    draw_arrows(pic);
    // The curves come last and so lie over axes, tics and texts.
    draw_curves(pic, list, count, origin_column, baseline);
    end_current_picture();
    std::fflush(output_file);
    return pic;
}
