// The dxf terminal: the exact bytes of a drawing file, polylines, layers
// and text entities.
#include <gtest/gtest.h>
#include <string>
#include "driver_output.h"
#include "term/dxf.h"

namespace {

// The index of the dxf row in output_driver_table. It must be the same row that driver_row("dxf")
// finds, since the fixture starts the device by index, and changes to the extents go through it,
// while the drawing calls go by name.
constexpr int DXF_ROW = 10;

struct DxfTest : DriverOutputTest {
    // The alignment is global state that outlives a test, so it is cleared before start prepares
    // the device and discards whatever that wrote.
    void SetUp() override {
        dxf.text_alignment = 0;
        start(DXF_ROW);
    }
    // The base must go first: it ends an open picture while output_file is still the memory
    // stream, then restores the table. Only then is the device prepared again, from the restored
    // row, and the alignment cleared, which the base does not touch.
    void TearDown() override {
        DriverOutputTest::TearDown();
        driver_row("dxf").prepare_device();
        dxf.text_alignment = 0;
    }
};

// The file head of the default 7200 x 4800 surface.
const std::string default_head =
    "999\n% QUENLOW: dxf file for AutoCad\n  0\nSECTION\n  2\nHEADER\n"
    "  9\n$EXTMIN\n 10\n0.000\n 20\n0.000\n"
    "  9\n$EXTMAX\n 10\n120.000\n 20\n80.000\n"
    "  9\n$LIMMIN\n 10\n0.000\n 20\n0.000\n"
    "  9\n$LIMMAX\n 10\n120.000\n 20\n80.000\n"
    "  9\n$TEXTSTYLE\n  7\nSTANDARD\n"
    "  9\n$TEXTSIZE\n 40\n1.456 \n"
    "  9\n$PLINEWID\n 40\n0.0351\n"
    "  9\n$LTSCALE\n  40\n1.000 \n"
    "  9\n$COORDS\n 70\n  1\n"
    "  9\n$CELTYPE\n 6\nBYLAYER\n"
    "  9\n$CLAYER\n  8\n0\n"
    "  9\n$CECOLOR\n 62\n   7\n"
    "  9\n$MENU\n  1\nacad\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n"
    "0\nTABLE\n  2\nLTYPE\n 70\n    7\n"
    "0\nLTYPE\n  2\nCONTINUOUS\n 70\n    64\n  3\nSolid line\n 72\n    65\n 73\n      0\n 40\n0.0"
    "\n  0\nLTYPE\n  2\nDASHED\n 70\n    64\n  3\n__ __ __ __ __ __ __ __ __ __ __ __ __ __ __\n 72\n    65\n"
    " 73\n     2\n 40\n0.75\n 49\n0.5\n 49\n-0.25"
    "\n  0\nLTYPE\n  2\nHIDDEN\n 70\n    64\n  3\n_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _\n 72\n    65\n"
    " 73\n     2\n 40\n0.375\n 49\n0.25\n 49\n-0.125"
    "\n  0\nLTYPE\n  2\nCENTER\n 70\n    64\n  3\n____ _ ____ _ ____ _ ____ _ ____ _ ____ _ ____\n 72\n    65\n"
    " 73\n     4\n 40\n2.0\n 49\n1.25\n 49\n-0.25\n 49\n0.25\n 49\n-0.25"
    "\n  0\nLTYPE\n  2\nPHANTOM\n 70\n    64\n  3\n_____ _ _ _____ _ _ _____ _ _ _____ _ _ ____\n 72\n    65\n"
    " 73\n     6\n 40\n2.5\n 49\n1.25\n 49\n-0.25\n 49\n0.25\n 49\n-0.25\n 49\n0.25\n 49\n-0.25"
    "\n  0\nLTYPE\n  2\nDOT\n 70\n    64\n  3\n" +
    std::string(47, '.') +
    "\n 72\n    65\n 73\n     2\n 40\n0.25\n 49\n0.0\n 49\n-0.25"
    "\n  0\nLTYPE\n  2\nDASHDOT\n 70\n    64\n  3\n__ . __ . __ . __ . __ . __ . __ . __ . __ . __\n 72\n    65\n"
    " 73\n     4\n 40\n1.0\n 49\n0.5\n 49\n-0.25\n 49\n0.0\n 49\n-0.25"
    "\n  0\nENDTAB\n"
    "  0\nTABLE\n  2\nLAYER\n 70\n   7\n"
    "  0\nLAYER\n  2\n0\n 70\n   64\n62\n   7\n  6\nCONTINUOUS\n"
    "  0\nLAYER\n  2\n1\n 70\n   64\n62\n   1\n  6\nDASHED\n"
    "  0\nLAYER\n  2\n2\n 70\n   64\n62\n   2\n  6\nHIDDEN\n"
    "  0\nLAYER\n  2\n3\n 70\n   64\n62\n   3\n  6\nCENTER\n"
    "  0\nLAYER\n  2\n4\n 70\n   64\n62\n   4\n  6\nPHANTOM\n"
    "  0\nLAYER\n  2\n5\n 70\n   64\n62\n   5\n  6\nDOT\n"
    "  0\nLAYER\n  2\n6\n 70\n   64\n62\n   6\n  6\nDASHDOT\n"
    "  0\nENDTAB\n0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n";

TEST_F(DxfTest, DrawingFile) {
    driver_row("dxf").begin_picture();
    // Coordinates are divided by 60, so the 7200 x 4800 surface becomes 120.000 x 80.000. As
    // written returns only what came since its last call, each check in this test covers just the
    // calls before it.
    EXPECT_EQ(written(), default_head);
    driver_row("dxf").set_line_type(-2);
    driver_row("dxf").move_to(60, 120);
    // 7199 / 60 is 119.983 to three decimals. Computed numbers are padded with blanks to six
    // characters, hence the space after "2.000" and none after "119.983"; constant zeros have no
    // padding.
    driver_row("dxf").line_to(7199, 120);
    driver_row("dxf").move_to(0, 0);   // a second POLYLINE, the first ended
    // A move alone already writes a POLYLINE and its first VERTEX, so ending here must close a
    // polyline of one point with SEQEND before the section and the file are ended.
    driver_row("dxf").end_picture();
    EXPECT_EQ(written(),
              "  0\nPOLYLINE\n  8\n2\n 66\n   1\n  6\nHIDDEN\n"
              "  0\nVERTEX\n  8\n2\n  6\nHIDDEN\n 10\n1.000 \n 20\n2.000 \n 30\n0.000\n"
              "  0\nVERTEX\n  8\n2\n  6\nHIDDEN\n  10\n119.983\n  20\n2.000 \n  30\n0.000\n"
              "  0\nSEQEND\n"
              "  0\nPOLYLINE\n  8\n2\n 66\n   1\n  6\nHIDDEN\n"
              "  0\nVERTEX\n  8\n2\n  6\nHIDDEN\n 10\n0.000 \n 20\n0.000 \n 30\n0.000\n"
              "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n");
    // The next picture is a whole file again, without a stray SEQEND.
    driver_row("dxf").begin_picture();
    EXPECT_EQ(written(), default_head);
    // With nothing drawn there is no polyline to close, and only the end of the section and of the
    // file remain.
    driver_row("dxf").end_picture();
    EXPECT_EQ(written(), "  0\nENDSEC\n  0\nEOF\n");
}

TEST_F(DxfTest, HeadFollowsTheExtents) {
    // The head is computed when the picture begins, so extents changed after the preparation still
    // count: 60000 / 60 = 1000.000 and 30 / 60 = 0.500, padded to six characters. The fixture puts
    // the table row back afterwards.
    output_driver_table[DXF_ROW].x_extent = 60000;
    output_driver_table[DXF_ROW].y_extent = 30;
    driver_row("dxf").begin_picture();
    const std::string head = written();
    EXPECT_NE(head.find("$EXTMAX\n 10\n1000.000\n 20\n0.500 \n"), std::string::npos);
    EXPECT_NE(head.find("$LIMMAX\n 10\n1000.000\n 20\n0.500 \n"), std::string::npos);
}

TEST_F(DxfTest, LineTypesSelectLayers) {
    struct {
        int16 type;
        const char *layer, *line_type;
    } cases[] = {{-2, "2", "HIDDEN"}, {-1, "1", "DASHED"}, {0, "0", "CONTINUOUS"},
                 {7, "0", "CONTINUOUS"}, {8, "1", "DASHED"}, {6, "6", "DASHDOT"}};
    // The layers repeat after seven, and the negative types tried here use their absolute value: 8
    // gives layer 1, and -2 gives layer 2. The line type named must be the one the LAYER table in
    // the head assigns to that layer.
    for (const auto &c : cases) {
        driver_row("dxf").set_line_type(c.type);
        // Without a move before it, a line writes a single VERTEX and no POLYLINE, so each case
        // reads exactly one entity.
        driver_row("dxf").line_to(0, 0);
        EXPECT_EQ(written(), std::string("  0\nVERTEX\n  8\n") + c.layer + "\n  6\n" + c.line_type +
                              "\n  10\n0.000 \n  20\n0.000 \n  30\n0.000\n")
            << c.type;
    }
}

TEST_F(DxfTest, TextEntities) {
    // The point 600, 600 is 10.000 in the drawing, and the text is shifted by 0.52 across its
    // direction: down to 9.480 when level, right to 10.520 when turned by 90 degrees. Level text
    // of five characters is taken as 5.88 wide, so centring starts it at 10 - 2.94 = 7.060 and
    // right alignment at 4.120. Groups 72, 11, 21 and 31 appear only for alignments 1 and 2 and
    // give the point that the text is aligned to.
    struct {
        int16 direction, alignment;
        const char *out;
    } cases[] = {
        {0, 0, " 10\n10.000\n 20\n9.480 \n 30\n0.000\n 40\n1.456 \n  1\nlabel\n 50\n0.000 \n  7\nSTANDARD\n"},
        {0, 1,
         " 10\n7.060 \n 20\n9.480 \n 30\n0.000\n 40\n1.456 \n  1\nlabel\n 50\n0.000 \n  7\nSTANDARD\n"
         " 72\n1\n 11\n10.000\n 21\n9.480 \n 31\n0.000\n"},
        {0, 2,
         " 10\n4.120 \n 20\n9.480 \n 30\n0.000\n 40\n1.456 \n  1\nlabel\n 50\n0.000 \n  7\nSTANDARD\n"
         " 72\n2\n 11\n10.000\n 21\n9.480 \n 31\n0.000\n"},
        {1, 0, " 10\n10.520\n 20\n10.000\n 30\n0.000\n 40\n1.456 \n  1\nlabel\n 50\n90.000\n  7\nSTANDARD\n"},
        {1, 1,
         " 10\n10.520\n 20\n7.060 \n 30\n0.000\n 40\n1.456 \n  1\nlabel\n 50\n90.000\n  7\nSTANDARD\n"
         " 72\n1\n 11\n10.520\n 21\n10.000\n 31\n0.000\n"},
        {1, 2,
         " 10\n10.520\n 20\n1.600 \n 30\n0.000\n 40\n1.456 \n  1\nlabel\n 50\n90.000\n  7\nSTANDARD\n"
         " 72\n2\n 11\n10.520\n 21\n10.000\n 31\n0.000\n"},
    };
    for (const auto &c : cases) {
        // Both setters must return 1, meaning the request was accepted, and neither writes
        // anything, as the output compared below starts at the TEXT entity.
        EXPECT_EQ(driver_row("dxf").set_text_direction(c.direction), 1);
        EXPECT_EQ(driver_row("dxf").set_text_alignment(c.alignment), 1);
        driver_row("dxf").set_line_type(3);   // text goes to layer 0 all the same
        driver_row("dxf").write_text(600, 600, "label");
        EXPECT_EQ(written(), std::string("  0\nTEXT\n  8\n0\n") + c.out) << c.direction << c.alignment;
    }
    // An empty text writes nothing, not even the end of an open polyline.
    driver_row("dxf").move_to(0, 0);
    // Drops the POLYLINE and VERTEX of the move, so that the next check sees the output of the
    // empty text alone.
    written();
    driver_row("dxf").write_text(1, 1, "");
    EXPECT_EQ(written(), "");
    EXPECT_TRUE(dxf.polyline_open);
    driver_row("dxf").write_text(1, 1, "a");
    // Entities up to SEQEND belong to the polyline, so a real text has to close it first. The 23
    // characters reach just past the group code of the layer.
    EXPECT_EQ(written().substr(0, 23), "  0\nSEQEND\n  0\nTEXT\n  8");
}

}  // namespace
