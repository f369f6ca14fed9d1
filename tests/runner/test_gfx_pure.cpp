// The drawing layer's pure parts: colours, frame wrapping, text layout and window scaling.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/gfx/colour.h"
#include "runner/gfx/font.h"
#include "runner/gfx/scaling.h"
#include "runner/gfx/sprite_data.h"
#include "runner/gfx/text_layout.h"

namespace {

using namespace runner;

TEST(GfxColour, ComponentsAndHsvRoundTrip) {
    EXPECT_EQ(make_color_rgb(255, 0, 0), c_red);
    EXPECT_EQ(make_color_rgb(0, 0, 255), 16711680u);
    EXPECT_EQ(make_color_rgb(255, 255, 255), c_white);
    EXPECT_EQ(make_color_rgb(300, -5, 127.6), make_color_rgb(255, 0, 128));
    EXPECT_EQ(toColour(16777215.0 + 16777216.0), c_white);  // only the low 24 bits count

    // The world colours of the wipe come back unchanged through hue, saturation and value.
    const Colour worlds[] = {make_color_rgb(188, 36, 125),
                             make_color_rgb(86, 200, 28),
                             make_color_rgb(0, 167, 248),
                             make_color_rgb(245, 98, 0),
                             make_color_rgb(244, 60, 172),
                             make_color_rgb(178, 0, 3),
                             make_color_rgb(65, 178, 0),
                             make_color_rgb(32, 121, 235),
                             c_white,
                             c_black,
                             make_color_rgb(128, 128, 128)};
    for (Colour c : worlds) {
        EXPECT_EQ(make_color_hsv(color_get_hue(c), color_get_saturation(c), color_get_value(c)), c)
            << c;
    }
    // Ten lower on the value scale: same hue, each component scaled down by the same ratio.
    const Colour orange = make_color_rgb(245, 98, 0);
    EXPECT_EQ(color_get_value(orange), 245);
    EXPECT_EQ(make_color_hsv(color_get_hue(orange), color_get_saturation(orange),
                             color_get_value(orange) - 10),
              make_color_rgb(235, 94, 0));
    EXPECT_EQ(make_color_hsv(0, 255, 255), c_red);
    EXPECT_EQ(make_color_hsv(255, 255, 255), c_red);  // the top of the hue scale wraps to red
    EXPECT_EQ(make_color_hsv(85, 255, 255), c_lime);
    EXPECT_EQ(make_color_hsv(0, 0, -10), c_black);
}

TEST(GfxSprite, FramesWrapAndBadDataIsNamed) {
    const struct {
        double frame;
        int expected;
    } cases[] = {{0, 0}, {2.9, 2}, {3, 0}, {7.5, 1}, {-1, 2}, {-0.5, 0}, {-4, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(wrapFrame(c.frame, 3), c.expected) << c.frame;
    }
    const int huge = wrapFrame(1e300, 3);
    EXPECT_TRUE(huge >= 0 && huge < 3);
    EXPECT_EQ(wrapFrame(std::nan(""), 3), 0);

    SpriteData s{2, 2, 0, 0, 2, std::vector<std::uint8_t>(2 * 2 * 2 * 4)};
    EXPECT_FALSE(checkSprite(s));
    s.rgba.pop_back();
    EXPECT_NE(checkSprite(s)->find("bytes"), std::string::npos);
    s.frames = 0;
    EXPECT_TRUE(checkSprite(s));
    s = SpriteData{-1, 2, 0, 0, 1, {}};
    EXPECT_TRUE(checkSprite(s));

    FontData f = builtinFont();
    EXPECT_FALSE(checkFont(f));
    f.glyphs.push_back(Glyph{U'x', f.atlasWidth - 1, 0, 3, 5, 0, 0, 4});
    EXPECT_TRUE(checkFont(f));
}

// A font of fixed 4-pixel advances and 7-pixel lines: widths are 4 per character.
class GfxText : public ::testing::Test {
  protected:
    FontMetrics font{builtinFont()};
    std::vector<TextLine> lay(std::string_view text, TextBox box) {
        return layoutText(font, text, box);
    }
};

TEST_F(GfxText, AlignmentMovesTheBlockAroundThePoint) {
    const struct {
        int halign, valign;
        double x, y;  // top-left of the first line
    } cases[] = {
        {fa_left, fa_top, 100, 50},     {fa_center, fa_top, 90, 50},
        {fa_right, fa_top, 80, 50},     {fa_left, fa_middle, 100, 43},
        {fa_center, fa_bottom, 90, 36}, {fa_right, fa_bottom, 80, 36},
    };
    for (const auto& c : cases) {
        // Two lines: "hello" (20 px) and "ab" (8 px); 14 px high in all.
        const auto lines = lay("hello\nab", {100, 50, -1, -1, c.halign, c.valign});
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].x, c.x) << c.halign << c.valign;
        EXPECT_EQ(lines[0].y, c.y) << c.halign << c.valign;
        EXPECT_EQ(lines[1].y, c.y + 7);
        EXPECT_EQ(lines[0].width, 20);
        EXPECT_EQ(lines[1].width, 8);
        // Each line is aligned on its own.
        const double second = c.halign == fa_left ? 100 : c.halign == fa_center ? 96 : 92;
        EXPECT_EQ(lines[1].x, second);
    }
}

TEST_F(GfxText, BreaksWrapsAndSeparates) {
    // Line breaks, including empty lines, and a given separation.
    auto lines = lay("w: 1280\nh: 720\n\nsimw", {0, 0, 10, -1, fa_left, fa_top});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].text, U"");
    EXPECT_EQ(lines[3].y, 30);

    // Wrapping at spaces: "thank you for" is 52 px, so a width of 40 keeps two words a line.
    lines = lay("thank you for being a patron", {0, 0, -1, 40, fa_left, fa_top});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, U"thank you");
    EXPECT_EQ(lines[1].text, U"for being");
    EXPECT_EQ(lines[2].text, U"a patron");
    EXPECT_LE(lines[1].width, 40);

    // A word wider than the width stands alone rather than being cut; no wrap with width -1.
    lines = lay("ab verylongword cd", {0, 0, -1, 20, fa_left, fa_top});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, U"verylongword");
    EXPECT_EQ(lay("ab verylongword cd", {0, 0, -1, -1, fa_left, fa_top}).size(), 1u);

    // Wrapping happens inside each paragraph; right alignment applies to wrapped lines.
    lines = lay("aa bb\ncc", {100, 0, -1, 12, fa_right, fa_top});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, U"bb");
    EXPECT_EQ(lines[1].x, 92);
    EXPECT_EQ(lines[2].text, U"cc");

    // Characters the font lacks take no room; broken UTF-8 does not stop the line.
    EXPECT_EQ(lay("a~b", {})[0].width, 8);
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xFF"), U"a\u00E9\uFFFD");
}

TEST(GfxScaling, IntegerScaleWhereItFitsLetterboxedOtherwise) {
    const struct {
        int surfaceW, surfaceH, windowW, windowH;
        PixelRect expected;
    } cases[] = {
        {320, 180, 1280, 720, {0, 0, 1280, 720}},
        {320, 180, 1920, 1080, {0, 0, 1920, 1080}},
        {320, 180, 1000, 600, {20, 30, 960, 540}},
        {320, 180, 300, 200, {0, 16, 300, 168}},     // smaller than the surface: fit, bars
        {320, 180, 1366, 768, {43, 24, 1280, 720}},  // odd full-screen sizes
        {320, 180, 1440, 900, {80, 90, 1280, 720}},
        {320, 180, 2560, 1600, {0, 80, 2560, 1440}},
        {320, 180, 1280, 1024, {0, 152, 1280, 720}},
        {320, 180, 320, 180, {0, 0, 320, 180}},
        {320, 180, 100, 400, {0, 172, 100, 56}},
        {390, 180, 2436, 1125, {48, 22, 2340, 1080}},
        {320, 180, 0, 720, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scaledDestination(c.surfaceW, c.surfaceH, c.windowW, c.windowH), c.expected)
            << c.windowW << " x " << c.windowH;
    }
}

// A window never asks for more than the desktop has room for; one that fits keeps its size.
TEST(GfxScaling, WindowSizesFitTheDesktop) {
    const struct {
        PixelSize wanted, room, expected;
    } cases[] = {
        {{1280, 720}, {1920, 1080}, {1280, 720}},
        {{1280, 720}, {1280, 720}, {1280, 720}},    // exactly the room
        {{1280, 720}, {1024, 768}, {1024, 576}},    // too wide
        {{1280, 720}, {1366, 705}, {1253, 705}},    // too tall (a panel takes the rest)
        {{960, 540}, {800, 400}, {711, 400}},
        {{1280, 720}, {0, 0}, {1280, 720}},         // nothing known about the desktop
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fitInside(c.wanted, c.room), c.expected) << c.room.w << " x " << c.room.h;
    }
}

}  // namespace
