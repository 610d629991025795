// The parts of a save file that others may write on a stream of their own.
#pragma once
#include <cstdio>
#include "settings/settings.h"

// Every setting as one set command a line, in a fixed order; does not close.
void write_set_commands(FILE *stream);

// One axis's tic definition as set commands ("set noxtics", "set xtics 0,1", ...).
void write_tics_command(FILE *stream, const axis_settings &axis);
