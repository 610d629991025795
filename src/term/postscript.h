// The "postscript" terminal: every picture as a page of a PostScript
// document (or an encapsulated picture), drawn with a small procedure set.
// The "pslatex" terminal shares its header, pages, paths, line types and
// marks, and wraps them in a LaTeX picture.
#pragma once
#include <string>
#include "expr/value.h"

// Options, kept across selections of the terminal.
extern int16 ps_portrait;        // 1 portrait (encapsulated mode too), 0 landscape
extern int16 ps_eps;             // 1 encapsulated PostScript
extern int16 ps_color;           // 1 coloured curves
extern int16 ps_solid;           // 1 every curve solid
extern std::string ps_font_name; // at most 50 characters
extern int16 ps_font_size;       // points

// Document and path state.
extern int16 ps_page_count;      // pages begun since the header
extern int16 ps_page_open;       // 1 between a page's start and its end
extern int16 ps_path_count;      // moves and lines since the path was stroked
extern int16 ps_path_open;       // 1: the current point is the pen, relative forms may be used
extern int16 ps_last_x, ps_last_y;
extern int16 ps_last_line_type;  // index into "ba012345678", -1 none
extern int16 ps_text_angle;      // 0 horizontal, 1 upwards
extern int16 ps_text_alignment;  // 0 left, 1 centre, 2 right

// The procedure set, one line an entry, ended by a null entry.
extern const char *const postscript_prolog[];

// An option word: when the token at current_token (before the end of the
// command) matches the keyword, it is consumed and the result is true.
bool postscript_take_word(const char *keyword);

void postscript_parse_options();
void postscript_prepare_device();   // the header and the procedure set
void postscript_release_device();   // the trailer
void postscript_begin_picture();    // a page
void postscript_end_picture();      // ends the page, when one is open
void postscript_move_to(int16 x, int16 y);
void postscript_line_to(int16 x, int16 y);
void postscript_set_line_type(int16 type);
void postscript_write_text(int16 x, int16 y, const char *text);
int16 postscript_set_text_direction(int16 direction);
int16 postscript_set_text_alignment(int16 mode);
void postscript_draw_mark(int16 x, int16 y, int16 mark);

// The "pslatex" terminal.
extern int16 pslatex_rotate;     // 1: upward labels are turned with PostScript specials

void pslatex_parse_options();
void pslatex_prepare_device();
void pslatex_release_device();
void pslatex_begin_picture();
void pslatex_end_picture();
int16 pslatex_apply_scale(double x_scale, double y_scale);
void pslatex_write_text(int16 x, int16 y, const char *text);
int16 pslatex_set_text_direction(int16 direction);
int16 pslatex_set_text_alignment(int16 mode);
