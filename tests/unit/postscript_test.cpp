// The postscript and pslatex terminals: the exact bytes of documents,
// pages, paths, line types, texts and marks, the options, and the label
// queue of pslatex.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "settings/settings.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "set_line.h"
#include "term/postscript.h"
#include "term/term.h"

namespace {

// The tests check the exact bytes the two drivers write, by sending output_file to a memory stream
// and comparing what each step added to it. They call the driver's functions directly or through
// its table row, in the order the driver needs: options, prepare_device, begin_picture, drawing,
// end_picture, release_device. The drivers keep their state in the globals ps and pslatex, in the
// driver table and in the size factors, so the fixture puts these back to known values around a
// test. Failures are provoked with the allocator's countdown and seen through the error text of
// the captured line.
constexpr int POSTSCRIPT_ROW = 29;
// These two numbers index output_driver_table directly, while driver_row looks a row up by its
// name. The tests use both ways for the same driver, so a change in the order of the table must be
// followed here, or the size and extent checks would read some other row.
constexpr int PSLATEX_ROW = 30;

// output_file caught in memory; every driver setting back to its start
// value afterwards.
struct PostScriptTest : ::testing::Test {
    // The whole table is copied because the drivers write into their rows: the postscript options
    // set char_height and char_width, and the scaling of pslatex sets x_extent and y_extent.
    // Without the copy such values would leak into later tests.
    output_driver saved_table[DRIVER_COUNT];
    FILE *saved_output = nullptr;
    // The stream owns this pointer and the length until it is closed. Both are up to date only
    // after a flush or close, and the buffer may move as it grows, so no pointer into it may be
    // kept across writes.
    char *buffer = nullptr;
    std::size_t length = 0;
    // The offset up to which written() has already handed out the text; it is never more than
    // length.
    std::size_t taken = 0;

    void SetUp() override {
        std::copy(std::begin(output_driver_table), std::end(output_driver_table), saved_table);
        saved_output = output_file;
        // The saving of output_file must come first, since this line overwrites the only other
        // copy of the old stream.
        output_file = open_memstream(&buffer, &length);
        reset_driver_state();
        current_driver = POSTSCRIPT_ROW;
        driver_ready = 0;
    }
    // The order matters: the picture is ended while the memory stream is still open, because that
    // may write; then the stream is closed, and only then is its buffer freed, since closing still
    // updates it. The table goes back after the last driver call.
    void TearDown() override {
        current_driver = 0;
        driver_ready = 0;
        driver_row("pslatex").end_picture();   // frees labels a test left queued
        std::fclose(output_file);
        std::free(buffer);
        output_file = saved_output;
        std::copy(std::begin(saved_table), std::end(saved_table), output_driver_table);
        reset_driver_state();
        driver_options_text.clear();
        driver_saved_options.reset();
        x_size_factor = y_size_factor = 1;
        interactive_input = 0;
        // A test that stops early could leave a failure armed, and the next allocation of an
        // unrelated test would then fail. The count of 1 is the value the other tests put back
        // too.
        alloc_fail_countdown = 0;
        alloc_fail_count = 1;
    }
    // Sets the start values by hand instead of running a "default" option, which would leave the
    // dash setting as it was. A new field in ps or pslatex that affects output needs a line here,
    // or tests will depend on the order in which they run.
    static void reset_driver_state() {
        ps.portrait = ps.eps = ps.color = ps.solid = 0;
        ps.font_name = "Helvetica";
        ps.font_size = 14;
        ps.page_open = 0;
        ps.text_angle = ps.text_alignment = 0;
        pslatex.rotate = 1;
    }
    // What the driver wrote since the last call.
    std::string written() {
        // Without the flush, buffer and length would still describe the stream as it was before
        // the latest writes.
        std::fflush(output_file);
        std::string text(buffer + taken, length - taken);
        taken = length;
        return text;
    }
    // A page begun, with its start discarded.
    void open_page() {
        postscript_begin_picture();
        written();
    }
};

// The part of the prolog that no option changes. The values that do vary (Color, Solid,
// zavlinewidth, vshift, dl, hpt, vpt) are defined just before it, because the procedures here use
// them. It is compared byte for byte, so even the double space in the last line of T counts. The
// names are those the drawing calls emit: M, L, R and V for paths, LTb to LT8 for line types, P
// and the letters D, A, B, C, T, S for marks.
const char *const default_prolog =
    "/M {moveto} bind def\n"
    "/L {lineto} bind def\n"
    "/R {rmoveto} bind def\n"
    "/V {rlineto} bind def\n"
    "/vpt2 vpt 2 mul def\n"
    "/hpt2 hpt 2 mul def\n"
    "/Lshow { currentpoint stroke M\n"
    "  0 vshift R show } def\n"
    "/Rshow { currentpoint stroke M\n"
    "  dup stringwidth pop neg vshift R show } def\n"
    "/Cshow { currentpoint stroke M\n"
    "  dup stringwidth pop -2 div vshift R show } def\n"
    "/DL { Color {setrgbcolor Solid {pop []} if 0 setdash }\n"
    " {pop pop pop Solid {pop []} if 0 setdash} ifelse } def\n"
    "/BL { stroke zavlinewidth 2 mul setlinewidth } def\n"
    "/AL { stroke zavlinewidth 2 div setlinewidth } def\n"
    "/PL { stroke zavlinewidth setlinewidth } def\n"
    "/LTb { BL [] 0 0 0 DL } def\n"
    "/LTa { AL [1 dl 2 dl] 0 setdash 0 0 0 setrgbcolor } def\n"
    "/LT0 { PL [] 0 1 0 DL } def\n"
    "/LT1 { PL [4 dl 2 dl] 0 0 1 DL } def\n"
    "/LT2 { PL [2 dl 3 dl] 1 0 0 DL } def\n"
    "/LT3 { PL [1 dl 1.5 dl] 1 0 1 DL } def\n"
    "/LT4 { PL [5 dl 2 dl 1 dl 2 dl] 0 1 1 DL } def\n"
    "/LT5 { PL [4 dl 3 dl 1 dl 3 dl] 1 1 0 DL } def\n"
    "/LT6 { PL [2 dl 2 dl 2 dl 4 dl] 0 0 0 DL } def\n"
    "/LT7 { PL [2 dl 2 dl 2 dl 2 dl 2 dl 4 dl] 1 0.3 0 DL } def\n"
    "/LT8 { PL [2 dl 2 dl 2 dl 2 dl 2 dl 2 dl 2 dl 4 dl] 0.5 0.5 0.5 DL } def\n"
    "/P { stroke [] 0 setdash\n"
    "  currentlinewidth 2 div sub M\n"
    "  0 currentlinewidth V stroke } def\n"
    "/D { stroke [] 0 setdash 2 copy vpt add M\n"
    "  hpt neg vpt neg V hpt vpt neg V\n"
    "  hpt vpt V hpt neg vpt V closepath stroke\n"
    "  P } def\n"
    "/A { stroke [] 0 setdash vpt sub M 0 vpt2 V\n"
    "  currentpoint stroke M\n"
    "  hpt neg vpt neg R hpt2 0 V stroke\n"
    "  } def\n"
    "/B { stroke [] 0 setdash 2 copy exch hpt sub exch vpt add M\n"
    "  0 vpt2 neg V hpt2 0 V 0 vpt2 V\n"
    "  hpt2 neg 0 V closepath stroke\n"
    "  P } def\n"
    "/C { stroke [] 0 setdash exch hpt sub exch vpt add M\n"
    "  hpt2 vpt2 neg V currentpoint stroke M\n"
    "  hpt2 neg 0 R hpt2 vpt2 V stroke } def\n"
    "/T { stroke [] 0 setdash 2 copy vpt 1.12 mul add M\n"
    "  hpt neg vpt -1.62 mul V\n"
    "  hpt 2 mul 0 V\n"
    "  hpt neg vpt 1.62 mul V closepath stroke\n"
    "  P  } def\n"
    "/S { 2 copy A C} def\n";

// Follows one page through the full sequence of calls. The bounding box is the 7200 by 5040 plot
// area at a tenth of a point, turned on its side: 5040 / 10 + 50 = 554 wide and 7200 / 10 + 50 =
// 770 high. The second line is written as "0 5039 V" because that is shorter than the absolute
// form; the first stays "7199 0 L" because a relative form would be no shorter.
TEST_F(PostScriptTest, WholeLandscapeDocumentWithOnePicture) {
    postscript_prepare_device();
    postscript_begin_picture();
    postscript_set_line_type(-2);
    postscript_move_to(0, 0);
    postscript_line_to(7199, 0);
    postscript_line_to(7199, 5039);
    driver_row("postscript").set_text_alignment(1);
    driver_row("postscript").write_text(3600, 2520, "a(b)\\c");
    postscript_draw_mark(100, 200, 2);
    postscript_end_picture();
    postscript_release_device();
    EXPECT_EQ(written(), std::string("%!PS-Adobe-2.0\n"
                                     "%%Creator: quenlow\n"
                                     "%%DocumentFonts: Helvetica\n"
                                     "%%BoundingBox: 50 50 554 770\n"
                                     "%%Pages: (atend)\n"
                                     "%%EndComments\n"
                                     "/zavdict 40 dict def\n"
                                     "zavdict begin\n"
                                     "/Color false def\n"
                                     "/Solid false def\n"
                                     "/zavlinewidth 5.000 def\n"
                                     "/vshift -46 def\n"
                                     "/dl {10 mul} def\n"
                                     "/hpt 31.5 def\n"
                                     "/vpt 31.5 def\n") +
                             default_prolog +
                             "end\n"
                             "%%EndProlog\n"
                             "%%Page: 1 1\n"
                             "zavdict begin\n"
                             "gsave\n"
                             "50 50 translate\n"
                             "0.100 0.100 scale\n"
                             "90 rotate\n"
                             "0 -5040 translate\n"
                             "0 setgray\n"
                             "/Helvetica findfont 140 scalefont setfont\n"
                             "newpath\n"
                             "LTb\n"
                             "0 0 M\n"
                             "7199 0 L\n"
                             "0 5039 V\n"
                             "3600 2520 M\n"
                             "(a\\(b\\)\\\\c) Cshow\n"
                             "100 200 B\n"
                             "stroke\n"
                             "grestore\n"
                             "end\n"
                             "showpage\n"
                             "%%Trailer\n"
                             "%%Pages: 1\n");
}

// The corner is the plot size times its factor, divided by 10 (by 20 for eps), plus the margin of
// 50. For portrait eps that is 7200 / 20 + 50 = 410 and 5040 / 20 + 50 = 302. In landscape with
// factors 0.5 and 0.75 the axes change places: 504 * 0.75 + 50 = 428, then 720 * 0.5 + 50 = 410,
// and the shift after the rotation is 5040 * 0.75 = 3780.
TEST_F(PostScriptTest, HeaderAndPageStartByMode) {
    struct {
        int16 portrait, eps;
        float x_factor, y_factor;
        const char *first_line, *bounding_box;
        bool pages_comment;
        const char *page_start;
    } cases[] = {
        {0, 0, 1, 1, "%!PS-Adobe-2.0\n", "50 50 554 770", true,
         "%%Page: 1 1\nzavdict begin\ngsave\n50 50 translate\n0.100 0.100 scale\n90 rotate\n0 -5040 translate\n"},
        {1, 0, 1, 1, "%!PS-Adobe-2.0\n", "50 50 770 554", true,
         "%%Page: 1 1\nzavdict begin\ngsave\n50 50 translate\n0.100 0.100 scale\n"},
        {1, 1, 1, 1, "%!PS-Adobe-2.0 EPSF-2.0\n", "50 50 410 302", false,
         "zavdict begin\ngsave\n50 50 translate\n0.050 0.050 scale\n"},
        // Landscape swaps the corner; the rotation's shift follows the y factor.
        {0, 0, 0.5, 0.75, "%!PS-Adobe-2.0\n", "50 50 428 410", true,
         "%%Page: 1 1\nzavdict begin\ngsave\n50 50 translate\n0.100 0.100 scale\n90 rotate\n0 -3780 translate\n"},
        // A huge factor saturates instead of overflowing.
        {1, 1, 1e9f, 1, "%!PS-Adobe-2.0 EPSF-2.0\n", "50 50 32767 302", false,
         "zavdict begin\ngsave\n50 50 translate\n0.050 0.050 scale\n"},
    };
    for (const auto &c : cases) {
        ps.portrait = c.portrait;
        ps.eps = c.eps;
        x_size_factor = c.x_factor;
        y_size_factor = c.y_factor;
        // The mode and the factors must be set before this call, since the header is written from
        // them at once. It also starts the page count again, which is why every case that has a
        // page comment expects page 1.
        postscript_prepare_device();
        std::string header = written();
        EXPECT_EQ(header.substr(0, header.find('\n') + 1), c.first_line);
        EXPECT_NE(header.find(std::string("%%BoundingBox: ") + c.bounding_box + "\n"), std::string::npos) << header;
        EXPECT_EQ(header.find("%%Pages: (atend)\n") != std::string::npos, c.pages_comment) << header;
        postscript_begin_picture();
        EXPECT_EQ(written(), std::string(c.page_start) +
                                 "0 setgray\n/Helvetica findfont 140 scalefont setfont\nnewpath\n");
        postscript_end_picture();
        postscript_release_device();
        // An eps document has no page comments, so neither the "(atend)" line in the header nor
        // the count after the trailer may appear; a document with one promises the other.
        EXPECT_EQ(written(), std::string("stroke\ngrestore\nend\nshowpage\n%%Trailer\n") +
                                 (c.eps ? "" : "%%Pages: 1\n"));
    }
}

// The count grows with each picture begun and is written twice, as the page number and as the
// total in the trailer. Preparing the device again must set it back, or a second document would
// start at page 4.
TEST_F(PostScriptTest, PagesAreCountedFromTheHeader) {
    postscript_prepare_device();
    for (int i = 0; i < 3; ++i) {
        postscript_begin_picture();
        postscript_end_picture();
    }
    postscript_release_device();
    std::string doc = written();
    EXPECT_NE(doc.find("%%Page: 3 3\n"), std::string::npos);
    EXPECT_TRUE(doc.ends_with("showpage\n%%Trailer\n%%Pages: 3\n"));
    postscript_prepare_device();
    postscript_begin_picture();
    EXPECT_NE(written().find("%%Page: 1 1\n"), std::string::npos);
}

// Ctrl-C between pictures ends the picture again: the document must not
// get a second page end.
TEST_F(PostScriptTest, EndingWithoutAnOpenPageWritesNothing) {
    // The header is discarded first, so that the empty result below speaks only of the picture
    // end. A page is ended only while one is open, and ending it marks it closed, so the second
    // call in a row has nothing to do.
    postscript_prepare_device();
    written();
    postscript_end_picture();
    EXPECT_EQ(written(), "");
    open_page();
    postscript_end_picture();
    postscript_end_picture();
    EXPECT_EQ(written(), "stroke\ngrestore\nend\nshowpage\n");
}

// The rule for a step is: nothing if the pen is already there on an open path, the relative form
// if its text is strictly shorter, otherwise the absolute form. A tie goes to the absolute form.
// The order of the calls is essential, since each expected line depends on the pen position left
// by the one before.
TEST_F(PostScriptTest, RelativeFormsOnlyOnAnOpenPathAndWhenShorter) {
    open_page();
    postscript_move_to(100, 100);   // page start: absolute
    postscript_line_to(105, 100);   // "5 0 V" is shorter than "105 100 L"
    postscript_line_to(105, 100);   // the same point: nothing
    postscript_move_to(105, 100);   // the pen is there: nothing
    postscript_line_to(5, 100);     // "-100 0 V" is longer than "5 100 L"
    postscript_move_to(9, 200);     // "4 100 R" is as long as "9 200 M"
    postscript_line_to(9, 201);
    EXPECT_EQ(written(), "100 100 M\n5 0 V\n5 100 L\n9 200 M\n0 1 V\n");

    // A line type, a text and a mark close the path: the next move is
    // written, in the absolute form, even to the pen position.
    postscript_set_line_type(0);
    postscript_move_to(9, 201);
    postscript_line_to(10, 201);
    driver_row("postscript").write_text(10, 10, "t");
    postscript_move_to(10, 10);
    postscript_draw_mark(20, 20, 0);
    postscript_move_to(10, 10);
    EXPECT_EQ(written(), "LT0\n9 201 M\n1 0 V\n10 10 M\n(t) Lshow\n10 10 M\n20 20 D\n10 10 M\n");
}

// A long path is stroked in pieces of 400 elements, and the current point is set again so that the
// line goes on without a gap. The points differ from one call to the next, because a line to the
// pen position writes nothing and could not serve as an element.
TEST_F(PostScriptTest, PathIsStrokedAfterFourHundredElements) {
    open_page();
    // The move counts too: 398 lines after it make no stroke, the 399th does.
    postscript_move_to(0, 0);
    // The loop starts at 1, as i = 0 would give the point (0, 0), where the pen already is. It
    // ends with element 399 at (0, 398), so the next line, to (1, 399), is both "1 1 V" and the
    // element that brings the stroke.
    for (int i = 1; i < 399; ++i) postscript_line_to(int16(i % 2), int16(i));
    EXPECT_EQ(written().find("currentpoint"), std::string::npos);
    postscript_line_to(1, 399);
    EXPECT_EQ(written(), "1 1 V\ncurrentpoint stroke M\n");
    // The count starts again: 399 more lines make no stroke, the 400th does.
    for (int i = 0; i < 399; ++i) postscript_line_to(int16(i % 2), int16(1000 + i));
    EXPECT_EQ(written().find("currentpoint"), std::string::npos);
    postscript_line_to(5, 5);
    EXPECT_TRUE(written().ends_with("currentpoint stroke M\n"));
}

// Types from 0 up repeat after nine, and those below -2 are brought into the same range with a
// remainder that is not negative: -3 gives 6, -10 gives 8, and -32768 gives 1, because 32768 = 9 *
// 3640 + 8. The cases depend on their order: 18 writes nothing only because 9 has just selected
// LT0.
TEST_F(PostScriptTest, LineTypesCycleAndRepeatsWriteNothing) {
    struct {
        int16 type;
        const char *out;
    } cases[] = {
        {-2, "LTb\n"}, {-1, "LTa\n"}, {0, "LT0\n"}, {7, "LT7\n"}, {8, "LT8\n"}, {9, "LT0\n"},
        {9, ""},       {18, ""},      {19, "LT1\n"},
        // Curve types below -2 cycle like the others.
        {-3, "LT6\n"}, {-9, "LT0\n"}, {-10, "LT8\n"}, {-32768, "LT1\n"},
    };
    open_page();
    for (const auto &c : cases) {
        postscript_set_line_type(c.type);
        EXPECT_EQ(written(), c.out) << c.type;
    }
    // After a mark the unchanged type is written again.
    postscript_draw_mark(0, 0, -1);
    // A mark's procedure clears the dash pattern, so the driver may not rely on the type it set
    // last. Here the type is the one already selected by the last case, and it must be written all
    // the same.
    postscript_set_line_type(-32768);
    EXPECT_EQ(written(), "0 0 P\nLT1\n");
}

// Parentheses and backslashes get a backslash, as they would otherwise end or change a PostScript
// string. Upward text is drawn at the origin of a translated and rotated system inside gsave and
// grestore, so the rotation does not reach what follows. The position is written again for every
// text, although it is the same each time, because a text closes the path. An empty text writes
// nothing at all, not even its move.
TEST_F(PostScriptTest, TextAlignmentRotationAndEscapes) {
    open_page();
    struct {
        int16 direction, alignment;
        const char *text, *out;
    } cases[] = {
        {0, 0, "left", "1 2 M\n(left) Lshow\n"},
        {0, 1, "(x)", "1 2 M\n(\\(x\\)) Cshow\n"},
        {0, 2, "a\\b", "1 2 M\n(a\\\\b) Rshow\n"},
        {1, 1, "up", "1 2 M\ncurrentpoint gsave translate 90 rotate 0 0 M\n(up) Cshow\ngrestore\n"},
        // Other characters pass as they are.
        {0, 0, "%\t\xe9", "1 2 M\n(%\t\xe9) Lshow\n"},
        {0, 0, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(driver_row("postscript").set_text_direction(c.direction), 1);
        EXPECT_EQ(driver_row("postscript").set_text_alignment(c.alignment), 1);
        driver_row("postscript").write_text(1, 2, c.text);
        EXPECT_EQ(written(), c.out) << c.text;
    }
}

// Marks repeat after six, but negative numbers do not wrap as line types do. The results fit the
// C++ remainder, which keeps the sign: -5 leaves -5 and -7 leaves -1, both drawn as the dot P,
// while -6 leaves 0 and is drawn as D. The coordinates are passed through unchanged, even at the
// ends of their range.
TEST_F(PostScriptTest, MarksByNumber) {
    struct {
        int16 mark;
        char procedure;
    } cases[] = {
        {-1, 'P'}, {0, 'D'}, {1, 'A'}, {2, 'B'}, {3, 'C'}, {4, 'T'}, {5, 'S'},
        {6, 'D'},  {11, 'S'}, {-5, 'P'}, {-6, 'D'}, {-7, 'P'}, {-32768, 'P'},
    };
    open_page();
    for (const auto &c : cases) {
        postscript_draw_mark(-7, 32767, c.mark);
        EXPECT_EQ(written(), std::string("-7 32767 ") + c.procedure + "\n") << c.mark;
    }
}

// The cases form one sequence, because each line starts from the options the line before it left;
// moving or removing one changes what the later ones must expect. The first "d" follows no mode
// word and is taken as default, whereas after "portrait" the same letter means dashed. A font name
// is cut to 50 characters, and a size loses its fraction or its imaginary part.
TEST_F(PostScriptTest, OptionsInTheirOrder) {
    const std::string long_name(50, 'F');
    struct {
        std::string line;
        std::string text;
        int16 char_height, char_width;
    } cases[] = {
        {"set terminal postscript", "landscape monochrome dashed \"Helvetica\" 14", 140, 84},
        {"set terminal postscript e c s 'Times-Roman' 20", "eps color solid \"Times-Roman\" 20", 200, 120},
        // Nothing named keeps every earlier choice.
        {"set terminal postscript", "eps color solid \"Times-Roman\" 20", 200, 120},
        // default resets all but the dash setting; "d" is the mode word.
        {"set terminal postscript d", "landscape monochrome solid \"Helvetica\" 14", 140, 84},
        {"set terminal postscript portrait d", "portrait monochrome dashed \"Helvetica\" 14", 140, 84},
        {"set terminal postscript 'Courier' 7.9", "portrait monochrome dashed \"Courier\" 7", 70, 42},
        {"set terminal postscript l \"" + std::string(60, 'F') + "\" {3,4}",
         "landscape monochrome dashed \"" + long_name + "\" 3", 30, 18},
        // Sizes are not checked: 16-bit products.
        {"set terminal postscript -2", "landscape monochrome dashed \"" + long_name + "\" -2", int16(65516),
         int16(65524)},
        {"set terminal postscript 4000", "landscape monochrome dashed \"" + long_name + "\" 4000", int16(40000),
         int16(24000)},
    };
    for (const auto &c : cases) {
        line_result r = run_line(c.line);
        EXPECT_FALSE(r.failed) << c.line << "\n" << r.errors;
        EXPECT_EQ(driver_options_text, c.text) << c.line;
        // The height is ten times the font size and the width six times. Both sides are compared
        // as int16: size -2 gives -20, the same bits as 65516, and size 4000 gives 40000, which is
        // -25536 in 16 bits, while its width of 24000 still fits.
        EXPECT_EQ(int16(output_driver_table[POSTSCRIPT_ROW].char_height), c.char_height) << c.line;
        EXPECT_EQ(int16(output_driver_table[POSTSCRIPT_ROW].char_width), c.char_width) << c.line;
    }
}

// The options must be run before the device is prepared, because the header takes its shift from
// the font size. Size 20 is scaled to 200, and a third of that, cut to a whole number and negated,
// is -66; size 14 gives 140 and -46 in the same way.
TEST_F(PostScriptTest, SizeSetsTextSpacingAndVshift) {
    run_line("set terminal postscript 20");
    postscript_prepare_device();
    postscript_begin_picture();
    std::string text = written();
    EXPECT_NE(text.find("/vshift -66 def\n"), std::string::npos);
    EXPECT_NE(text.find("/Helvetica findfont 200 scalefont setfont\n"), std::string::npos);
}

// Out of order, "landscape" is read as the font size; the words before it
// stay set and the options text says so.
TEST_F(PostScriptTest, FailedSizeKeepsEarlierWordsAndTheirText) {
    // Gives the options text its known start, so that the check after the failing line shows that
    // "color" was added to it.
    run_line("set terminal postscript");
    line_result r = run_line("set terminal postscript color landscape");
    EXPECT_TRUE(r.failed);
    EXPECT_NE(r.errors.find("undefined variable: landscape"), std::string::npos) << r.errors;
    EXPECT_EQ(ps.color, 1);
    EXPECT_EQ(driver_options_text, "landscape color dashed \"Helvetica\" 14");
    r = run_line("set terminal postscript portrait solid x");
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(ps.portrait, 1);
    EXPECT_EQ(ps.solid, 1);
}

// ---------------------------------------------------------------------------
// pslatex

struct PslatexTest : PostScriptTest {
    // The base must run first: it selects the postscript row, which is then replaced here.
    void SetUp() override {
        PostScriptTest::SetUp();
        current_driver = PSLATEX_ROW;
    }
};

// As with postscript, the choices carry over from line to line, so the order of the cases matters.
// "default" is tried before the other words, which lets "default color norotate" reset first and
// then change.
TEST_F(PslatexTest, OptionsText) {
    struct {
        const char *line, *text;
    } cases[] = {
        {"set terminal pslatex", "monochrome rotate"},
        {"set terminal pslatex c n", "color norotate"},
        {"set terminal pslatex", "color norotate"},
        {"set terminal pslatex d", "monochrome rotate"},
        {"set terminal pslatex default color norotate", "color norotate"},
        {"set terminal pslatex m r", "monochrome rotate"},
    };
    for (const auto &c : cases) {
        line_result r = run_line(c.line);
        EXPECT_FALSE(r.failed) << c.line << "\n" << r.errors;
        EXPECT_EQ(driver_options_text, c.text) << c.line;
    }
    // The words are tried once each, in order.
    EXPECT_TRUE(run_line("set terminal pslatex norotate color").failed);
}

// Labels are kept in a queue while the PostScript of the picture is written, since they are LaTeX
// and must stand outside its \special. Ending the picture closes the page and the \special, then
// puts the labels newest first: $C_1$, B, A. Path drawing goes through the same functions and
// state as the postscript terminal.
TEST_F(PslatexTest, PictureWithLabelsNewestLast) {
    x_size_factor = 1;
    y_size_factor = 1;
    driver_row("pslatex").prepare_device();
    std::string preamble = written();
    EXPECT_TRUE(preamble.starts_with("% QUENLOW: LaTeX picture with Postscript\n"
                                     "\\setlength{\\unitlength}{0.1bp}\n"
                                     "\\special{!\n"
                                     "%!PS-Adobe-2.0\n"
                                     "%%Creator: quenlow\n"
                                     "%%DocumentFonts: Helvetica\n"
                                     "%%BoundingBox: 50 50 770 554\n"
                                     "%%Pages: (atend)\n"))
        << preamble;
    // The shift comes from a font size of 10, not from the 14 the fixture put in ps: 10 * 10 / 3
    // is 33. The page start below likewise scales the font to 100.
    EXPECT_NE(preamble.find("/vshift -33 def\n"), std::string::npos);
    EXPECT_TRUE(preamble.ends_with("end\n%%EndProlog\n}\n"));

    EXPECT_EQ(driver_row("pslatex").apply_scale(1, 1), 1);
    EXPECT_EQ(output_driver_table[PSLATEX_ROW].x_extent, 3600);
    EXPECT_EQ(output_driver_table[PSLATEX_ROW].y_extent, 2160);
    driver_row("pslatex").begin_picture();
    // The last translation undoes the margin of 50: it is applied after scaling by 0.1, so -500
    // units are -50 points. The origin of the PostScript part then matches that of the LaTeX
    // picture, where the labels are placed.
    EXPECT_EQ(written(), "\\begin{picture}(3600,2160)(0,0)\n"
                         "\\special{\"\n"
                         "%%Page: 1 1\n"
                         "zavdict begin\n"
                         "gsave\n"
                         "50 50 translate\n"
                         "0.100 0.100 scale\n"
                         "0 setgray\n"
                         "/Helvetica findfont 100 scalefont setfont\n"
                         "newpath\n"
                         "-500.000000 -500.000000 translate\n");
    postscript_set_line_type(-2);
    postscript_move_to(0, 0);
    postscript_line_to(3599, 0);
    driver_row("pslatex").write_text(10, 20, "A");
    driver_row("pslatex").set_text_alignment(1);
    driver_row("pslatex").write_text(30, 40, "B");
    // An empty label is not queued, so no second \put at (30,40) may appear below.
    driver_row("pslatex").write_text(30, 40, "");
    driver_row("pslatex").set_text_direction(1);
    driver_row("pslatex").set_text_alignment(2);
    driver_row("pslatex").write_text(50, 60, "$C_1$");
    EXPECT_EQ(written(), "LTb\n0 0 M\n3599 0 L\n");   // labels wait for the end
    driver_row("pslatex").end_picture();
    EXPECT_EQ(written(), "stroke\ngrestore\nend\nshowpage\n"
                         "}\n"
                         "\\put(50,60){%\n"
                         "\\special{ps: gsave currentpoint currentpoint translate\n"
                         "270 rotate neg exch neg exch translate}%\n"
                         "\\makebox(0,0)[lt]{\\shortstack{$C_1$}}%\n"
                         "\\special{ps: currentpoint grestore moveto}%\n"
                         "}\n"
                         "\\put(30,40){\\makebox(0,0){B}}\n"
                         "\\put(10,20){\\makebox(0,0)[l]{A}}\n"
                         "\\end{picture}\n");
    // The queue was emptied; ending again writes nothing.
    driver_row("pslatex").end_picture();
    EXPECT_EQ(written(), "");
}

// With rotation off, an upward label gets no PostScript turn and is only wrapped in \shortstack.
// The alignment then picks the corner of the box: 0 gives lb, 1 gives b, 2 gives lt. The x
// position equals the alignment, which makes the reversed order of the queue visible.
TEST_F(PslatexTest, UpwardLabelsWithoutRotation) {
    pslatex.rotate = 0;
    driver_row("pslatex").prepare_device();
    driver_row("pslatex").begin_picture();
    written();
    driver_row("pslatex").set_text_direction(1);
    for (int16 alignment = 0; alignment < 3; ++alignment) {
        driver_row("pslatex").set_text_alignment(alignment);
        driver_row("pslatex").write_text(alignment, 0, "v");
    }
    driver_row("pslatex").end_picture();
    EXPECT_EQ(written(), "stroke\ngrestore\nend\nshowpage\n}\n"
                         "\\put(2,0){\\makebox(0,0)[lt]{\\shortstack{v}}}\n"
                         "\\put(1,0){\\makebox(0,0)[b]{\\shortstack{v}}}\n"
                         "\\put(0,0){\\makebox(0,0)[lb]{\\shortstack{v}}}\n"
                         "\\end{picture}\n");
}

// The factors apply to the basic size of 3600 by 2160 and not to the extents left by an earlier
// call: after 4320, a factor of 0.1 gives 216 and not 432.
TEST_F(PslatexTest, ScaleSetsTheRowExtents) {
    EXPECT_EQ(driver_row("pslatex").apply_scale(0.5, 2), 1);
    EXPECT_EQ(output_driver_table[PSLATEX_ROW].x_extent, 1800);
    EXPECT_EQ(output_driver_table[PSLATEX_ROW].y_extent, 4320);
    EXPECT_EQ(driver_row("pslatex").apply_scale(1e9, 0.1), 1);   // saturates at the device range
    EXPECT_EQ(output_driver_table[PSLATEX_ROW].x_extent, 32767);
    EXPECT_EQ(output_driver_table[PSLATEX_ROW].y_extent, 216);
}

// A label that cannot be stored is reported; those queued before it stay.
TEST_F(PslatexTest, LabelOutOfMemory) {
    driver_row("pslatex").prepare_device();
    driver_row("pslatex").begin_picture();
    written();
    // Queued before any failure is armed, so that there is an older label whose survival can be
    // checked.
    driver_row("pslatex").write_text(1, 1, "kept");
    for (long which : {1L, 2L}) {   // the record, then the text
        alloc_fail_countdown = which;
        alloc_fail_count = 2;   // the retry fails too
        // Running out of memory abandons the command, so the call is made inside run_captured,
        // which turns that into a failed result with its message. With the second allocation
        // failing, the record already exists and must not stay in the queue without its text.
        line_result r = run_captured("", [] { driver_row("pslatex").write_text(2, 2, "lost"); });
        alloc_fail_countdown = 0;
        EXPECT_TRUE(r.failed) << which;
        EXPECT_NE(r.errors.find("out of memory for pslatex"), std::string::npos) << r.errors;
    }
    // Ending the picture walks the queue after both failures, so it would show a label left half
    // made as well as the loss of the one stored before.
    driver_row("pslatex").end_picture();
    std::string text = written();
    EXPECT_NE(text.find("{kept}"), std::string::npos);
    EXPECT_EQ(text.find("lost"), std::string::npos);
}

}  // namespace
