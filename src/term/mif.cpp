// Maker Interchange Format 3.00: a file header with the default pen, units
// and font; one Frame per picture, stacked 10.1 cm apart; PolyLine and
// TextLine objects with a group ID per line type; at the end of a frame a
// Group for every ID that more than one object carries.
#include "mif.h"
#include <cstdio>
#include <string>
#include "base/version.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "term.h"

// Turns drawing calls into MIF text on output_file. mif_line_to queues points in a linked list,
// and mif_flush_polyline writes them as one PolyLine when a move, a line type change, a text or
// the end of the picture ends the run, or after each segment in vectors mode. Style attributes
// wait as strings in mif until the next object takes them. The in_file and in_frame flags hold the
// order prepare, begin, draw, end, release: a call out of order writes nothing.
mif_state mif;

namespace {

// Line types give groups 0 to 15, 16 and 24, so at most 18 different IDs reach the table in a
// frame. A wider range of groups needs more slots, as mif_note_group drops an ID that finds no
// room.
constexpr int MIF_GROUPS = 20;

// Indexed by group % 16, so the border (group 16) takes entry 0 and the axes (group 24) take entry
// 8, which is pen 5.
constexpr int16 mif_pens[16] = {0, 1, 2, 3, 4, 8, 12, 13, 5, 9, 10, 11, 12, 13, 14, 15};

// The pending polyline: a start point and a list of further points, in
// centimetres.
struct mif_point_node {
    float x, y;
    mif_point_node *next;
};
mif_point_node *mif_points = nullptr;
// The link the next node goes into: mif_points itself while the list is empty, else the last
// node's next.
mif_point_node **mif_points_end = &mif_points;

struct mif_group_entry {
    int16 id;   // 0: empty
    bool used_twice;
};
mif_group_entry mif_groups[MIF_GROUPS];

// MIF measures downwards from the top of the 15 x 10 cm frame.
float mif_x(int16 x) { return static_cast<float>(x * 0.001); }
float mif_y(int16 y) { return static_cast<float>((9999 - y) * 0.001); }

bool mif_drawing() { return mif.in_file && mif.in_frame; }

void clear_styles() {
    mif.pen_text.clear();
    mif.pen_width_text.clear();
    mif.separation_text.clear();
}

// The start of a file or a frame: no pending points, default styles, no
// groups.
void reset_frame_state() {
    mif_discard_points();
    mif.start_x = mif.start_y = 0;
    clear_styles();
    mif.alignment_text = " <TLAlignment Left> ";
    // The table is per frame, but mif.group is left alone, so objects drawn before a frame's first
    // line type keep the last ID.
    for (mif_group_entry &g : mif_groups) g = {0, false};
}

// Slots fill from the front and none is emptied within a frame, so reaching an empty slot proves
// the ID is new. IDs 3, 5, 3 leave {3, true} and {5, false}, and only 3 gets a Group at the end.
void mif_note_group() {
    const int16 id = static_cast<int16>(mif.group + 1);
    for (mif_group_entry &g : mif_groups) {
        if (g.id == 0) {
            g.id = id;
            return;
        }
        if (g.id == id) {
            g.used_twice = true;
            return;
        }
    }
}

void mif_flush_polyline() {
    // The start point counts as one, so a list without nodes gives 1 and nothing is written;
    // pending styles then stay for the next object.
    if (!mif_drawing() || mif.point_count + 1 < 2) return;
    std::fprintf(output_file, "\t<PolyLine <GroupID %d> %s %s %s\n", mif.group + 1, mif.pen_text.c_str(),
                 mif.pen_width_text.c_str(), mif.separation_text.c_str());
    std::fprintf(output_file, "\t\t<NumPoints %d> ", mif.point_count + 1);
    int i = 0;
    auto point = [&i](float x, float y) {
        if (i++ % 4 == 0) std::fputs("\n\t\t", output_file);
        std::fprintf(output_file, "<Point  %.3f %.3f> ", x, y);
    };
    point(mif.start_x, mif.start_y);
    for (const mif_point_node *p = mif_points; p; p = p->next) {
        point(p->x, p->y);
        // After the loop the start is the last point written, so a mif_line_to without a move in
        // between continues from there. Vectors mode depends on this to join its segments.
        mif.start_x = p->x;
        mif.start_y = p->y;
    }
    std::fputs("\n\t>\n", output_file);
    mif_note_group();
    clear_styles();
    mif_discard_points();
}

// A MIF string: the characters that end or escape one are written with
// MIF's own escapes.
std::string mif_string(const char *text) {
    std::string s;
    for (const char *c = text; *c; ++c) {
        switch (*c) {
        case '\'': s += "\\q"; break;
        case '`': s += "\\Q"; break;
        case '>': s += "\\>"; break;
        case '\\': s += "\\\\"; break;
        default: s += *c;
        }
    }
    return s;
}

void flush_if_polyline_mode() {
    if (mif.polyline) mif_flush_polyline();
}

}  // namespace

void mif_discard_points() {
    while (mif_points) {
        mif_point_node *next = mif_points->next;
        free_block(mif_points);
        mif_points = next;
    }
    // The tail must return to the head, or the next mif_line_to would store its node through a
    // pointer into freed memory.
    mif_points_end = &mif_points;
    mif.point_count = 0;
}

static void mif_parse_options() {
    // Each word is tested once, in this fixed order, and the end of the command is checked again
    // because a match moves current_token. An option not named keeps its earlier value.
    if (!at_command_end() && token_matches_abbrev(current_token, "m$onochrome")) {
        mif.color = 0;
        ++current_token;
    }
    if (!at_command_end() && token_matches_abbrev(current_token, "c$olour")) {
        mif.color = 1;
        ++current_token;
    }
    if (!at_command_end() && token_matches_abbrev(current_token, "v$ectors")) {
        mif.polyline = 0;
        ++current_token;
    }
    if (!at_command_end() && token_matches_abbrev(current_token, "p$olyline")) {
        mif.polyline = 1;
        ++current_token;
    }
    if (!at_command_end() &&
        (token_matches_abbrev(current_token, "h$elp") || token_matches_abbrev(current_token, "?$"))) {
        std::fputs("Usage: set terminal mif [options]\n"
                   "\toptions:\n"
                   "\t\tcolour /        Draw primitives with line types >= 0 in colour (sep. 2-7)\n"
                   "\t\tmonochrome      Draw primitives in black (sep. 0)                        \n"
                   "\n"
                   "\t\tpolyline /      Draw lines as continous curves                           \n"
                   "\t\tvectors         Draw lines as collections of vectors                     \n"
                   "\n"
                   "\t\thelp / ?        Print short usage description on stderr                  \n",
                   stderr);
        ++current_token;
    }
    driver_options_text = std::string(mif.color ? "colour" : "monochrome") + " " +
                          (mif.polyline ? "polyline" : "vectors");
}

static void mif_prepare_device() {
    if (mif.in_file || mif.in_frame) return;
    mif.in_file = true;
    reset_frame_state();
    std::fprintf(output_file,
                 "<MIFFile 3.00> # Generated by quenlow version %s patchlevel %s; identifies this as a MIF file\n",
                 version_text, patchlevel_text);
    std::fputs("#\n"
               "# Set a default pen pattern, pen width, unit and font for subsequent objects\n"
               "<Pen 0>\n"
               "<Fill 15>\n"
               "<PenWidth 0.5 pt>\n"
               "<Separation 0>\n"
               "<Units Ucm>\n",
               output_file);
    std::fprintf(output_file, "<Font <FFamily `Times'> <FSize %d> <FPlain Yes>>\n", 9);
    std::fputs("#\n", output_file);
}

static void mif_release_device() {
    if (!mif.in_file || mif.in_frame) return;
    std::fputs("#\n# End of MIFFile\n", output_file);
    mif.in_file = false;
}

static void mif_begin_picture() {
    if (!mif.in_file || mif.in_frame) return;
    mif.in_frame = true;
    // Counted up before use: the first frame gets number 1 and its BRect top is 10.100, the second
    // 20.200.
    mif.frame_number = static_cast<int16>(mif.frame_number + 1);
    reset_frame_state();
    std::fprintf(output_file, "#\n# Frame number %d with plot of graphics\n", mif.frame_number);
    std::fputs("<Frame\n"
               "\t<Pen 15>\n"
               "\t<Fill 15>\n"
               "\t<PenWidth  0.5 pt>\n"
               "\t<Separation 0>\n",
               output_file);
    std::fprintf(output_file, "\t<BRect 0.000 %.3f %.3f %.3f>\n", mif.frame_number * 10.1, 15.0, 10.0);
    std::fputs("\t<NSOffset  0.000>\n\t<BLOffset  0.000>\n", output_file);
}

static void mif_end_picture() {
    if (!mif_drawing()) return;
    // Flushed while in_frame is still set, since mif_flush_polyline writes nothing outside a
    // frame, and before the Group loop, since this polyline may be the second object with its ID.
    flush_if_polyline_mode();
    std::fputs("\t#\n"
               "\t# Group the the objects in groups to make the chart easier to manipulate\n"
               "\t# after it's imported into FrameMaker.\n",
               output_file);
    for (const mif_group_entry &g : mif_groups)
        if (g.id != 0 && g.used_twice) std::fprintf(output_file, "\t<Group\n\t\t<ID %d>\n\t>\n", g.id);
    std::fprintf(output_file, ">\n# End of Frame number %d\n#\n", mif.frame_number);
    mif.in_frame = false;
}

static void mif_set_line_type(int16 type) {
    if (!mif_drawing()) return;
    // The pending polyline was drawn under the old type, so it has to go out before the group and
    // styles change.
    flush_if_polyline_mode();
    if (type < 0) {
        mif.group = type == -1 ? 24 : 16;   // axes, border
        mif.pen_width_text = " <PenWidth 1.0 pt> ";
        if (mif.color) mif.separation_text = " <Separation 0> ";
    } else {
        mif.group = static_cast<int16>(type % 16);
        mif.pen_width_text = " <PenWidth 0.5 pt> ";
        // Separations 2 to 7 repeat every six groups: type 7 gives 7 % 6 + 2 = 3, and type 18
        // becomes group 2 with separation 4.
        if (mif.color) mif.separation_text = " <Separation " + std::to_string(mif.group % 6 + 2) + "> ";
    }
    mif.pen_text = " <Pen " + std::to_string(mif_pens[mif.group % 16]) + "> ";
}

static void mif_move_to(int16 x, int16 y) {
    if (!mif_drawing()) return;
    flush_if_polyline_mode();
    mif.start_x = mif_x(x);
    mif.start_y = mif_y(y);
}

static void mif_line_to(int16 x, int16 y) {
    if (!mif_drawing()) return;
    auto *node = static_cast<mif_point_node *>(checked_alloc(sizeof(mif_point_node), "MIF driver"));
    *node = {mif_x(x), mif_y(y), nullptr};
    *mif_points_end = node;
    mif_points_end = &node->next;
    ++mif.point_count;
    if (!mif.polyline) mif_flush_polyline();
}

static void mif_write_text(int16 x, int16 y, const char *text) {
    if (!mif_drawing()) return;
    flush_if_polyline_mode();
    // The text origin, 64 units (0.064 cm) below the given y, is kept in start_x and start_y, so a
    // mif_line_to straight after a text starts there. An empty text still moves the start.
    mif_move_to(x, to_device(y - 64));
    if (!*text) return;
    std::fprintf(output_file, "\t<TextLine <GroupID %d> %s %s %s\n", mif.group + 1, mif.pen_text.c_str(),
                 mif.pen_width_text.c_str(), mif.separation_text.c_str());
    std::fprintf(output_file, "\t\t<TLOrigin  %.3f %.3f> %s %s <String `%s'>\n", mif.start_x, mif.start_y,
                 mif.alignment_text.c_str(), mif.text_direction == 1 ? "<Angle 90>" : "",
                 mif_string(text).c_str());
    std::fputs("\t>\n", output_file);
    mif_note_group();
    clear_styles();
    // Kept out of clear_styles, so a polyline drawn between setting the alignment and writing the
    // text does not lose it.
    mif.alignment_text.clear();
}

static int16 mif_set_text_direction(int16 direction) {
    // Unlike the alignment, the direction outlasts a text: the Angle attribute goes on each
    // rotated line.
    if (mif_drawing()) mif.text_direction = direction != 0;
    return 1;
}

static int16 mif_set_text_alignment(int16 mode) {
    static constexpr const char *alignments[3] = {" <TLAlignment Left> ", " <TLAlignment Center> ",
                                                  " <TLAlignment Right> "};
    // A refused mode leaves the alignment as it was.
    if (!mif_drawing() || mode < 0 || mode > 2) return 0;
    mif.alignment_text = alignments[mode];
    return 1;
}

// The row of the terminal list.
extern constinit const output_driver mif_row{
    .driver_name = "mif",
    .driver_summary = "Frame maker MIF 3.00 format",
    .x_extent = 15000, .y_extent = 10000, .char_height = 322, .char_width = 157, .tick_height = 66, .tick_width = 66,
    .parse_options = mif_parse_options,
    .prepare_device = mif_prepare_device,
    .release_device = mif_release_device,
    .end_picture = mif_end_picture,
    .begin_picture = mif_begin_picture,
    .move_to = mif_move_to,
    .line_to = mif_line_to,
    .set_line_type = mif_set_line_type,
    .write_text = mif_write_text,
    .set_text_direction = mif_set_text_direction,
    .set_text_alignment = mif_set_text_alignment,
};
