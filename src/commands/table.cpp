// Table output of the points of a plot.
#include "table.h"
#include <cstdio>
#include "expr/numtext.h"
#include "base/interrupt.h"
#include "term/term.h"

namespace {

// Writes computed points as text, one line each, led by a letter for the status: i, o, or u for
// any other status. The two print functions walk the linked lists and write headings straight to
// output_file, while put_point_line builds the point lines through a text_output, which has to be
// flushed before the next direct write to keep the order. Interrupts are polled after that flush.
char status_letter(int16 status) {
    switch (status) {
    case in_range: return 'i';
    case out_of_range: return 'o';
    default: return 'u';
    }
}

// "%c x=%g y=%g\n", or with " z=%g" before the newline.
void put_point_line(text_output &out, const plot_point &p, bool with_z) {
    // Beyond the three numbers there is room for 4 + 8 = 12 characters; the letter, three labels
    // of 3 and the newline take 1 + 9 + 1 = 11.
    char *s = out.reserve(4 + 3 * NUMBER_TEXT_ROOM + 8);
    *s++ = status_letter(p.point_status);
    s = put_g_text(put_text(s, " x="), p.x);
    s = put_g_text(put_text(s, " y="), p.y);
    if (with_z) s = put_g_text(put_text(s, " z="), p.z);
    *s++ = '\n';
    out.commit(s);
}

}  // namespace

void print_curve_table(const plot_frame &frame) {
    int k = 0;
    for (const plot_curve *c = frame.curves.get(); c; c = c->next, ++k) {
        std::fprintf(output_file, "Curve %d, %d points\n", k, static_cast<int>(c->current_points));
        text_output out(output_file);
        for (point_count i = 0; i < c->current_points; ++i) put_point_line(out, c->points[i], false);
        out.flush();
        std::fputs("\n", output_file);
        poll_interrupt();
    }
    std::fflush(output_file);
}

void print_surface_table(const plot_frame &frame) {
    const int count = frame.count;
    int k = 0;
    // Stops at count or at the end of the list, whichever comes first.
    for (const plot_surface *s = frame.surfaces.get(); s && k < count; s = s->next, ++k) {
        std::fprintf(output_file, "\nSurface %d of %d surfaces\n", k, count);
        int m = 0;
        for (const iso_curve *c = s->iso_curves; c; c = c->next, ++m) {
            std::fprintf(output_file, "\nIsoCurve %d, %d points\n", m, static_cast<int>(c->current_points));
            text_output out(output_file);
            for (point_count i = 0; i < c->current_points; ++i) put_point_line(out, c->points[i], true);
            out.flush();
            poll_interrupt();
        }
        std::fputs("\n", output_file);
    }
    std::fflush(output_file);
}
