// The "pslatex" terminal: a LaTeX picture whose lines and marks are a
// PostScript page inside a \special, while LaTeX typesets the labels. The
// labels are queued during the picture and put after the PostScript part.
// The unit is a tenth of a PostScript point for both.
#include <cstdio>
#include <cstring>
#include "settings/settings.h"
#include "expr/scanner.h"
#include "postscript.h"
#include "term.h"

pslatex_state pslatex;

namespace {

struct pslatex_label {
    record_ptr<pslatex_label> next;
    int16 x = 0, y = 0, direction = 0, alignment = 0;
    block_text text;
};

// Newest first; freed at the start and end of each picture.
record_ptr<pslatex_label> label_queue;

const char *const horizontal_boxes[] = {"\\makebox(0,0)[l]{%s}", "\\makebox(0,0){%s}", "\\makebox(0,0)[r]{%s}"};
const char *const upward_boxes[] = {"\\makebox(0,0)[lb]{\\shortstack{%s}}", "\\makebox(0,0)[b]{\\shortstack{%s}}",
                                    "\\makebox(0,0)[lt]{\\shortstack{%s}}"};

void put_label(FILE *f, const pslatex_label &label) {
    const int alignment = label.alignment == 1 || label.alignment == 2 ? label.alignment : 0;
    std::fprintf(f, "\\put(%d,%d){", label.x, label.y);
    if (label.direction == 0) {
        std::fprintf(f, horizontal_boxes[alignment], label.text.get());
    } else {
        if (pslatex.rotate)
            std::fputs("%\n\\special{ps: gsave currentpoint currentpoint translate\n"
                       "270 rotate neg exch neg exch translate}%\n",
                       f);
        std::fprintf(f, upward_boxes[alignment], label.text.get());
        if (pslatex.rotate) std::fputs("%\n\\special{ps: currentpoint grestore moveto}%\n", f);
    }
    std::fputs("}\n", f);
}

}  // namespace

// Each word is tried once, in this order.
static void pslatex_parse_options() {
    if (postscript_take_word("d$efault")) {
        ps.color = 0;
        pslatex.rotate = 1;
    }
    if (postscript_take_word("c$olor")) ps.color = 1;
    if (postscript_take_word("m$onochrome")) ps.color = 0;
    if (postscript_take_word("r$otate")) pslatex.rotate = 1;
    if (postscript_take_word("n$orotate")) pslatex.rotate = 0;
    driver_options_text = std::string(ps.color ? "color" : "monochrome") + " " + (pslatex.rotate ? "rotate" : "norotate");
}

// The PostScript header and procedure set go into one \special before the
// first picture; the colour choice of the options reaches it.
static void pslatex_prepare_device() {
    ps.portrait = 1;
    ps.eps = 0;
    std::fputs("% QUENLOW: LaTeX picture with Postscript\n\\setlength{\\unitlength}{0.1bp}\n\\special{!\n",
               output_file);
    postscript_prepare_device();
    std::fputs("}\n", output_file);
    release_chain(label_queue);
    pslatex.text_alignment = 0;
    pslatex.text_direction = 0;
}

static void pslatex_release_device() {}

static int16 pslatex_apply_scale(double x_scale, double y_scale) {
    output_driver &row = driver_row("pslatex");
    row.x_extent = static_cast<std::uint16_t>(saturate_int16(3600 * x_scale));
    row.y_extent = static_cast<std::uint16_t>(saturate_int16(2160 * y_scale));
    return 1;
}

static void pslatex_begin_picture() {
    const output_driver &row = driver_row("pslatex");
    std::fprintf(output_file, "\\begin{picture}(%d,%d)(0,0)\n\\special{\"\n", static_cast<int16>(row.x_extent),
                 static_cast<int16>(row.y_extent));
    postscript_begin_picture();
    // Cancels the page's 50 50 translation at scale 0.1.
    std::fprintf(output_file, "%f %f translate\n", -500.0, -500.0);
    release_chain(label_queue);
}

// Labels come out newest first, after the PostScript part. Nothing is
// written when no picture is open (Ctrl-C between pictures).
static void pslatex_end_picture() {
    if (!ps.page_open) {
        release_chain(label_queue);
        return;
    }
    FILE *f = output_file;
    postscript_end_picture();
    std::fputs("}\n", f);
    for (const pslatex_label *label = label_queue.get(); label; label = label->next.get()) put_label(f, *label);
    release_chain(label_queue);
    std::fputs("\\end{picture}\n", f);
}

static void pslatex_write_text(int16 x, int16 y, const char *text) {
    if (!*text) return;
    const std::size_t length = std::strlen(text);
    record_ptr<pslatex_label> label = make_record<pslatex_label>("pslatex");
    label->text.reset(static_cast<char *>(checked_alloc(static_cast<std::uint32_t>(length + 1), "pslatex")));
    std::memcpy(label->text.get(), text, length + 1);
    label->x = x;
    label->y = y;
    label->direction = pslatex.text_direction;
    label->alignment = pslatex.text_alignment;
    label->next = std::move(label_queue);
    label_queue = std::move(label);
}

static int16 pslatex_set_text_direction(int16 direction) {
    pslatex.text_direction = direction;
    return 1;
}

static int16 pslatex_set_text_alignment(int16 mode) {
    pslatex.text_alignment = mode;
    return 1;
}

// The row of the terminal list.
extern constinit const output_driver pslatex_row{
    .driver_name = "pslatex",
    .driver_summary = "LaTeX picture environment with PostScript \\specials",
    .x_extent = 7200, .y_extent = 5040, .char_height = 100, .char_width = 60, .tick_height = 63, .tick_width = 63,
    .parse_options = pslatex_parse_options,
    .prepare_device = pslatex_prepare_device,
    .release_device = pslatex_release_device,
    .end_picture = pslatex_end_picture,
    .apply_scale = pslatex_apply_scale,
    .begin_picture = pslatex_begin_picture,
    .move_to = postscript_move_to,
    .line_to = postscript_line_to,
    .set_line_type = postscript_set_line_type,
    .write_text = pslatex_write_text,
    .set_text_direction = pslatex_set_text_direction,
    .set_text_alignment = pslatex_set_text_alignment,
    .draw_mark = postscript_draw_mark,
};
