// The "aifm" terminal: Adobe Illustrator 3.0 documents (EPSF-1.2).
#pragma once
#include <string>
#include "expr/value.h"

extern int16 aifm_color;             // 0 monochrome, 1 color
extern std::string aifm_font_name;   // at most 50 characters
extern int16 aifm_font_size;         // points
extern bool aifm_path_open;          // a path was started and not yet stroked
extern int16 aifm_path_count;        // segments in the current path
extern int16 aifm_text_direction, aifm_text_alignment;
extern int16 aifm_line_type;         // the last set, for the dash after a mark

void aifm_prepare_device();
void aifm_release_device();
void aifm_begin_picture();
void aifm_end_picture();
void aifm_set_line_type(int16 type);
void aifm_draw_mark(int16 x, int16 y, int16 mark);
void aifm_move_to(int16 x, int16 y);
void aifm_line_to(int16 x, int16 y);
void aifm_write_text(int16 x, int16 y, const char *text);
int16 aifm_set_text_direction(int16 direction);
int16 aifm_set_text_alignment(int16 mode);
