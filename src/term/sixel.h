// Pictures shown on a text terminal as DEC sixel graphics, and the question
// whether the terminal can show them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct sixel_colour { std::uint8_t r, g, b; };

// The image of width x height pixels, each an index into the palette (row
// by row, top row first), as one sixel stream: the device control string
// with its raster size, the palette in RGB per cent, then bands of six
// pixel rows, each colour of a band on its own pass with run-length
// repeats. Every pixel is painted, so the terminal's background colour does
// not show through.
std::string sixel_image(int width, int height, const std::vector<std::uint8_t> &pixels,
                        const std::vector<sixel_colour> &palette);

// Whether the terminal on standard output shows sixel graphics: it must be
// a terminal, keys must come from a terminal too, and it must answer the
// primary device attributes request (ESC [ c) within about 100 ms with
// attribute 4 among its parameters. The answer is read in raw mode and
// taken out of the input. Returns false without asking when either side is
// not a terminal.
bool terminal_shows_sixel();
