// The "postscript" terminal: every picture as a page of a PostScript
// document (or an encapsulated picture), drawn with a small procedure set.
// The "pslatex" terminal shares its header, pages, paths, line types and
// marks, and wraps them in a LaTeX picture.
#pragma once
#include <string>
#include "expr/value.h"

// The state of the postscript driver between calls; pslatex shares its
// pages, paths, line types and marks.
struct ps_state {
    // Options, kept across selections of the terminal.
    int16 portrait = 0;                    // 1 portrait (encapsulated mode too), 0 landscape
    int16 eps = 0;                         // 1 encapsulated PostScript
    int16 color = 0;                       // 1 coloured curves
    int16 solid = 0;                       // 1 every curve solid
    std::string font_name = "Helvetica";   // at most 50 characters
    int16 font_size = 14;                  // points
    // Document and path state.
    int16 page_count = 0;   // pages begun since the header
    int16 page_open = 0;    // 1 between a page's start and its end
    int16 path_count = 0;   // moves and lines since the path was stroked
    int16 path_open = 0;    // 1: the current point is the pen, relative forms may be used
    int16 last_x = -4000, last_y = -4000;
    int16 last_line_type = -1;   // index into "ba012345678", -1 none
    int16 text_angle = 0;        // 0 horizontal, 1 upwards
    int16 text_alignment = 0;    // 0 left, 1 centre, 2 right
};
extern ps_state ps;

// The procedure set, one line an entry, ended by a null entry.
extern const char *const postscript_prolog[];

// An option word: when the token at current_token (before the end of the
// command) matches the keyword, it is consumed and the result is true.
bool postscript_take_word(const char *keyword);

void postscript_prepare_device();   // the header and the procedure set
void postscript_release_device();   // the trailer
void postscript_begin_picture();    // a page
void postscript_end_picture();      // ends the page, when one is open
void postscript_move_to(int16 x, int16 y);
void postscript_line_to(int16 x, int16 y);
void postscript_set_line_type(int16 type);
void postscript_draw_mark(int16 x, int16 y, int16 mark);

// The "pslatex" terminal's own state between calls.
struct pslatex_state {
    int16 rotate = 1;   // 1: upward labels are turned with PostScript specials
    int16 text_alignment = 0, text_direction = 0;
};
extern pslatex_state pslatex;
