// AutoCAD drawing exchange files (text form): a HEADER with the extents,
// TABLES with seven line types and seven layers, an empty BLOCKS section and
// the ENTITIES of one picture, POLYLINE/VERTEX runs and TEXT. A device unit
// is 1/60 of a drawing unit; line types select layers, each with a colour
// and a line type of its own.
#include "dxf.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "term.h"

dxf_state dxf;

namespace {

constexpr double DXF_UNIT = 60.0;   // device units per drawing unit
constexpr const char *DXF_TEXT_STYLE = "STANDARD";
constexpr double DXF_TEXT_HEIGHT = 1.456;
constexpr double DXF_LINE_WIDTH = 0.0351;
constexpr int DXF_LINE_TYPES = 7;

struct dxf_layer_entry {
    const char *name, *color, *line_type;
};
constexpr dxf_layer_entry dxf_layers[7] = {
    {"0", "7", "CONTINUOUS"}, {"1", "1", "DASHED"},  {"2", "2", "HIDDEN"}, {"3", "3", "CENTER"},
    {"4", "4", "PHANTOM"},    {"5", "5", "DOT"},     {"6", "6", "DASHDOT"},
};

// The line-type table: each entry's name, picture, element count (as the
// file writes it), pattern length and elements.
struct dxf_line_type_entry {
    const char *name, *picture, *count, *length;
    const char *elements[6];
};
constexpr dxf_line_type_entry dxf_line_types[DXF_LINE_TYPES] = {
    {"CONTINUOUS", "Solid line", "      0", "0.0", {}},
    {"DASHED", "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __", "     2", "0.75", {"0.5", "-0.25"}},
    {"HIDDEN", "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "     2", "0.375", {"0.25", "-0.125"}},
    {"CENTER", "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ ____", "     4", "2.0",
     {"1.25", "-0.25", "0.25", "-0.25"}},
    {"PHANTOM", "_____ _ _ _____ _ _ _____ _ _ _____ _ _ ____", "     6", "2.5",
     {"1.25", "-0.25", "0.25", "-0.25", "0.25", "-0.25"}},
    {"DOT", "...............................................", "     2", "0.25", {"0.0", "-0.25"}},
    {"DASHDOT", "__ . __ . __ . __ . __ . __ . __ . __ . __ . __", "     4", "1.0",
     {"0.5", "-0.25", "0.0", "-0.25"}},
};

void put(const char *text) { std::fputs(text, output_file); }

void end_open_polyline() {
    if (dxf.polyline_open) {
        put("  0\nSEQEND\n");
        dxf.polyline_open = false;
    }
}

void write_head() {
    const output_driver &row = driver_row("dxf");
    const double width = row.x_extent / DXF_UNIT, height = row.y_extent / DXF_UNIT;
    std::fprintf(output_file,
                 "999\n%% QUENLOW: dxf file for AutoCad\n  0\nSECTION\n  2\nHEADER\n  9\n$EXTMIN\n 10\n0.000\n"
                 " 20\n0.000\n  9\n$EXTMAX\n 10\n%-6.3f\n 20\n%-6.3f\n  9\n$LIMMIN\n 10\n0.000\n 20\n0.000\n"
                 "  9\n$LIMMAX\n 10\n%-6.3f\n 20\n%-6.3f\n  9\n$TEXTSTYLE\n  7\n%s\n  9\n$TEXTSIZE\n 40\n%-6.3f\n"
                 "  9\n$PLINEWID\n 40\n%-6.4f\n  9\n$LTSCALE\n  40\n%-6.3f\n  9\n$COORDS\n 70\n  1\n"
                 "  9\n$CELTYPE\n 6\nBYLAYER\n  9\n$CLAYER\n  8\n0\n  9\n$CECOLOR\n 62\n   %s\n"
                 "  9\n$MENU\n  1\nacad\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n",
                 width, height, width, height, DXF_TEXT_STYLE, DXF_TEXT_HEIGHT, DXF_LINE_WIDTH, 1.0,
                 dxf_layers[0].color);

    std::fprintf(output_file, "0\nTABLE\n  2\nLTYPE\n 70\n    %d\n", DXF_LINE_TYPES);
    for (int i = 0; i < DXF_LINE_TYPES; ++i) {
        const dxf_line_type_entry &t = dxf_line_types[i];
        put(i == 0 ? "0\nLTYPE\n  2\n" : "\n  0\nLTYPE\n  2\n");
        std::fprintf(output_file, "%s\n 70\n    64\n  3\n%s\n 72\n    65\n 73\n%s\n 40\n%s", t.name, t.picture,
                     t.count, t.length);
        for (const char *e : t.elements)
            if (e) std::fprintf(output_file, "\n 49\n%s", e);
    }
    put("\n  0\nENDTAB\n");

    std::fprintf(output_file, "  0\nTABLE\n  2\nLAYER\n 70\n   %-d\n", 7);
    for (const dxf_layer_entry &l : dxf_layers)
        std::fprintf(output_file, "  0\nLAYER\n  2\n%s\n 70\n   64\n62\n   %s\n  6\n%s\n", l.name, l.color,
                     l.line_type);
    put("  0\nENDTAB\n0\nENDSEC\n");

    put("  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n");
    put("  0\nSECTION\n");
    put("  2\nENTITIES\n");
}

}  // namespace

static void dxf_prepare_device() {
    dxf.pen_x = dxf.pen_y = 0;
    dxf.layer = 0;
    dxf.text_angle = 0.0f;
    dxf.polyline_open = false;
}

static void dxf_release_device() { dxf.pen_x = dxf.pen_y = 0; }

static void dxf_begin_picture() { write_head(); }

static void dxf_end_picture() {
    end_open_polyline();
    put("  0\nENDSEC\n  0\nEOF\n");
}

// Border 2, axes 1, curves 0, 1, 2 ...
static void dxf_set_line_type(int16 type) { dxf.layer = static_cast<int16>(std::abs(type) % 7); }

namespace {

// A VERTEX on the current layer; the group codes of its coordinates are
// laid out by the format.
void write_vertex(int16 x, int16 y, const char *coordinates) {
    const dxf_layer_entry &l = dxf_layers[dxf.layer];
    std::fprintf(output_file, "  0\nVERTEX\n  8\n%s\n", l.name);
    std::fprintf(output_file, "  6\n%s\n", l.line_type);
    std::fprintf(output_file, coordinates, x / DXF_UNIT, y / DXF_UNIT);
    dxf.polyline_open = true;
    dxf.pen_x = x;
    dxf.pen_y = y;
}

}  // namespace

static void dxf_move_to(int16 x, int16 y) {
    end_open_polyline();
    const dxf_layer_entry &l = dxf_layers[dxf.layer];
    std::fprintf(output_file, "  0\nPOLYLINE\n  8\n%s\n 66\n   1\n", l.name);
    std::fprintf(output_file, "  6\n%s\n", l.line_type);
    write_vertex(x, y, " 10\n%-6.3f\n 20\n%-6.3f\n 30\n0.000\n");
}

// The later vertices of a polyline have two blanks before their group
// codes.
static void dxf_line_to(int16 x, int16 y) { write_vertex(x, y, "  10\n%-6.3f\n  20\n%-6.3f\n  30\n0.000\n"); }

static void dxf_write_text(int16 x, int16 y, const char *text) {
    if (!*text) return;
    end_open_polyline();
    std::fprintf(output_file, "  0\nTEXT\n  8\n%s\n", dxf_layers[0].name);
    // First point p and alignment point q, in single precision as the
    // format always was: a character is 70.56 device units wide and the
    // baseline lies 31.2 below the reference point.
    const float n = static_cast<float>(std::strlen(text));
    const bool rotated = dxf.text_angle == 90.0f;
    // Offsets of p and q along the writing direction.
    float along_p = 0, along_q = 0;
    switch (dxf.text_alignment) {
    case 1:
        along_p = -35.28f * n;
        break;
    case 2:
        along_p = (rotated ? -100.8f : -70.56f) * n;
        break;
    default:
        along_q = 70.56f * n;
        break;
    }
    const float fx = x, fy = y;
    float px, py, qx, qy;
    if (rotated) {
        px = qx = fx + 31.2f;
        py = fy + along_p;
        qy = fy + along_q;
    } else {
        px = fx + along_p;
        qx = fx + along_q;
        py = qy = fy - 31.2f;
    }
    const float unit = static_cast<float>(DXF_UNIT);
    std::fprintf(output_file, " 10\n%-6.3f\n 20\n%-6.3f\n 30\n0.000\n", px / unit, py / unit);
    std::fprintf(output_file, " 40\n%-6.3f\n  1\n%s\n 50\n%-6.3f\n", DXF_TEXT_HEIGHT, text,
                 static_cast<double>(dxf.text_angle));
    std::fprintf(output_file, "  7\n%s\n", DXF_TEXT_STYLE);
    if (dxf.text_alignment == 1 || dxf.text_alignment == 2) {
        std::fprintf(output_file, " 72\n%d\n", dxf.text_alignment);
        std::fprintf(output_file, " 11\n%-6.3f\n 21\n%-6.3f\n 31\n0.000\n", qx / unit, qy / unit);
    }
}

static int16 dxf_set_text_direction(int16 direction) {
    dxf.text_angle = direction == 1 ? 90.0f : 0.0f;
    return 1;
}

static int16 dxf_set_text_alignment(int16 mode) {
    dxf.text_alignment = mode;
    return 1;
}

// The row of the terminal list.
extern constinit const output_driver dxf_row{
    .driver_name = "dxf",
    .driver_summary = "dxf-file for AutoCad (default size 120x80)",
    .x_extent = 7200, .y_extent = 4800, .char_height = 124, .char_width = 100, .tick_height = 48, .tick_width = 72,
    .prepare_device = dxf_prepare_device,
    .release_device = dxf_release_device,
    .end_picture = dxf_end_picture,
    .begin_picture = dxf_begin_picture,
    .move_to = dxf_move_to,
    .line_to = dxf_line_to,
    .set_line_type = dxf_set_line_type,
    .write_text = dxf_write_text,
    .set_text_direction = dxf_set_text_direction,
    .set_text_alignment = dxf_set_text_alignment,
};
