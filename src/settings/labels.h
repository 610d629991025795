// The list-valued settings of set: text labels, arrows, tic definitions and
// the range offsets. Every function reads from current_token on; errors do
// not return.
#pragma once
#include "settings.h"

// set label [tag] ["text"] [justification] [at x,y[,z]] [justification];
// entry after the keyword "label".
void define_text_label();
// set nolabel [tag]; entry after the keyword.
void remove_text_labels();
// set arrow [tag] [from x,y[,z]] [to x,y[,z]] [nohead] [head]; entry after
// the keyword "arrow".
void define_arrow();
// set noarrow [tag]; entry after the keyword.
void remove_arrows();

// The smallest tag n >= 1 that no record of the list uses.
int16 first_free_label_tag();
int16 first_free_arrow_tag();

// Unlink rec, whose predecessor is prev (null when rec is the head), and
// free it.
void unlink_text_label(placed_label *prev, placed_label *rec);
void unlink_arrow(placed_arrow *prev, placed_arrow *rec);

// set xtics / xmtics / xdtics and the y and z forms, for that axis; entry at
// the keyword.
// kind TICS_MONTHS and TICS_DAYS take no words; TICS_COMPUTED is the plain
// tics keyword, which takes a tic definition or, at the end of the command,
// gives computed tics.
void define_axis_tics(axis_settings &axis, int16 kind);
// "(" starts a tic list, anything else a series start, increment [, end].
void parse_tic_definition(tic_spec *spec);
void parse_tic_list(tic_spec *spec);     // entry after "("
void parse_tic_series(tic_spec *spec);
// Frees every entry of the list and its label; leaves first null.
void free_tic_mark_list(record_ptr<tic_list_entry> &first);

// set offsets with values: up to four values, left, right, top, bottom,
// each optionally followed by ","; values not given keep their settings.
void parse_range_pads(double *left, double *right, double *top, double *bottom);
