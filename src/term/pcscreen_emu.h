// The PC display hardware the screen drivers program, emulated in memory.
//
// The screen drivers were written for an MS-DOS PC: the BIOS-driven rows
// call the video BIOS (interrupt 10h), the Hercules and Corona rows write
// the monochrome adapter's I/O ports and display memory. This machine has
// none of that, so those calls land here. The emulation keeps every pixel in
// memory and never touches the real terminal: drawing on a PC screen row is
// silent unless a dump of the screen is asked for (see below).
//
// The emulated PC has
// - a colour adapter driven through the video BIOS: video_bios() with
//   function 00h (set video mode, AL = mode; every mode change clears the
//   screen) and 0Ch (write graphics pixel: AL colour, BH page, CX column,
//   DX row). Modes: 3 (80 x 25 text), 6 (640 x 200, 2 colours),
//   10h (640 x 350, 16 colours), 12h (640 x 480, 16 colours) and
//   40h (AT&T 6300, 640 x 400, 2 colours). A pixel outside the mode's
//   screen, on a page other than 0 or in a text mode is ignored; its colour
//   keeps the bits the mode has (1 or 4).
// - a monochrome adapter at the ports 3B4h (6845 CRT controller index),
//   3B5h (CRT controller data), 3B8h (mode control) and 3BFh
//   (configuration), showing the real-mode memory of pc_memory(). It
//   understands the two ways the screen drivers program it:
//   * Hercules: a mode value with bit 1 (graphics) and bit 3 (display on)
//     set shows graphics, provided bit 0 of the configuration port allowed
//     graphics. Bit 7 selects page 1 at B800h:0 (only when bit 1 of the
//     configuration port enabled it), else page 0 at B000h:0. The geometry
//     comes from the CRT controller: R1 x 16 pixels wide, R6 x (R9 + 1)
//     rows high, row y in bank y mod (R9 + 1) of 2000h bytes at
//     2 x R1 x (y div (R9 + 1)); bit 80h of a byte is its leftmost pixel.
//   * Corona: the mode value A8h shows the Corona page: 640 x 325 pixels
//     at the segment held by the CRT controller's start address registers
//     (R12 high, R13 low), row y at (y mod 13) x 2048 + (y div 13) x 80;
//     bit 01h of a byte is its leftmost pixel.
//   Any other mode value shows text.
// The display shows the adapter that was switched into graphics last; when
// that adapter goes back to text, the display shows text.
//
// Showing the picture: pcscreen_show_picture() is called by the drivers
// when a finished picture is on the screen, just before they wait for a key.
// - When the environment variable QUENLOW_SCREEN_DUMP names a file, the
//   displayed graphics are written to it, replacing what the file held, so
//   it always holds the last picture shown. The two-colour screens (CGA,
//   AT&T, Hercules, Corona) are written as a raw portable bitmap (P4): a lit
//   pixel is 1, black, as the printers would print it; the background is 0,
//   white. The 16-colour EGA and VGA screens are written as a raw portable
//   pixmap (P6) in the colours the adapter shows (its default palette).
//   Unset or empty: nothing is written.
// - When standard output is a terminal that shows sixel graphics, the
//   screen is drawn on it as a sixel image in the adapter's colours
//   (white on black for the two-colour screens). Where it cannot, the first
//   picture says once on standard error how to keep it (the dump).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// The hardware, as the drivers reach it

// Interrupt 10h with these registers; functions 00h and 0Ch, others do
// nothing.
void video_bios(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx);
// An OUT instruction: ports 3B4h, 3B5h, 3B8h and 3BFh; others are ignored.
void port_out(std::uint16_t port, std::uint8_t value);
// One byte of the 1-megabyte real-mode address space, segment:offset
// (segment x 16 + offset, wrapping at 1 megabyte as on the 8086).
std::uint8_t &pc_memory(std::uint16_t segment, std::uint16_t offset);

// ---------------------------------------------------------------------------
// What a user would see

enum class pc_display { text, bios_graphics, hercules_graphics, corona_graphics };

// Which adapter the display shows, and its size in pixels (0 x 0 in text).
pc_display pcscreen_display();
int pcscreen_width();
int pcscreen_height();
// The colour of screen pixel (x, y), y = 0 at the top; 0 outside the
// screen and in text.
int pcscreen_pixel(int x, int y);
// The displayed graphics as a portable bitmap: raw (P4) or plain (P1).
// Writes nothing and returns false in text.
bool pcscreen_write_pbm(std::FILE *f, bool plain);
// The displayed graphics as a raw portable pixmap (P6) in the colours of
// pcscreen_rgb. Writes nothing and returns false in text.
bool pcscreen_write_ppm(std::FILE *f);
// Whether the display shows 16 colours (EGA and VGA modes 10h and 12h).
bool pcscreen_shows_colours();
// The red, green and blue (0 .. 255) in which the display shows the pixel
// value v: the 16-colour palette in the EGA and VGA modes, else black for 0
// and white for any other value.
struct pc_rgb { std::uint8_t r, g, b; };
pc_rgb pcscreen_rgb(int v);
// The number of pixel values the display has: 16 or 2 (0 in text).
int pcscreen_colour_count();
// A picture is finished and on the screen: dump it and show it (above).
void pcscreen_show_picture();

// ---------------------------------------------------------------------------
// For tests

// The state after power-on: BIOS mode 3, the ports and the memory zeroed,
// the trace off and empty. The terminal is asked again whether it shows
// sixel graphics, and the notice about keeping the picture comes again.
void pcscreen_power_on();
// While pcscreen_tracing is set, every mode change and port write is
// recorded in pcscreen_trace as "int10 0006" (AX in hexadecimal) or
// "out 3B8 82" (port and value); pixel writes are only counted, in
// pcscreen_pixel_writes (BIOS calls of function 0Ch).
extern bool pcscreen_tracing;
extern std::vector<std::string> pcscreen_trace;
extern long pcscreen_pixel_writes;
