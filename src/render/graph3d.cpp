// The 3-D picture: box ranges and view, their checks, the layout of the 3-D
// plot area, title, date stamp, labels, arrows, and every surface with its
// key entries and contour lines; the box base after the first surface.
#include "graph3d.h"
#include <cmath>
#include <cstdio>
#include "expr/scanner.h"
#include "base/interrupt.h"
#include "graphics.h"
#include "tics.h"
#include "term/term.h"


namespace {

// The values count up from 0 in the order listed, and the switches in draw_surface, contour_sample
// and draw_contour_piece compare them with plot_style, so a new style belongs at the end. A style
// with no case in one of those switches draws nothing there.
enum style_code : int16 {
    STYLE_LINES = 0, STYLE_POINTS, STYLE_IMPULSES, STYLE_LINESPOINTS, STYLE_DOTS,
    STYLE_ERRORBARS, STYLE_BOXES, STYLE_BOXERRORBARS, STYLE_STEPS
};

// Settles the box ranges from the plot command's and checks them; reports
// before any picture is open.
void settle_box_ranges(picture_3d &pic, double x_lo, double x_hi, double y_lo, double y_hi, double z_lo, double z_hi) {
    // A range that met no value is recognised by the sentinels it was given
    // with: squeezing z would move them.
    bool undefined = z_lo == huge_sentinel || z_hi == -huge_sentinel || x_lo == huge_sentinel ||
                     x_hi == -huge_sentinel || y_lo == huge_sentinel || y_hi == -huge_sentinel;
    // Shrinks the z range about its middle by view_scale_z. With z from 0 to 10 and a scale of 2,
    // mid is 5 and half is 2.5, so the box keeps 2.5 to 7.5; a scale of 1 leaves the range as it
    // was. A narrower range gives a larger z_unit_factor_3d later, which stretches the surface
    // upwards.
    double mid = (z_hi + z_lo) * 0.5, half = (z_hi - z_lo) / (view_scale_z * 2.0);
    z_lo = mid - half;
    z_hi = mid + half;
    pic.x_min3d = x_lo;
    pic.x_max3d = x_hi;
    pic.y_min3d = y_lo;
    pic.y_max3d = y_hi;
    pic.z_min3d = z_lo;
    pic.z_max3d = z_hi;
    pic.left_corner_x = pic.x_min3d;
    pic.left_corner_y = pic.y_min3d;
    pic.bottom_corner_x = pic.x_max3d;
    pic.bottom_corner_y = pic.y_min3d;
    // Taken before the base is lowered below, so these two start as the squeezed range without the
    // gap under the surface.
    pic.z_low_seen = z_lo;
    pic.z_high_seen = z_hi;
    if (polar_mode) report_error_at_token("Cannot splot in polar coordinate system.", -1);
    if (undefined) report_error_at_token("all points undefined!", -1);
    // Lowers only the bottom of the box, by a share of the z range: 0 to 10 with tics_level 0.5
    // gives a base at -5. An empty z range gains nothing here and still fails the check below.
    if (x_axis.tics_shown || y_axis.tics_shown || grid_shown) pic.z_min3d -= (z_hi - z_lo) * tics_level;
    // begin_3d_picture divides by each of these three spans, so a span near zero has to be stopped
    // here. The absolute value lets a reversed range through.
    if (std::fabs(pic.x_max3d - pic.x_min3d) < zero_threshold)
        report_error_at_token("x_min3d should not equal x_max3d!", -1);
    if (std::fabs(pic.y_max3d - pic.y_min3d) < zero_threshold)
        report_error_at_token("y_min3d should not equal y_max3d!", -1);
    if (std::fabs(pic.z_max3d - pic.z_min3d) < zero_threshold)
        report_error_at_token("z_min3d should not equal z_max3d!", -1);
}

// Needs ranges that settle_box_ranges has already checked. The plot area is computed only after
// apply_scale, because its result decides whether the size factors still have to be applied.
void begin_3d_picture(picture_3d &pic) {
    output_driver &row = current_row();
    make_device_ready();
    prompt_line_visible = 0;
    int16 driver_scaled = row.apply_scale(x_size_factor, y_size_factor);
    begin_current_picture();
    compute_plot_area_3d(pic, driver_scaled);
    // Each factor turns a box range into a length of 2, whatever its units: a range of 0 to 10
    // gives 0.2 per unit.
    pic.z_unit_factor_3d = 2.0 / (pic.z_max3d - pic.z_min3d);
    pic.y_unit_factor_3d = 2.0 / (pic.y_max3d - pic.y_min3d);
    pic.x_unit_factor_3d = 2.0 / (pic.x_max3d - pic.x_min3d);
}

void draw_title_and_stamp(picture_3d &pic) {
    output_driver &row = current_row();
    const long long cw = row.char_width, ch = row.char_height;
    if (!title_text.empty()) {
        int16 middle = static_cast<int16>((pic.area_left_3d + pic.area_right_3d) / 2);
        // The title stands one character height above the plot area, and its shifts count in
        // character widths and heights, so a title_shift_y of 1 puts it two heights above.
        write_aligned_3d(pic, shift_device(middle, cw * title_shift_x),
                         shift_device(pic.area_top_3d, ch + ch * title_shift_y), title_text, 1, false);
    }
    if (date_stamp_shown) {
        const long long dx = cw * date_stamp_shift_x, dy = ch * date_stamp_shift_y;
        const std::string stamp_text = read_date_stamp();
        const char *stamp = stamp_text.c_str();
        // The stamp runs vertically along the left edge if the driver can turn text, and otherwise
        // lies flat below the plot area.
        if (row.set_text_direction(1)) {
            int16 x = to_device(static_cast<double>(ch + dx));
            int16 y = shift_device(pic.area_bottom_3d, 4 * ch + dy);
            // The position is meant for the middle of the stamp. A driver that cannot centre gets
            // the start instead, half the text length lower: 24 characters of width 10 move it
            // down by 120.
            if (!row.set_text_alignment(1)) y = shift_device(y, -static_cast<long long>(stamp_text.size()) * cw / 2);
            row.write_text(x, y, stamp);
        } else {
            row.set_text_alignment(0);
            row.write_text(to_device(static_cast<double>(dx)), shift_device(pic.area_bottom_3d, dy - ch), stamp);
        }
        // Puts the direction back to horizontal for the labels and key text that follow.
        row.set_text_direction(0);
    }
}

// Each coordinate passes the log check of its own axis before it is projected; what names the kind
// of item for that check.
device_point project_checked(picture_3d &pic, double x, double y, double z, const char *what) {
    return project_point_3d(pic, checked_log_coord_3d(x, x_axis, what),
                            checked_log_coord_3d(y, y_axis, what),
                            checked_log_coord_3d(z, z_axis, what));
}

void draw_labels_and_arrows(picture_3d &pic) {
    for (const placed_label *l = label_list_head.get(); l; l = l->next.get()) {
        device_point p = project_checked(pic, l->x, l->y, l->z, "label");
        write_aligned_3d(pic, p.x, p.y, l->text, l->justification, false);
    }
    // Arrows use line type 0; the labels above are still written under the type that do_3dplot
    // selected.
    select_line_type_3d(0);
    for (const placed_arrow *a = arrow_list_head.get(); a; a = a->next.get()) {
        device_point from = project_checked(pic, a->from_x, a->from_y, a->from_z, "arrow");
        device_point to = project_checked(pic, a->to_x, a->to_y, a->to_z, "arrow");
        current_row().draw_arrow(from.x, from.y, to.x, to.y, a->head);
    }
}

// The reference point of the next key entry; entries are right-aligned at
// it, their samples stand to its right.
struct key_cursor {
    // Device y grows upwards, so moving down subtracts a character height.
    int16 x = 0, y = 0;
    void down() { y = shift_device(y, -static_cast<long long>(current_row().char_height)); }
    void up() { y = shift_device(y, current_row().char_height); }
};

// With the key off the cursor stays at 0, 0. draw_surface_contours still moves it then, but
// nothing is written at it.
key_cursor place_key(picture_3d &pic) {
    output_driver &row = current_row();
    key_cursor k;
    if (key_placement == KEY_STANDARD) {
        // Leaves room for the samples to the right of the text: a line sample ends 4 character
        // widths past the cursor, which leaves one width and a tick before the edge of the area.
        k.x = shift_device(pic.area_right_3d, -5LL * row.char_width - row.tick_width);
        k.y = shift_device(pic.area_top_3d, -static_cast<long long>(row.tick_height) - row.char_height);
    } else if (key_placement == KEY_AT_POSITION) {
        device_point p = project_checked(pic, key_pos_x, key_pos_y, key_pos_z, "key");
        k.x = p.x;
        k.y = p.y;
    }
    return k;
}

bool has_title(const plot_surface *s) { return s->plot_title && !s->plot_title->empty(); }

// The text of a key entry, right-aligned at the cursor. A driver that cannot
// align gets the text only when its start lies across the area.
void write_key_text(picture_3d &pic, key_cursor k, const std::string &text) {
    output_driver &row = current_row();
    if (row.set_text_alignment(2)) {
        write_text_if_inside(pic, k.x, k.y, text);
        return;
    }
    // A text of 10 characters of width 8 at x 400 starts at 320. The start is kept in long long
    // and narrowed only after it is known to lie between the area's edges, so a very long text
    // cannot wrap round.
    long long start = k.x - static_cast<long long>(text.size()) * row.char_width;
    if (pic.area_left_3d <= start && start <= pic.area_right_3d)
        write_text_if_inside(pic, static_cast<int16>(start), k.y, text);
}

// The samples of a key entry; each draws nothing when there is no entry.
struct key_sample {
    const key_cursor *at;   // null: no entry
    void line(picture_3d &pic) const {
        if (!at) return;
        const long long cw = current_row().char_width;
        pen_set_position(pic, {shift_device(at->x, cw), at->y});
        pen_draw_to(pic, {shift_device(at->x, 4 * cw), at->y});
    }
    void mark(picture_3d &pic, int16 type) const {
        if (!at) return;
        int16 x = shift_device(at->x, 2LL * current_row().char_width);
        // The mark goes straight to the driver, so this test is what keeps it off when the key
        // lies outside the plot area.
        if (outcode_3d(pic, x, at->y) == 0) current_row().draw_mark(x, at->y, type);
    }
};

void draw_surface(picture_3d &pic, const plot_surface *s, key_sample key) {
    switch (s->plot_style) {
    case STYLE_LINES: key.line(pic); draw_surface_lines(pic, s); break;
    case STYLE_POINTS:
    case STYLE_ERRORBARS: key.mark(pic, s->point_type); draw_surface_points(pic, s); break;
    case STYLE_IMPULSES:
    case STYLE_BOXES: key.line(pic); draw_surface_impulses(pic, s); break;
    // The marks come after the lines, in the key sample as well as on the surface, so that they
    // lie on top.
    case STYLE_LINESPOINTS:
        key.line(pic);
        draw_surface_lines(pic, s);
        key.mark(pic, s->point_type);
        draw_surface_points(pic, s);
        break;
    case STYLE_DOTS: key.mark(pic, -1); draw_surface_dots(pic, s); break;
    default: break;
    }
}

// Draws the sample alone, apart from the pieces, because one level can consist of many pieces but
// gets a single key entry.
void contour_sample(picture_3d &pic, const plot_surface *s, key_sample key) {
    switch (s->plot_style) {
    case STYLE_LINES:
    case STYLE_IMPULSES:
    case STYLE_LINESPOINTS: key.line(pic); break;
    case STYLE_POINTS:
    case STYLE_ERRORBARS: key.mark(pic, s->point_type); break;
    case STYLE_DOTS: key.mark(pic, -1); break;
    default: break;
    }
}

void draw_contour_piece(picture_3d &pic, const contour_polyline *piece, const plot_surface *s) {
    switch (s->plot_style) {
    case STYLE_LINES: draw_contour_lines(pic, piece); break;
    case STYLE_POINTS:
    case STYLE_ERRORBARS: draw_contour_points(pic, piece, s); break;
    case STYLE_IMPULSES: draw_contour_impulses(pic, piece, s); break;
    case STYLE_LINESPOINTS:
        draw_contour_lines(pic, piece);
        draw_contour_points(pic, piece, s);
        break;
    case STYLE_DOTS: draw_contour_dots(pic, piece); break;
    default: break;
    }
}

// The sum is formed in double, so it cannot overflow before it is narrowed.
int16 line_type_plus(int16 type, long long n) { return saturate_int16(static_cast<double>(type) + n); }

// The contour pieces of a surface, newest first, with their key entries:
// the surface's title unless the surface entry already names it and the
// levels follow, then with clabel_flag one line and line type per level.
void draw_surface_contours(picture_3d &pic, const plot_surface *s, key_cursor &cursor, bool key_shown) {
    // Contours start one line type above their surface. For a surface of type 3 the levels get 4,
    // 5, 6 and so on with clabel_flag; without it all pieces are drawn in type 4.
    int16 type = line_type_plus(s->line_type, 1);
    select_line_type_3d(type);
    // If the surface is drawn but the levels are not labelled, the title appears a second time,
    // now with a sample in the contours' line type.
    if (key_shown && has_title(s) && !(surface_drawn && clabel_flag)) {
        write_key_text(pic, cursor, *s->plot_title);
        contour_sample(pic, s, key_sample{&cursor});
        cursor.down();
    }
    // Each labelled level first moves the cursor down; the move up here and
    // the move down after the list keep the next entry on its own line,
    // whether or not any level was labelled.
    cursor.up();
    bool first_level = true;
    for (const contour_polyline *piece = s->contour_list; piece; piece = piece->next) {
        poll_interrupt();
        // The marked piece is the first of its level in the list, so the type changes before
        // anything of that level is drawn. With the cursor at 100 and a height of 10, the move up
        // gives 110, two levels are written at 100 and 90, and the final move down leaves 80; with
        // no labelled level it returns to 100.
        if (clabel_flag && piece->is_new_level) {
            if (!first_level) type = line_type_plus(type, 1);
            first_level = false;
            select_line_type_3d(type);
            cursor.down();
            if (key_shown) {
                write_key_text(pic, cursor, piece->level_label);
                contour_sample(pic, s, key_sample{&cursor});
            }
        }
        draw_contour_piece(pic, piece, s);
    }
    cursor.down();
}

// One cursor runs through all surfaces, so each entry goes below those before it. The loop ends at
// count or at the end of the list, whichever comes first.
void draw_surfaces(picture_3d &pic, const plot_surface *list, int count) {
    const bool key_shown = key_placement != KEY_OFF;
    key_cursor cursor = place_key(pic);
    const plot_surface *s = list;
    for (int n = 0; n < count && s; ++n, s = s->next) {
        poll_interrupt();
        if (surface_drawn) {
            select_line_type_3d(s->line_type);
            bool entry = key_shown && has_title(s);
            if (entry) write_key_text(pic, cursor, *s->plot_title);
            draw_surface(pic, s, key_sample{entry ? &cursor : nullptr});
            if (entry) cursor.down();
        }
        if (contour_place != CONTOUR_NONE && s->contour_list) draw_surface_contours(pic, s, cursor, key_shown);
        // Drawn once, after the first surface and its contours and before the second surface, even
        // when surface_drawn is off. An empty list gets no box.
        if (n == 0) draw_3d_box_tics_labels(pic, s, pic.z_low_seen, pic.z_high_seen);
    }
}

}  // namespace

void compute_plot_area_3d(picture_3d &pic, int16 driver_scaled) {
    output_driver &row = current_row();
    const long long cw = row.char_width, ch = row.char_height, tw = row.tick_width;
    // A driver that has scaled itself already reports an extent to be used in full; applying the
    // factors again would shrink the picture twice.
    double fx = driver_scaled ? 1.0 : static_cast<double>(x_size_factor);
    double fy = driver_scaled ? 1.0 : static_cast<double>(y_size_factor);
    pic.area_left_3d = to_device(static_cast<double>(2 * cw + tw));
    pic.area_right_3d = to_device(row.x_extent * fx - static_cast<double>(2 * cw) - static_cast<double>(tw));
    // Integer arithmetic: a character height of 15 gives 75 / 2 = 37, plus 1, so a margin of 38.
    pic.area_bottom_3d = to_device(static_cast<double>(5 * ch / 2 + 1));
    pic.area_top_3d = to_device(row.y_extent * fy - static_cast<double>(5 * ch / 2) - 1.0);
    pic.area_center_x_3d = static_cast<int16>((pic.area_right_3d + pic.area_left_3d) / 2);
    pic.area_center_y_3d = static_cast<int16>((pic.area_top_3d + pic.area_bottom_3d) / 2);
    // Multiplies before dividing, so the integer division loses less than one unit: an area 700
    // wide gives a scale of 400.
    pic.projection_scale_x = to_device(static_cast<double>((pic.area_right_3d - pic.area_left_3d) * 4 / 7));
    pic.projection_scale_y = to_device(static_cast<double>((pic.area_top_3d - pic.area_bottom_3d) * 4 / 7));
}

double checked_log_coord_3d(double value, const axis_settings &axis, const char *what) {
    return checked_log_coord(value, axis, what);
}

double raise_to_int_power_3d(double base, int16 n) { return raise_to_int_power(base, n); }

// Returns the tic step for the range a to b, or -1.0 when the range looks too short on the device
// to hold tics; callers must test for that before stepping.
double choose_tic_step_3d(picture_3d &pic, double a, double b, const axis_settings &axis) {
    device_point p, q;
    switch (axis.letter) {
    case 'x': p = project_point_3d(pic, a, 0, 0); q = project_point_3d(pic, b, 0, 0); break;
    case 'y': p = project_point_3d(pic, 0, a, 0); q = project_point_3d(pic, 0, b, 0); break;
    default: p = project_point_3d(pic, 0, 0, a); q = project_point_3d(pic, 0, 0, b); break;
    }
    const long long dx = q.x - p.x, dy = q.y - p.y, cw = current_row().char_width;
    // Compares squares to avoid a root: the limit is 3 character widths, so 30 units for a width
    // of 10. Equal a and b project to the same point and leave here, before the logarithm of zero
    // below.
    if (dx * dx + dy * dy < 9 * cw * cw) return -1.0;
    // The decade and the log step are those of the 2-D picture; a linear
    // box axis has only the factors 0.5 and 1, not 0.2.
    double l = std::log10(std::fabs(a - b));
    int16 k = tic_step_decade(l);
    if (axis.is_log) return log_tic_step(axis.log_base, k);
    // m is the range measured in units of its decade. For a range of 30 with k = 1, m is about 3
    // and the step is 5; for 80, m is about 8 and the step is 10.
    double m = std::pow(10.0, l - k);
    return raise_to_int_power_3d(10.0, k) * (m > 5.0 ? 1.0 : 0.5);
}

// The order matters: the view matrix comes before anything is projected, the ranges are checked
// before the device is opened, and labels, arrows and key need the area and unit factors that
// begin_3d_picture sets. The surfaces stay owned by frame.
picture_3d do_3dplot(const plot_frame &frame) {
    picture_3d pic;
    build_view_matrix(pic);
    settle_box_ranges(pic, frame.x_lo, frame.x_hi, frame.y_lo, frame.y_hi, frame.z_lo, frame.z_hi);
    begin_3d_picture(pic);
    select_line_type_3d(-2);
    draw_title_and_stamp(pic);
    draw_labels_and_arrows(pic);
    draw_surfaces(pic, frame.surfaces.get(), frame.count);
    end_current_picture();
    std::fflush(output_file);
    return pic;
}
