// The "postscript" terminal. The device unit is a tenth of a PostScript
// point (a twentieth in encapsulated mode, where the picture is half size);
// each picture is one page that starts from the procedure set's
// dictionary, so pages are independent of each other.
#include "postscript.h"
#include <cstdio>
#include <cstring>
#include "settings/settings.h"
#include "expr/eval.h"
#include "expr/numtext.h"
#include "expr/scanner.h"
#include "term.h"

ps_state ps;

const char *const postscript_prolog[] = {
    "/M {moveto} bind def\n",
    "/L {lineto} bind def\n",
    "/R {rmoveto} bind def\n",
    "/V {rlineto} bind def\n",
    "/vpt2 vpt 2 mul def\n",
    "/hpt2 hpt 2 mul def\n",
    "/Lshow { currentpoint stroke M\n",
    "  0 vshift R show } def\n",
    "/Rshow { currentpoint stroke M\n",
    "  dup stringwidth pop neg vshift R show } def\n",
    "/Cshow { currentpoint stroke M\n",
    "  dup stringwidth pop -2 div vshift R show } def\n",
    "/DL { Color {setrgbcolor Solid {pop []} if 0 setdash }\n",
    " {pop pop pop Solid {pop []} if 0 setdash} ifelse } def\n",
    "/BL { stroke zavlinewidth 2 mul setlinewidth } def\n",
    "/AL { stroke zavlinewidth 2 div setlinewidth } def\n",
    "/PL { stroke zavlinewidth setlinewidth } def\n",
    "/LTb { BL [] 0 0 0 DL } def\n",
    "/LTa { AL [1 dl 2 dl] 0 setdash 0 0 0 setrgbcolor } def\n",
    "/LT0 { PL [] 0 1 0 DL } def\n",
    "/LT1 { PL [4 dl 2 dl] 0 0 1 DL } def\n",
    "/LT2 { PL [2 dl 3 dl] 1 0 0 DL } def\n",
    "/LT3 { PL [1 dl 1.5 dl] 1 0 1 DL } def\n",
    "/LT4 { PL [5 dl 2 dl 1 dl 2 dl] 0 1 1 DL } def\n",
    "/LT5 { PL [4 dl 3 dl 1 dl 3 dl] 1 1 0 DL } def\n",
    "/LT6 { PL [2 dl 2 dl 2 dl 4 dl] 0 0 0 DL } def\n",
    "/LT7 { PL [2 dl 2 dl 2 dl 2 dl 2 dl 4 dl] 1 0.3 0 DL } def\n",
    "/LT8 { PL [2 dl 2 dl 2 dl 2 dl 2 dl 2 dl 2 dl 4 dl] 0.5 0.5 0.5 DL } def\n",
    "/P { stroke [] 0 setdash\n",
    "  currentlinewidth 2 div sub M\n",
    "  0 currentlinewidth V stroke } def\n",
    "/D { stroke [] 0 setdash 2 copy vpt add M\n",
    "  hpt neg vpt neg V hpt vpt neg V\n",
    "  hpt vpt V hpt neg vpt V closepath stroke\n",
    "  P } def\n",
    "/A { stroke [] 0 setdash vpt sub M 0 vpt2 V\n",
    "  currentpoint stroke M\n",
    "  hpt neg vpt neg R hpt2 0 V stroke\n",
    "  } def\n",
    "/B { stroke [] 0 setdash 2 copy exch hpt sub exch vpt add M\n",
    "  0 vpt2 neg V hpt2 0 V 0 vpt2 V\n",
    "  hpt2 neg 0 V closepath stroke\n",
    "  P } def\n",
    "/C { stroke [] 0 setdash exch hpt sub exch vpt add M\n",
    "  hpt2 vpt2 neg V currentpoint stroke M\n",
    "  hpt2 neg 0 R hpt2 vpt2 V stroke } def\n",
    "/T { stroke [] 0 setdash 2 copy vpt 1.12 mul add M\n",
    "  hpt neg vpt -1.62 mul V\n",
    "  hpt 2 mul 0 V\n",
    "  hpt neg vpt 1.62 mul V closepath stroke\n",
    "  P  } def\n",
    "/S { 2 copy A C} def\n",
    nullptr,
};

namespace {

// An unbroken path is stroked after this many moves and lines, which keeps
// it inside the path limits of small printers.
constexpr int MAX_PATH_ELEMENTS = 400;

bool landscape() { return !ps.portrait && !ps.eps; }

// Encapsulated pictures are drawn at half size.
double picture_scale() { return ps.eps ? 0.5 : 1.0; }

// Text heights are 16-bit in the row; read them as the signed numbers the
// font size made them.
int row_char_height() { return static_cast<int16>(current_row().char_height); }

// "%d %d %c\n" at out; returns the end.
char *put_step_text(char *out, int x, int y, char letter) {
    out = put_pair_text(out, x, ' ', y);
    *out++ = ' ';
    *out++ = letter;
    *out++ = '\n';
    return out;
}

// The pen moves to (x, y) with the absolute form ("%d %d M") or, when the
// current point is the pen and it is strictly shorter, the relative form.
void write_path_step(int16 x, int16 y, char absolute, char relative) {
    char absolute_text[3 * NUMBER_TEXT_ROOM], relative_text[3 * NUMBER_TEXT_ROOM];
    const int absolute_length = static_cast<int>(put_step_text(absolute_text, x, y, absolute) - absolute_text);
    const int relative_length = static_cast<int>(
        put_step_text(relative_text, x - ps.last_x, y - ps.last_y, relative) - relative_text);
    if (ps.path_open && relative_length < absolute_length)
        std::fwrite(relative_text, 1, relative_length, output_file);
    else
        std::fwrite(absolute_text, 1, absolute_length, output_file);
    ps.last_x = x;
    ps.last_y = y;
    ps.path_open = 1;
    ++ps.path_count;
}

}  // namespace

bool postscript_take_word(const char *keyword) {
    if (at_command_end() || !token_matches_abbrev(current_token, keyword)) return false;
    ++current_token;
    return true;
}

namespace {

void postscript_describe_options() {
    driver_options_text = std::string(ps.eps ? "eps" : ps.portrait ? "portrait" : "landscape") + " " +
                          (ps.color ? "color" : "monochrome") + " " + (ps.solid ? "solid" : "dashed") +
                          " \"" + ps.font_name + "\" " + std::to_string(ps.font_size);
}

}  // namespace

// Groups in a fixed order: mode, colour, dash, font name, font size. A group
// whose word does not match leaves the token to the next group.
static void postscript_parse_options() {
    output_driver &row = driver_row("postscript");
    if (postscript_take_word("p$ortrait")) {
        ps.portrait = 1;
        ps.eps = 0;
    } else if (postscript_take_word("l$andscape")) {
        ps.portrait = 0;
        ps.eps = 0;
    } else if (postscript_take_word("e$psf")) {
        ps.portrait = 1;
        ps.eps = 1;
    } else if (postscript_take_word("d$efault")) {
        ps.portrait = 0;
        ps.eps = 0;
        ps.color = 0;
        ps.font_name = "Helvetica";
        ps.font_size = 14;
        row.char_height = 140;
        row.char_width = 84;
    }
    if (postscript_take_word("m$onochrome"))
        ps.color = 0;
    else if (postscript_take_word("c$olor"))
        ps.color = 1;
    if (postscript_take_word("s$olid"))
        ps.solid = 1;
    else if (postscript_take_word("d$ashed"))
        ps.solid = 0;
    if (!at_command_end() && token_is_string(current_token)) {
        ps.font_name = copy_quoted_token(current_token);
        ++current_token;
    }
    // Written before the size is read too, so a refused size leaves the
    // text of what was set.
    postscript_describe_options();
    if (!at_command_end()) {
        tagged_value size;
        evaluate_constant_expression(&size);
        ps.font_size = saturate_int16(real_part(&size));
        // 16-bit products, as the row holds them.
        row.char_height = static_cast<std::uint16_t>(10 * ps.font_size);
        row.char_width = static_cast<std::uint16_t>(6 * ps.font_size);
    }
    postscript_describe_options();
}

void postscript_prepare_device() {
    FILE *f = output_file;
    ps.page_count = 0;
    ps.page_open = 0;
    std::fputs(ps.eps ? "%!PS-Adobe-2.0 EPSF-2.0\n" : "%!PS-Adobe-2.0\n", f);
    std::fprintf(f, "%%%%Creator: quenlow\n%%%%DocumentFonts: %s\n%%%%BoundingBox: %d %d ",
                 ps.font_name.c_str(), 50, 50);
    const double s = picture_scale();
    const int right = saturate_int16(double(x_size_factor) * s * 720 + 50.5);
    const int top = saturate_int16(double(y_size_factor) * s * 504 + 50.5);
    if (landscape())
        std::fprintf(f, "%d %d\n", top, right);
    else
        std::fprintf(f, "%d %d\n", right, top);
    if (!ps.eps) std::fputs("%%Pages: (atend)\n", f);
    std::fprintf(f,
                 "%%%%EndComments\n/zavdict 40 dict def\nzavdict begin\n/Color %s def\n/Solid %s def\n"
                 "/zavlinewidth %.3f def\n/vshift %d def\n/dl {%d mul} def\n/hpt %.1f def\n/vpt %.1f def\n",
                 ps.color ? "true" : "false", ps.solid ? "true" : "false", 5.0, row_char_height() / -3, 10,
                 31.5, 31.5);
    for (const char *const *line = postscript_prolog; *line; ++line) std::fputs(*line, f);
    std::fputs("end\n%%EndProlog\n", f);
}

void postscript_release_device() {
    std::fputs("%%Trailer\n", output_file);
    if (!ps.eps) std::fprintf(output_file, "%%%%Pages: %d\n", ps.page_count);
}

void postscript_begin_picture() {
    FILE *f = output_file;
    ++ps.page_count;
    if (!ps.eps) std::fprintf(f, "%%%%Page: %d %d\n", ps.page_count, ps.page_count);
    std::fputs("zavdict begin\ngsave\n", f);
    std::fprintf(f, "%d %d translate\n", 50, 50);
    const double unit = 0.1 * picture_scale();
    std::fprintf(f, "%.3f %.3f scale\n", unit, unit);
    if (landscape()) std::fprintf(f, "90 rotate\n0 %d translate\n", saturate_int16(double(y_size_factor) * -5040));
    std::fprintf(f, "0 setgray\n/%s findfont %d scalefont setfont\nnewpath\n", ps.font_name.c_str(),
                 row_char_height());
    ps.page_open = 1;
    ps.last_x = ps.last_y = -4000;
    ps.path_count = 0;
    ps.path_open = 0;
    ps.last_line_type = -1;
}

// Ctrl-C and errors end the picture too, also when no page is open: a page
// end is written only for a page that was begun, so that the document stays
// valid.
void postscript_end_picture() {
    ps.path_count = 0;
    if (!ps.page_open) return;
    ps.page_open = 0;
    std::fputs("stroke\ngrestore\nend\nshowpage\n", output_file);
}

void postscript_move_to(int16 x, int16 y) {
    if (x == ps.last_x && y == ps.last_y && ps.path_open) return;
    write_path_step(x, y, 'M', 'R');
}

void postscript_line_to(int16 x, int16 y) {
    if (x == ps.last_x && y == ps.last_y) return;
    write_path_step(x, y, 'L', 'V');
    if (ps.path_count >= MAX_PATH_ELEMENTS) {
        std::fputs("currentpoint stroke M\n", output_file);
        ps.path_count = 0;
    }
}

// -2 the border (LTb), -1 the axes (LTa), the curves' types cycle through
// LT0 .. LT8; curve types below -2 cycle the same way.
void postscript_set_line_type(int16 type) {
    ps.path_open = 0;
    int16 index = type == -2 || type == -1 ? int16(type + 2) : int16((type % 9 + 9) % 9 + 2);
    if (index == ps.last_line_type) return;
    ps.last_line_type = index;
    std::fprintf(output_file, "LT%c\n", "ba012345678"[index]);
    ps.path_count = 0;
}

static void postscript_write_text(int16 x, int16 y, const char *text) {
    if (!*text) return;
    FILE *f = output_file;
    postscript_move_to(x, y);
    if (ps.text_angle != 0)
        std::fprintf(f, "currentpoint gsave translate %d rotate 0 0 M\n", 90 * ps.text_angle);
    std::fputc('(', f);
    for (const char *c = text; *c; ++c) {
        if (*c == '(' || *c == ')' || *c == '\\') std::fputc('\\', f);
        std::fputc(*c, f);
    }
    std::fputs(ps.text_alignment == 1 ? ") Cshow\n" : ps.text_alignment == 2 ? ") Rshow\n" : ") Lshow\n", f);
    if (ps.text_angle != 0) std::fputs("grestore\n", f);
    ps.path_count = 0;
    ps.path_open = 0;
}

static int16 postscript_set_text_direction(int16 direction) {
    ps.text_angle = direction;
    return 1;
}

static int16 postscript_set_text_alignment(int16 mode) {
    ps.text_alignment = mode;
    return 1;
}

// The mark procedures reset the dash pattern, so the next line type is
// written again even when it is unchanged.
void postscript_draw_mark(int16 x, int16 y, int16 mark) {
    int m = mark % 6;
    if (m < -1) m = -1;
    char text[3 * NUMBER_TEXT_ROOM];
    std::fwrite(text, 1, put_step_text(text, x, y, "PDABCTS"[m + 1]) - text, output_file);
    ps.path_open = 0;
    ps.path_count = 0;
    ps.last_line_type = -1;
}

// The row of the terminal list.
extern constinit const output_driver postscript_row{
    .driver_name = "postscript",
    .driver_summary = "PostScript graphics language [mode \"fontname\" font_size]",
    .x_extent = 7200, .y_extent = 5040, .char_height = 140, .char_width = 84, .tick_height = 63, .tick_width = 63,
    .parse_options = postscript_parse_options,
    .prepare_device = postscript_prepare_device,
    .release_device = postscript_release_device,
    .end_picture = postscript_end_picture,
    .begin_picture = postscript_begin_picture,
    .move_to = postscript_move_to,
    .line_to = postscript_line_to,
    .set_line_type = postscript_set_line_type,
    .write_text = postscript_write_text,
    .set_text_direction = postscript_set_text_direction,
    .set_text_alignment = postscript_set_text_alignment,
    .draw_mark = postscript_draw_mark,
};
