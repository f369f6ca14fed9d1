// The drawing layer's pure parts: colours, frame wrapping, text layout, window scaling, turned
// pictures and the still backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "runner/gfx/colour.h"
#include "runner/gfx/font.h"
#include "runner/gfx/scaling.h"
#include "runner/gfx/software_blit.h"
#include "runner/gfx/sprite_data.h"
#include "runner/gfx/still_backdrop.h"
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
        {{1280, 720}, {1280, 720}, {1280, 720}},  // exactly the room
        {{1280, 720}, {1024, 768}, {1024, 576}},  // too wide
        {{1280, 720}, {1366, 705}, {1253, 705}},  // too tall (a panel takes the rest)
        {{960, 540}, {800, 400}, {711, 400}},
        {{1280, 720}, {0, 0}, {1280, 720}},  // nothing known about the desktop
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fitInside(c.wanted, c.room), c.expected) << c.room.w << " x " << c.room.h;
    }
}

// A 3 x 2 picture with every pixel its own: pixel (x, y) is 10 x + y + 1.
BlitImage numbered() {
    BlitImage p{3, 2, {1, 11, 21, 2, 12, 22}, {}, {}};
    p.findRuns();
    return p;
}

TEST(GfxTurnedImage, MirrorsThenTurnsClockwise) {
    const BlitImage p = numbered();
    struct Case {
        int quarters;
        bool mirror;
        int width;
        std::vector<std::uint32_t> pixels;  // row by row
    };
    const Case cases[] = {
        {0, false, 3, {1, 11, 21, 2, 12, 22}},  {1, false, 2, {2, 1, 12, 11, 22, 21}},
        {2, false, 3, {22, 12, 2, 21, 11, 1}},  {3, false, 2, {21, 22, 11, 12, 1, 2}},
        {0, true, 3, {21, 11, 1, 22, 12, 2}},   {1, true, 2, {22, 21, 12, 11, 2, 1}},
        {-1, false, 2, {21, 22, 11, 12, 1, 2}},
    };
    for (const Case& c : cases) {
        const BlitImage t = turnedImage(p, c.quarters, c.mirror);
        EXPECT_EQ(t.width, c.width) << c.quarters << " " << c.mirror;
        EXPECT_EQ(t.argb, c.pixels) << c.quarters << " " << c.mirror;
        EXPECT_EQ(t.rowStart.size(), static_cast<std::size_t>(t.height) + 1);  // runs found
    }
}

// Small parts of pictures, the size of a cell or less, are drawn eight pixels at a time with the
// draw's constants where the processor has the steps for it: the same pixels as the four-pixel
// steps (held to the renderer elsewhere), for pictures whose pixels are all opaque or clear (each
// visible pixel then blends alike) and for see-through ones, plain, tinted with and without full
// channels, faded, both, and at alpha 0, whole and in parts cut by the surface's edges.
// Drawn over other pixels than the surface's own, a part gives what copying those there and
// drawing over them gives, with either steps.
TEST(GfxOwnBlits, SmallPartsBlendAsFourPixelsAtATimeDo) {
    std::uint32_t seed = 5;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Alphas 0 and 255 only, or any; every fourth row clear.
    auto picture = [&](int w, int h, bool solidOrClear, bool tintedBlend) {
        BlitImage p{w, h, {}, {}, {}};
        for (int i = 0; i < w * h; ++i) {
            const std::uint32_t alpha = next(3) == 0 || i / w % 4 == 2 ? 0
                                        : solidOrClear || next(2)      ? 255
                                                                       : 1 + next(254);
            p.argb.push_back(alpha << 24 | next(1u << 24));
        }
        p.tintedBlend = tintedBlend;
        p.findRuns();
        return p;
    };
    const BlitImage pictures[] = {picture(16, 16, true, false), picture(13, 9, true, false),
                                  picture(16, 16, false, false), picture(11, 7, true, true)};
    ASSERT_TRUE(pictures[0].solidOrClear);
    ASSERT_FALSE(pictures[2].solidOrClear);
    const BlitMod mods[] = {{},
                            {31, 5, 5, 255},
                            {255, 147, 143, 255},
                            {255, 255, 255, 230},
                            {255, 255, 255, 1},
                            {95, 225, 255, 128},
                            {0, 254, 255, 254},
                            {200, 100, 50, 0}};
    constexpr int kW = 24, kH = 20;
    std::vector<std::uint32_t> under(kW * kH);
    for (std::uint32_t& px : under) px = next(4) << 30 | next(1u << 30);
    for (const BlitImage& p : pictures) {
        for (const BlitMod& mod : mods) {
            for (int i = 0; i < 12; ++i) {
                // A part (every width up to the whole), somewhere on or over the edges.
                const int w = 1 + static_cast<int>(next(static_cast<std::uint32_t>(p.width)));
                const int h = 1 + static_cast<int>(next(static_cast<std::uint32_t>(p.height)));
                const int sx = static_cast<int>(next(static_cast<std::uint32_t>(p.width - w + 1)));
                const int sy = static_cast<int>(next(static_cast<std::uint32_t>(p.height - h + 1)));
                const int x = static_cast<int>(next(kW + 8)) - 6,
                          y = static_cast<int>(next(kH + 8)) - 6;
                std::vector<std::vector<std::uint32_t>> drawn;
                for (const bool fourAtATime : {false, true}) {
                    std::vector<std::uint32_t> canvas = under;
                    useSse2BlendsForTests(fourAtATime);
                    blitBlend({canvas.data(), kW, kH, kW}, p, sx, sy, w, h, x, y, mod);
                    drawn.push_back(canvas);
                }
                // Over other pixels than the canvas's own, wholly on it: those pixels copied
                // there and the part drawn over them.
                const int onX = std::clamp(x, 0, kW - w), onY = std::clamp(y, 0, kH - h);
                const std::uint32_t* other = under.data() + (kH - h) * kW + (kW - w);
                std::vector<std::uint32_t> copied = under;
                const BlitTarget target{copied.data(), kW, kH, kW};
                copyPixels(target, onX, onY, w, h, other, kW);
                blitBlend(target, p, sx, sy, w, h, onX, onY, mod);
                drawn.push_back(copied);
                for (const bool fourAtATime : {false, true}) {
                    std::vector<std::uint32_t> canvas = under;
                    useSse2BlendsForTests(fourAtATime);
                    blitBlendOver({canvas.data(), kW, kH, kW}, p, sx, sy, w, h, onX, onY, mod,
                                  other, kW);
                    drawn.push_back(canvas);
                }
                useSse2BlendsForTests(false);
                const auto where = [&] {
                    std::ostringstream out;
                    out << p.width << "x" << p.height << " mod " << int{mod.r} << "," << int{mod.g}
                        << "," << int{mod.b} << "," << int{mod.a} << " part " << sx << "," << sy
                        << " " << w << "x" << h << " at " << x << "," << y;
                    return out.str();
                };
                ASSERT_EQ(drawn[0], drawn[1]) << where();
                ASSERT_EQ(drawn[2], drawn[3]) << "over, " << where();
                ASSERT_EQ(drawn[2], drawn[4]) << "over, four at a time, " << where();
            }
        }
    }
}

// A canvas drawn through a still backdrop beside one drawn from scratch, frame by frame.
struct BesideScratch {
    BesideScratch(int w, int h)
        : cached(static_cast<std::size_t>(w * h)),
          fresh(cached.size()),
          withCache{cached.data(), w, h, w},
          reference{fresh.data(), w, h, w} {}
    // One frame's opening draws, room pixel (x, y) shown at (x + shiftX, y + shiftY).
    void frame(const std::vector<OwnDraw>& draws, int shiftX = 0, int shiftY = 0) {
        std::fill(fresh.begin(), fresh.end(), 0xff000000u);
        backdrop.begin(shiftX, shiftY);
        for (const OwnDraw& d : draws) {
            backdrop.add(d);
            drawOwn(reference, d, shiftX, shiftY);
        }
        backdrop.settle(withCache);
    }
    std::vector<std::uint32_t> cached, fresh;
    BlitTarget withCache, reference;
    StillBackdrop backdrop;
};

// Frames of opening draws through the still backdrop against the same draws made from scratch
// on a cleared canvas: the same pixels in every frame, a cache holding the steady draws, and
// in a frame like the last only what the last frame drew over it taken from the cache.
TEST(GfxStillBackdrop, KeepsWhatStaysTheSameAndDrawsWhatTheFrameWould) {
    BlitImage tile{4, 4, {}, {}, {}};
    for (std::uint32_t i = 0; i < 16; ++i) {
        tile.argb.push_back((i % 3 == 0 ? 0x80u : 0xffu) << 24 | (i * 0x0f0d0b));
    }
    tile.findRuns();
    BlitImage other = tile;
    for (std::uint32_t& px : other.argb) px ^= 0x00ff00ffu;
    other.findRuns();
    constexpr int kW = 20, kH = 12;
    BesideScratch canvases(kW, kH);
    const StillBackdrop& backdrop = canvases.backdrop;
    // The fill, a row of tiles (tile 3 swapped from frame 60 on), then a tile that animates
    // every other frame and one that moves.
    auto opening = [&](int frame) {
        std::vector<OwnDraw> draws;
        draws.push_back({nullptr, 0, 0, 40, 30, -10, -10, BlitMod{20, 40, 60, 255}});
        for (int t = 0; t < 6; ++t) {
            draws.push_back({t == 3 && frame >= 60 ? &other : &tile, 0, 0, 4, 4, 4 * t - 2, 3, {}});
        }
        draws.push_back(
            {frame / 2 % 2 ? &other : &tile, 1, 1, 2, 3, 5, 0, BlitMod{255, 255, 255, 128}});
        draws.push_back({&tile, 0, 0, 4, 4, frame % 17, 7, {}});
        return draws;
    };
    auto expectedCached = [](int frame) -> std::size_t {
        constexpr int k = StillBackdrop::kSteadyFrames;
        if (frame < k) return 0;
        if (frame < 60) return 7;      // the fill and the tiles, never the animated or moving one
        if (frame < 60 + k) return 4;  // up to the swapped tile
        if (frame < 100) return 7;
        if (frame < 100 + k) return 0;  // the view went beyond the margin
        return 7;
    };
    for (int frame = 0; frame < 150; ++frame) {
        // A shake within the margin, and a view that goes beyond it at frame 100 and stays.
        const bool shaking = frame >= 40 && frame < 50;
        int shiftX = shaking ? frame % 5 - 2 : 0, shiftY = shaking && frame % 3 == 0 ? -1 : 0;
        if (frame >= 100) shiftX = -60;
        canvases.frame(opening(frame), shiftX, shiftY);
        ASSERT_EQ(canvases.cached, canvases.fresh) << "frame " << frame;

        EXPECT_EQ(backdrop.cachedDraws(), expectedCached(frame)) << "frame " << frame;
        // With the view and the cache as they were, only what the last frame drew over the
        // cache's picture is taken from it again.
        if (frame == 35 || frame == 55 || frame == 95 || frame == 140) {
            EXPECT_LT(backdrop.pixelsRestored(), kW * kH / 4) << "frame " << frame;
        }
    }
    // Started once, again after the swapped tile, and at the new view.
    EXPECT_EQ(backdrop.cacheStarts(), 3);
}

// A draw that changes early in the frame keeps out of the cache only the steady draws that
// meet it (drawn over it, they must stay over it); those elsewhere are cached all the same. When
// it moves onto a cached one, that one leaves the cache, and the one it left may join.
TEST(GfxStillBackdrop, CachesSteadyDrawsBeyondOneThatChangesUnlessTheyMeetIt) {
    BlitImage light{4, 4, std::vector<std::uint32_t>(16, 0xffc0c0c0u), {}, {}};
    BlitImage dark{4, 4, std::vector<std::uint32_t>(16, 0x80102030u), {}, {}};
    light.findRuns();
    dark.findRuns();
    constexpr int kW = 64, kH = 48;
    BesideScratch canvases(kW, kH);
    for (int frame = 0; frame < 80; ++frame) {
        const int at = frame < 40 ? 0 : 46;  // the animated one moves at frame 40
        const std::vector<OwnDraw> draws = {
            {nullptr, 0, 0, kW, kH, 0, 0, BlitMod{20, 40, 60, 255}},       // the fill
            {frame % 2 ? &light : &dark, 0, 0, 4, 4, at, at * 3 / 4, {}},  // animates
            {&dark, 0, 0, 4, 4, 2, 2, {}},    // steady, near where it starts
            {&dark, 0, 0, 4, 4, 48, 36, {}},  // steady, near where it goes
        };
        canvases.frame(draws);
        ASSERT_EQ(canvases.cached, canvases.fresh) << "frame " << frame;
        if (frame == 39 || frame == 79) {
            EXPECT_EQ(canvases.backdrop.cachedDraws(), 2u)
                << "frame " << frame;  // the fill and one
        }
    }
}

// Draws that stay out of the cache are left on the canvas as the last frame drew them while
// they come again the same: only the place of one that changed is taken again from the cache and
// drawn again, with the parts of those that meet it there (a see-through glow over a beam would
// otherwise blend twice), or the place that something drawn after the opening went over. The
// same pixels as a frame made from scratch either way.
TEST(GfxStillBackdrop, DrawsAgainOnlyTheUncachedDrawsThatChangedOrWereDrawnOver) {
    BlitImage beam{4, 4, std::vector<std::uint32_t>(16, 0xffe02020u), {}, {}};
    BlitImage pulse{4, 4, std::vector<std::uint32_t>(16, 0x90f0f0f0u), {}, {}};
    BlitImage wall{4, 4, std::vector<std::uint32_t>(16, 0xff406080u), {}, {}};
    for (BlitImage* b : {&beam, &pulse, &wall}) b->findRuns();
    constexpr int kW = 32, kH = 24;
    BesideScratch canvases(kW, kH);
    for (int frame = 0; frame < 80; ++frame) {
        // A beam that changes every fourth frame with a steady glow over it, a spark elsewhere
        // that changes every third, and from frame 50 something drawn after the opening every
        // fifth frame (the player passing) over part of the glow.
        const bool beamChanged = frame % 4 == 0, sparkChanged = frame % 3 == 0;
        const bool drawnOver = frame >= 50 && frame % 5 == 1;
        const std::vector<OwnDraw> draws = {
            {nullptr, 0, 0, kW, kH, 0, 0, BlitMod{20, 40, 60, 255}},
            {frame / 4 % 2 ? &pulse : &beam, 0, 0, 4, 4, 8, 8, {}},
            {&pulse, 0, 0, 4, 4, 10, 10, {}},
            {frame / 3 % 2 ? &pulse : &wall, 0, 0, 4, 4, 24, 16, {}},
            {&wall, 0, 0, 4, 4, 20, 4, {}},
        };
        canvases.frame(draws);
        ASSERT_EQ(canvases.cached, canvases.fresh) << "frame " << frame;
        if (frame >= 40 && !drawnOver) {
            // Nothing, or the place of what changed (once: each changed in place); the glow is
            // drawn again only where it meets the beam.
            EXPECT_EQ(canvases.backdrop.pixelsRestored(), 16 * (beamChanged + sparkChanged))
                << "frame " << frame;
        }
        if (frame >= 50 && frame % 5 == 0) {
            const OwnDraw after{&beam, 0, 0, 4, 4, 12 + frame % 3, 12, {}};
            drawOwn(canvases.withCache, after, 0, 0);
            canvases.backdrop.drew(after);
        }
    }
}

// Places that changed side by side along a whole edge (a row of conveyor cells, a column) are
// taken again from the cache as one; places that meet only at a corner or along part of an edge,
// or stand apart, stay separate, since one rectangle round them would take pixels that did not
// change. The same pixels as a frame drawn whole either way.
TEST(GfxStillBackdrop, TakesPlacesSideBySideAsOne) {
    BlitImage belt{4, 4, std::vector<std::uint32_t>(16, 0xffc08040u), {}, {}};
    BlitImage glow{4, 4, std::vector<std::uint32_t>(16, 0x80406080u), {}, {}};
    belt.findRuns();
    glow.findRuns();
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;  // top-left corners of the cells that change
        int places;
    };
    const Case cases[] = {
        {"a row", {{2, 2}, {6, 2}, {10, 2}, {14, 2}}, 1},
        {"a column", {{6, 2}, {6, 6}, {6, 10}}, 1},
        {"corner to corner", {{2, 2}, {6, 6}}, 2},
        {"part of an edge", {{2, 2}, {6, 3}}, 2},
        {"a pixel apart", {{2, 2}, {7, 2}}, 2},
        {"an L", {{2, 2}, {6, 2}, {2, 6}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BesideScratch canvases(24, 18);
        for (int frame = 0; frame < StillBackdrop::kSteadyFrames + 6; ++frame) {
            std::vector<OwnDraw> draws = {{nullptr, 0, 0, 24, 18, 0, 0, BlitMod{20, 40, 60, 255}}};
            for (const auto& [x, y] : c.cells) {
                draws.push_back({(frame + x) % 2 ? &belt : &glow, 0, 0, 4, 4, x, y, {}});
            }
            canvases.frame(draws);
            ASSERT_EQ(canvases.cached, canvases.fresh) << "frame " << frame;
        }
        EXPECT_EQ(canvases.backdrop.placesRestored(), c.places);
        EXPECT_EQ(canvases.backdrop.pixelsRestored(), static_cast<long>(16 * c.cells.size()));
    }
}

// Uncached draws that move, pulse and overlap, see-through over each other and over the
// canvas's edges: a frame that draws again only the places that changed gives the pixels of a
// frame drawn whole, however those places overlap and whatever part of a picture lands in them.
TEST(GfxStillBackdrop, DrawsChangedPlacesAgainAsAWholeFrameWould) {
    BlitImage glass{6, 5, {}, {}, {}};
    for (std::uint32_t i = 0; i < 30; ++i) {
        const std::uint32_t alpha = i % 4 == 0 ? 0u : i % 4 == 1 ? 0xffu : 0x60u + 8 * i;
        glass.argb.push_back(alpha << 24 | (i * 0x070b0d + 0x203040));
    }
    glass.findRuns();
    constexpr int kW = 24, kH = 18;
    // With the view at the room's corner, and moved from it.
    for (const auto& [shiftX, shiftY] : {std::pair{0, 0}, std::pair{1, -1}}) {
        SCOPED_TRACE(shiftX);
        BesideScratch canvases(kW, kH);
        for (int frame = 0; frame < 90; ++frame) {
            const int step = frame / 3;  // moves every third frame
            const BlitMod pulse{255, 255, 255, static_cast<std::uint8_t>(100 + frame % 7 * 20)};
            const std::vector<OwnDraw> draws = {
                {nullptr, 0, 0, kW, kH, 0, 0, BlitMod{20, 40, 60, 255}},
                {&glass, 0, 0, 6, 5, 4, 4, {}},                // steady, under the mover
                {&glass, 1, 2, 4, 3, 3 + step % 9, 5, {}},     // a part, moving
                {&glass, 0, 0, 6, 5, 2 + step % 9, 4, pulse},  // moving and pulsing over it
                {&glass, 0, 0, 6, 5, 3 + step % 9, 3, {}},     // its outline, one above
                {nullptr, 0, 0, 5, 4, 9, 6, BlitMod{200, 30, 90, 140}},  // steady, see-through
                {&glass, 2, 0, 4, 5, -2 + frame % 2, 15, pulse},         // over two edges, changing
                {&glass, 0, 0, 6, 5, 10, 7, {}},  // steady, over the fill above
            };
            canvases.frame(draws, shiftX, shiftY);
            ASSERT_EQ(canvases.cached, canvases.fresh) << "frame " << frame;
            // Something drawn after the opening, now and then, over the moving ones.
            if (frame % 4 == 2) {
                const OwnDraw after{&glass, 0, 0, 6, 5, 6 + frame % 5, 5, pulse};
                drawOwn(canvases.withCache, after, 0, 0);
                canvases.backdrop.drew(after);
            }
        }
    }
}

}  // namespace
