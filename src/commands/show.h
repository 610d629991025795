// show and the text forms it shares with save.
#pragma once
#include <cstdio>
#include <string>
#include "settings/settings.h"

// One axis's tic definition as show prints it ("\tx-axis tic labelling is ...").
void show_ticdef(const axis_settings &axis);

// The word of a plot style code 0..8 ("lines", "points", ...); empty for
// any other code.
const char *plot_style_word(int16 style);

// "left", "centre" or "right".
const char *justification_word(int16 justification);

// The discrete contour levels: the first as "%g", each further one as
// ",%g ", then a newline.
void write_discrete_levels(FILE *stream);

// A text between quotes: the preferred quote, or the other one when the
// text holds the preferred. The scanner has no escapes, so this is the one
// way a text holding a quote can be read back.
void write_quoted_text(FILE *stream, const std::string &text, char preferred);

// The entries of a user tic list inside its parentheses: a label as
// "\"%s\" " when the entry has one, its position as "%g, " or, for the last
// entry, "%g". With for_loading the labels are quoted by write_quoted_text
// so that a label holding a double quote reads back.
void write_tic_list(FILE *stream, const tic_list_entry *first, bool for_loading);
