// The sixel writer's bytes: palette, bands of six rows, one pass per colour
// used in a band, run-length repeats, trailing empty sixels left out.
#include "term/sixel.h"
#include <gtest/gtest.h>

TEST(Sixel, BandsPassesAndRuns) {
    // 5 x 7: the top left pixel and the whole bottom row lit, the rest dark.
    const int w = 5, h = 7;
    std::vector<std::uint8_t> px(w * h, 0);
    px[0] = 1;
    for (int x = 0; x < w; ++x) px[6 * w + x] = 1;
    const std::string s = sixel_image(w, h, px, {{0, 0, 0}, {255, 255, 255}});
    EXPECT_EQ(s,
              "\033P0;1q\"1;1;5;7#0;2;0;0;0#1;2;100;100;100"
              "#0}!4~$#1@"   // first band: dark everywhere but bit 0 of column 0
              "-#1!5@"       // second band: only row 6, all lit; no dark pass
              "\033\\");
}

TEST(Sixel, PaletteInPerCent) {
    const std::string s = sixel_image(1, 1, {0}, {{170, 85, 0}});
    EXPECT_EQ(s, "\033P0;1q\"1;1;1;1#0;2;67;33;0#0@\033\\");
}
