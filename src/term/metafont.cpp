// A Metafont program: the preamble loads the Computer Modern base and roman
// characters (whose pictures set the labels) and defines the macros the
// plot characters use; each picture is one beginchar ... endchar block of
// draw and drawdot statements in device units a and b; the program ends
// with "end." when the device is released. Dashed line types are walked by
// the driver itself, the pattern running on across the segments of a line.
#include "metafont.h"
#include <cmath>
#include <cstdio>
#include <string>
#include "latex.h"
#include "term.h"

// Turns plotting calls into Metafont statements on output_file, with mf carrying what must last
// between calls: position, line row, dash walk, text settings and next character code. The
// preamble comes first, since later statements use its macros. Scaling sets the extents and inch
// sizes that the next picture start reads together. Within a picture, a line type chooses pen and
// dash row, a move sets the start, and each line runs from the stored position through
// draw_segment or draw_dashed. Arrows reuse the move and line calls, while text is laid out by the
// put_text macro.
mf_state mf;

namespace {

// The table has two rows more than this, so a line type's row is the type plus 2: type -2 is row
// 0, type 0 is row 2 and type 7 is row 9.
constexpr int MF_LINE_TYPES = 8;   // curve line types; -2 and -1 beside them

// Even entries of dashes are drawn and odd ones skipped. Solid rows hold zeros there, which the
// dash walk could not get past, so solid has to be tested before walking. The preamble sets th to
// 0.4pt, so a pen width of 1.5 is 0.6pt.
struct mf_line_style {
    int16 solid;
    float pen_width;   // in units of th
    int16 dashes[4];   // on, off, on, off, in device units
};
// Line types -2 .. 7.
constexpr mf_line_style mf_line_types[MF_LINE_TYPES + 2] = {
    {1, 1.5f, {0, 0, 0, 0}},    {0, 1.0f, {5, 6, 5, 6}},    {1, 1.5f, {0, 0, 0, 0}},
    {0, 1.5f, {15, 10, 15, 10}}, {0, 1.5f, {10, 15, 10, 15}}, {0, 1.5f, {20, 10, 5, 10}},
    {0, 1.5f, {10, 6, 10, 6}},  {0, 1.5f, {15, 6, 5, 10}},  {0, 1.5f, {10, 6, 10, 10}},
    {0, 1.5f, {5, 6, 5, 10}},
};


// The Metafont preamble, written as it is.
constexpr const char *mf_preamble[] = {
    "if unknown cmbase: input cmbase fi\n\n",
    "tracingstats:=1;\n",
    "picture r[];\n",
    "\ndef openit = openwindow currentwindow\n",
    "  from (0,0) to (400,800) at (-50,500) enddef;\n",
    "\nmode_setup;\n",
    "\n%Include next eight lines if you have problems with the mode on your system..\n",
    "%proofing:=0;\n",
    "%fontmaking:=1;\n",
    "%tracingtitles:=0;\n",
    "%pixels_per_inch:=300;\n",
    "%blacker:=0;\n",
    "%fillin:=.2;\n",
    "%o_correction:=.6;\n",
    "%fix_units;\n",
    "\ndef put_text(expr ts,xstart,ystart,rot,justification) =\n",
    "  begingroup\n",
    "    text_width:=0;text_height:=0;\n",
    "    for ind:=0 step 1 until length(ts)-1:\n",
    "      dec_num:=ASCII substring (ind,ind+1) of ts;\n",
    "      if unknown r[dec_num]: dec_num:=32; fi\n",
    "      if dec_num=32: \n",
    "        text_width:=text_width+wd[65];\n",
    "        text_height:=max(text_height,ht[65]+dp[65]);\n",
    "      elseif dec_num>=0: \n",
    "        text_width:=text_width+wd[dec_num];\n",
    "        text_height:=max(text_height,ht[dec_num]+dp[dec_num]);\n",
    "      fi\n",
    "    endfor\n",
    "    if rot=90:\n",
    "      if justification=1: ynext:=ystart;\n",
    "      elseif justification=2: ynext:=round(ystart-text_width/2);\n",
    "      else: ynext:=round(ystart-text_width);\n",
    "      fi\n",
    "      xnext:=xstart+text_height/2;\n",
    "    else:\n",
    "      if justification=1: xnext:=xstart;\n",
    "      elseif justification=2: xnext:=round(xstart-text_width/2);\n",
    "      else: xnext:=round(xstart-text_width);\n",
    "      fi\n",
    "      ynext:=ystart-text_height/2;\n",
    "    fi\n",
    "    for ind:=0 step 1 until length(ts)-1:\n",
    "      dec_num:=ASCII substring (ind,ind+1) of ts;\n",
    "      if unknown r[dec_num]: dec_num:=32; fi\n",
    "      if dec_num=32: \n",
    "        xnext:=xnext+wd[65]*cosd rot;\n",
    "        ynext:=ynext+wd[65]*sind rot;\n",
    "      elseif dec_num>=0: \n",
    "        currentpicture:=currentpicture+r[dec_num] shifted(xnext,ynext)\n",
    "          rotatedaround ((xnext,ynext),rot); \n",
    "        xnext:=xnext+wd[dec_num]*cosd rot;\n",
    "        ynext:=ynext+wd[dec_num]*sind rot;\n",
    "      fi\n",
    "    endfor\n",
    "  endgroup \n",
    "enddef;\n",
    "\ndef endchar =\n",
    "  r[charcode]:=currentpicture;\n",
    "  wd[charcode]:=w;ht[charcode]:=h;dp[charcode]:=d;\n",
    "  message \"Picture of charcode no.\" & decimal charcode;\n",
    "  endgroup;\n",
    "enddef;\n",
    "let endchar_ = endchar;\n",
    "let generate = relax;\n",
    "let roman = relax;\n",
    "input cmr10.mf\n",
    "if ligs>1: font_coding_scheme:=\"TeX text\";\n",
    "  spanish_shriek=oct\"074\"; spanish_query=oct\"076\";\n",
    "else: font_coding_scheme:=\n",
    "  if ligs=0: \"TeX typewriter text\"\n",
    "  else: \"TeX text without f-ligatures\" fi;\n",
    "  spanish_shriek=oct\"016\"; spanish_query=oct\"017\"; fi\n",
    "font_setup;\n",
    "input romanu.mf %Roman uppercase.\n",
    "input romanl.mf %Roman lowerrcase.\n",
    "input greeku.mf %Greek uppercase.\n",
    "input romand.mf %Numerals.\n",
    "input romanp.mf %Ampersand, question marks, currency sign.\n",
    "input romspl.mf %Lowercase specials (dotless \\i, ligature \\ae, etc.)\n",
    "input romspu.mf %Uppercase specials (\\AE, \\OE, \\O)\n",
    "input punct.mf %Punctuation symbols.\n",
    "\nminus=ASCII\"-\"; cmchar \"Minus sign\";\n",
    "beginarithchar(minus); \n",
    "  pickup rule.nib;\n",
    "  lft x1=hround 1.5u-eps;\n",
    "  x2=w-x1; y1=y2=math_axis;\n",
    "  draw z1--z2;\t % bar\n",
    "  labels(1,2); \n",
    "endchar;\n",
    "\ncmchar \"Period\";\n",
    "  numeric dot_diam#; dot_diam#:=if monospace: 5/4 fi\\ dot_size#;\n",
    "  define_whole_blacker_pixels(dot_diam);\n",
    "  beginchar(\".\",5u#,dot_diam#,0);\n",
    "  adjust_fit(0,0); pickup fine.nib;\n",
    "  pos1(dot_diam,0); pos2(dot_diam,90);\n",
    "  lft x1l=hround(.5w-.5dot_diam); bot y2l=0; z1=z2; dot(1,2);\t% dot\n",
    "  penlabels(1,2);\n",
    "endchar;\n",
    "\ndef endchar =\n",
    "  % Next line should probably be removed if CM base is used\n",
    "  l:=0; r:=w;\n",
    "  %Include the next two lines if you want to\n",
    "  %rotate the picture 90 deg.(Portrait to Landscape)\n",
    "  %currentpicture:=currentpicture rotated 90 shifted (h,0);\n",
    "  %tmp:=charht; charht:=charwd; charwd:=tmp;\n",
    "  scantokens extra_endchar;\n",
    "  if proofing>0: makebox(proofrule); fi\n",
    "  chardx:=w;\n",
    "  shipit;\n",
    "  if displaying>0: makebox(screenrule); showit; fi\n",
    "  endgroup \n",
    "enddef;\n",
    "let endchar_ = endchar;\n",
    "let generate = input;\n",
    "let roman = roman;\n",
    "\n\nfont_identifier:=\"QUENLOW\";\n",
    "font_size 72pt#;\n",
    "th#=0.4pt#; define_whole_pixels(th);\n",
    "\npath arrowhead;\n",
    "arrowhead = (-7pt,-2pt){dir30}..(-6pt,0pt)..",
    "{dir150}(-7pt,2pt) &\n",
    "  (-7pt,2pt)--(0pt,0pt)--(-7pt,-2pt) & cycle;\n",
};

// Puts the walk at the start of the first dash. It reads mf.line_row, so a new row must be stored
// before this is called.
void restart_dash() {
    mf.dash_index = 0;
    mf.dash_left = mf_line_types[mf.line_row].dashes[0];
}

// Ends that coincide give a single pen dot. Besides zero-length solid lines, this catches the tail
// of a dashed segment whose last dash boundary rounds onto the end point.
void draw_segment(int x0, int y0, int x1, int y1) {
    if (x0 == x1 && y0 == y1)
        std::fprintf(output_file, "drawdot (%da,%db);\n", x1, y1);
    else
        std::fprintf(output_file, "draw (%da,%db)--(%da,%db);\n", x0, y0, x1, y1);
}

// A segment of a dashed line type from the pen: the walk goes on from
// where the previous segment left the pattern.
void draw_dashed(int16 x, int16 y) {
    // The start is the stored position, so the caller may move mf.last_x and mf.last_y on only
    // after this returns.
    const int x0 = mf.last_x, y0 = mf.last_y;
    double length = std::hypot(double(x) - x0, double(y) - y0);
    // Without length there is no direction, and the division below would be by zero. The pattern
    // does not advance; a dot appears if the walk stands in a dash and nothing if it stands in a
    // gap.
    if (length == 0) {
        if (mf.dash_index % 2 == 0) std::fprintf(output_file, "drawdot (%da,%db);\n", x, y);
        return;
    }
    const double ux = (x - x0) / length, uy = (y - y0) / length;
    double px = x0, py = y0;
    int pen_x = x0, pen_y = y0;
    // Each round uses up one pattern entry that ends before the segment does. Line type 1 (15, 10,
    // 15, 10) from (0,0) to (30,0) draws 0 to 15, skips to 25 and leaves the loop with length 5
    // and entry 2 current. The loop ends because the entries of dashed rows are positive.
    while (mf.dash_left < length) {
        px += mf.dash_left * ux;
        py += mf.dash_left * uy;
        // Only the printed points are rounded to whole units. px and py keep their fractions, so
        // rounding errors do not add up along a slanted line.
        const int qx = static_cast<int>(std::floor(px + 0.5)), qy = static_cast<int>(std::floor(py + 0.5));
        if (mf.dash_index % 2 == 0) std::fprintf(output_file, "draw (%da,%db)--(%da,%db);\n", pen_x, pen_y, qx, qy);
        // The pen moves over gaps too, so the next dash starts where the gap ended.
        pen_x = qx;
        pen_y = qy;
        length -= mf.dash_left;
        mf.dash_index = static_cast<int16>((mf.dash_index + 1) % 4);
        mf.dash_left = mf_line_types[mf.line_row].dashes[mf.dash_index];
    }
    // What is left of the segment is taken from the current entry. In the example above, 5 of 15
    // units are used, and the next segment begins with the remaining 10 units of that dash. An
    // entry that ends exactly at the end point leaves 0, and the next segment then steps on to the
    // following entry.
    mf.dash_left -= length;
    if (mf.dash_index % 2 == 0) draw_segment(pen_x, pen_y, x, y);
}

}  // namespace

// Character codes start again at 0 for each output. The lines go out through fputs, so their
// percent signs stay literal. Their order matters: the first endchar stores each Computer Modern
// letter in r[] with its wd, ht and dp for put_text, and the second, defined once the letters are
// read, ships the plot pictures.
static void mf_prepare_device() {
    mf.char_code = 0;
    mf.text_angle = 0;
    for (const char *line : mf_preamble) std::fputs(line, output_file);
}

static void mf_release_device() { std::fputs("end.\n", output_file); }

// Extents and inches take the same factors, which keeps a unit at about 1/300 inch both ways:
// factors of 0.5 give 750 x 450 units on 2.5 x 1.5 inches. The extents are truncated to whole
// units, the inches are not.
static int16 mf_apply_scale(double x_scale, double y_scale) {
    output_driver &row = driver_row("mf");
    row.x_extent = scaled_extent(1500, x_scale);
    row.y_extent = scaled_extent(900, y_scale);
    mf.width_inches = 5 * x_scale;
    mf.height_inches = 3 * y_scale;
    return 1;
}

// The code is written before it is increased, so pictures become characters 0, 1, 2 and so on. The
// extents are read from the driver row here, so a size change takes effect with the next picture.
static void mf_begin_picture() {
    const output_driver &row = driver_row("mf");
    std::fprintf(output_file, "\n\nbeginchar(%d,%gin#,%gin#,0);\n", mf.char_code, mf.width_inches, mf.height_inches);
    mf.char_code = static_cast<int16>(mf.char_code + 1);
    // a and b are one device unit.
    std::fprintf(output_file, "a:=w/%d;b:=h/%d;\n", row.x_extent, row.y_extent);
    // Makes the first line type set in this character write a pickup even when its width equals
    // that of the previous picture's last pen.
    mf.pen_set = 0;
}

// Expands the preamble's second endchar, which ships the character and closes the group that
// beginchar opened.
static void mf_end_picture() { std::fputs("endchar;\n", output_file); }

// The type is first folded into -2 .. 7, so the row stays within the table: type 9 becomes 1 and
// uses row 3.
static void mf_set_line_type(int16 type) {
    const int16 row = static_cast<int16>(cycle_line_type(type, MF_LINE_TYPES) + 2);
    // The comparison needs the old row, so mf.line_row is replaced only afterwards. Going from
    // type 0 to type 1 writes nothing, as both are 1.5 wide; going to the axes (-1) picks up the
    // 1.0 pen.
    if (mf_line_types[row].pen_width != mf_line_types[mf.line_row].pen_width || !mf.pen_set) {
        std::fprintf(output_file, "pickup pencircle scaled %gth;\n", mf_line_types[row].pen_width);
        mf.pen_set = 1;
    }
    mf.line_row = row;
    restart_dash();
    // Kept in step with line_row: mf_line_to relies on it to keep the all-zero patterns of solid
    // rows out of draw_dashed.
    mf.solid = mf_line_types[row].solid;
}

// Writes nothing; the position is used by the next line. Restarting the pattern here makes each
// new polyline begin with a full dash, while joined segments share one running pattern.
static void mf_move_to(int16 x, int16 y) {
    mf.last_x = x;
    mf.last_y = y;
    restart_dash();
}

static void mf_line_to(int16 x, int16 y) {
    if (mf.solid)
        draw_segment(mf.last_x, mf.last_y, x, y);
    else
        draw_dashed(x, y);
    mf.last_x = x;
    mf.last_y = y;
}

// The shaft is an ordinary line in the current type, and the position ends at (x2, y2). The
// arrowhead path of the preamble lies along the positive x axis with its tip at the origin, so
// turning it by the line's angle and shifting it puts the tip on the end point. Its 7pt length
// does not follow the plot scale.
static void mf_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) {
    mf_move_to(x1, y1);
    mf_line_to(x2, y2);
    if (!head) return;
    // Metafont refuses angle(0,0): a head on a point points down, as the
    // stroked arrows draw it.
    int dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) dy = -1;
    std::fprintf(output_file, "fill arrowhead rotated angle(%d,%d) shifted (%da,%db);\n", dx, dy, x2, y2);
}

static void mf_write_text(int16 x, int16 y, const char *text) {
    // A double quote would end the Metafont string.
    std::string quoted(text);
    for (char &c : quoted)
        if (c == '"') c = '\'';
    // put_text counts from 1, so alignments 0, 1 and 2 are passed as 1, 2 and 3: the text starts
    // at the point, is centred on it, or ends there. Across the line of text, the macro centres
    // the text height on the point.
    int justification = 0;
    if (mf.text_alignment >= 0 && mf.text_alignment <= 2) justification = mf.text_alignment + 1;
    std::fprintf(output_file, "put_text(\"%s\",%da,%db,%d,%d);\n", quoted.c_str(), x, y, mf.text_angle,
                 justification);
}

// put_text lays text out vertically only when the angle is exactly 90, so any positive direction
// becomes 90, and zero or a negative one becomes 0.
static int16 mf_set_text_direction(int16 direction) {
    mf.text_angle = direction <= 0 ? 0 : 90;
    return 1;
}

// The mode is stored unchecked; mf_write_text does the range test when it translates it for
// put_text.
static int16 mf_set_text_alignment(int16 mode) {
    mf.text_alignment = mode;
    return 1;
}

// The row of the terminal list.
extern constinit const output_driver mf_row{
    .driver_name = "mf",
    .driver_summary = "Metafont plotting standard",
    .x_extent = 1500, .y_extent = 900, .char_height = 45, .char_width = 22, .tick_height = 20, .tick_width = 20,
    .prepare_device = mf_prepare_device,
    .release_device = mf_release_device,
    .end_picture = mf_end_picture,
    .apply_scale = mf_apply_scale,
    .begin_picture = mf_begin_picture,
    .move_to = mf_move_to,
    .line_to = mf_line_to,
    .set_line_type = mf_set_line_type,
    .write_text = mf_write_text,
    .set_text_direction = mf_set_text_direction,
    .set_text_alignment = mf_set_text_alignment,
    .draw_mark = stroke_mark_solid,
    .draw_arrow = mf_draw_arrow,
};
