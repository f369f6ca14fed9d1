// Drawing on the headless surface, checked pixel by pixel, and through the draw-call recorder.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

#include "runner/gfx/graphics.h"
#include "runner/gfx/software_blit.h"

namespace {

using namespace runner;

// A 4 x 4 sprite of three frames. Every pixel of frame 0 has its own colour, (u, v) giving
// red 40 + 50u and green 40 + 50v, except its top-right pixel, which is transparent; frames 1
// and 2 are flat blue and flat yellow.
SpriteData fixtureSprite(int xorigin, int yorigin) {
    SpriteData s{4, 4, xorigin, yorigin, 3, {}};
    for (int f = 0; f < 3; ++f) {
        for (int v = 0; v < 4; ++v) {
            for (int u = 0; u < 4; ++u) {
                if (f == 0) {
                    const bool hole = u == 3 && v == 0;
                    s.rgba.insert(s.rgba.end(), {static_cast<std::uint8_t>(40 + 50 * u),
                                                 static_cast<std::uint8_t>(40 + 50 * v), 200,
                                                 static_cast<std::uint8_t>(hole ? 0 : 255)});
                } else if (f == 1) {
                    s.rgba.insert(s.rgba.end(), {0, 0, 255, 255});
                } else {
                    s.rgba.insert(s.rgba.end(), {255, 255, 0, 255});
                }
            }
        }
    }
    return s;
}

Colour fixturePixel(int u, int v) {
    return make_color_rgb(40 + 50 * u, 40 + 50 * v, 200);
}

bool near(Colour a, Colour b, int tolerance = 2) {
    return std::abs(colourRed(a) - colourRed(b)) <= tolerance &&
           std::abs(colourGreen(a) - colourGreen(b)) <= tolerance &&
           std::abs(colourBlue(a) - colourBlue(b)) <= tolerance;
}

class Gfx : public ::testing::Test {
  protected:
    Graphics gfx{GraphicsConfig{.headless = true, .surfaceWidth = 64, .surfaceHeight = 48}};
    int corner = gfx.addSprite(fixtureSprite(0, 0));
    int centred = gfx.addSprite(fixtureSprite(2, 2));

    // Checks that sprite pixel (u, v) of frame 0 landed on surface pixel (x, y), for all 16.
    template <typename Place>
    void expectPlaced(const Image& img, Place place, Colour (*expected)(int, int) = fixturePixel) {
        for (int v = 0; v < 4; ++v) {
            for (int u = 0; u < 4; ++u) {
                const auto [x, y] = place(u, v);
                const Colour want = u == 3 && v == 0 ? c_black : expected(u, v);
                EXPECT_TRUE(near(img.colourAt(x, y), want))
                    << "sprite (" << u << ", " << v << ") at (" << x << ", " << y << "): got "
                    << img.colourAt(x, y) << ", want " << want;
            }
        }
    }
};

TEST_F(Gfx, SpritesPlacedTintedTurnedMirroredAndFogged) {
    gfx.beginFrame(100, 200);  // the camera: room (100, 200) is the surface's top-left
    gfx.draw_sprite(corner, 0, 102, 203);
    gfx.draw_sprite_ext(corner, 0, 110, 203, 1, 1, 0, make_color_rgb(255, 0, 128), 1);
    gfx.draw_sprite_ext(corner, 0, 120, 213, 1, 1, 90, c_white, 1);
    gfx.draw_sprite_ext(corner, 0, 130, 203, -1, 1, 0, c_white, 1);
    gfx.draw_sprite_ext(centred, 0, 140, 215, 1, -1, 0, c_white, 1);
    gfx.draw_sprite_ext(corner, 0, 102, 223, 2, 2, 0, c_white, 1);
    gfx.gpu_set_fog(true, make_color_rgb(31, 5, 5));
    gfx.draw_sprite(corner, 0, 112, 223);
    gfx.draw_sprite_ext(corner, 0, 118, 223, 1, 1, 0, c_blue, 1);  // fog wins over the tint
    gfx.gpu_set_fog(false, 0);
    const Image img = gfx.readPixels();
    ASSERT_EQ(img.width, 64);

    expectPlaced(img, [](int u, int v) { return std::pair{2 + u, 3 + v}; });
    EXPECT_EQ(img.colourAt(1, 3), c_black);
    EXPECT_EQ(img.colourAt(6, 3), c_black);
    // Tint multiplies each component.
    expectPlaced(
        img,
        [](int u, int v) {
            return std::pair{10 + u, 3 + v};
        },
        [](int u, int) { return make_color_rgb(40 + 50 * u, 0, 100); });
    // 90 degrees turns counter-clockwise about the origin: right becomes up.
    expectPlaced(img, [](int u, int v) { return std::pair{20 + v, 13 - 1 - u}; });
    // A negative x scale mirrors about the origin.
    expectPlaced(img, [](int u, int v) { return std::pair{30 - 1 - u, 3 + v}; });
    // A negative y scale about a centred origin flips the sprite in place.
    expectPlaced(img, [](int u, int v) { return std::pair{40 - 2 + u, 15 + 2 - 1 - v}; });
    // Scale 2 doubles every pixel.
    expectPlaced(img, [](int u, int v) { return std::pair{2 + 2 * u + 1, 23 + 2 * v + 1}; });
    // Fog paints every opaque pixel in the fog colour and leaves the transparent one alone.
    for (int x0 : {12, 18}) {
        expectPlaced(
            img,
            [x0](int u, int v) {
                return std::pair{x0 + u, 23 + v};
            },
            [](int, int) { return make_color_rgb(31, 5, 5); });
    }
}

// At its own size a sprite keeps its origin and its width and height as they are: an origin off
// the diagonal, and a picture wider than tall; flipped, its origin is counted from the other side.
TEST_F(Gfx, SpritesAtTheirOwnSizeKeepTheirOriginAndShape) {
    const int offset = gfx.addSprite(fixtureSprite(3, 1));
    SpriteData wide = fixtureSprite(1, 0);  // its top two rows
    wide.height = 2;
    wide.frames = 1;
    wide.rgba.resize(4 * 2 * 4);
    const int flat = gfx.addSprite(wide);
    gfx.beginFrame(0, 0);
    gfx.draw_sprite(offset, 0, 10, 10);
    gfx.draw_sprite(flat, 0, 30, 20);
    gfx.draw_sprite_ext(offset, 0, 50, 30, 1, -1, 0, c_white, 1);  // flipped: not its own size
    const Image img = gfx.readPixels();

    expectPlaced(img, [](int u, int v) { return std::pair{10 - 3 + u, 10 - 1 + v}; });
    // Flipped about its origin, three rows above the bottom one.
    expectPlaced(img, [](int u, int v) { return std::pair{50 - 3 + u, 30 - v}; });
    for (int u = 0; u < 4; ++u) {
        for (int v = 0; v < 2; ++v) {
            const Colour want = u == 3 && v == 0 ? c_black : fixturePixel(u, v);
            EXPECT_TRUE(near(img.colourAt(30 - 1 + u, 20 + v), want)) << u << ", " << v;
        }
        EXPECT_EQ(img.colourAt(30 - 1 + u, 22), c_black) << u;  // nothing below its two rows
    }
}

TEST_F(Gfx, FramesAndAlpha) {
    gfx.beginFrame(0, 0);
    gfx.draw_sprite(corner, -1, 0, 0);   // wraps to frame 2: yellow
    gfx.draw_sprite(corner, 4.7, 5, 0);  // frame 1: blue
    gfx.draw_set_alpha(0.5);             // draw_sprite uses the draw alpha ...
    gfx.draw_sprite(corner, 1, 10, 0);
    gfx.draw_sprite_ext(corner, 1, 15, 0, 1, 1, 0, c_white, 1);  // ... draw_sprite_ext its own
    gfx.draw_sprite_ext(corner, 1, 20, 0, 1, 1, 0, c_white, 0.5);
    gfx.draw_sprite_ext(corner, 1, 25, 0, 1, 1, 0, c_white, -3);  // nothing
    gfx.draw_set_alpha(1);
    gfx.draw_self({.sprite_index = static_cast<double>(corner),
                   .image_index = 2,
                   .x = 30,
                   .y = 0,
                   .image_alpha = 0.5});
    gfx.draw_sprite(-1, 0, 35, 0);  // no sprite: nothing, no crash
    gfx.draw_sprite(99, 0, 35, 0);
    gfx.draw_sprite(std::nan(""), 0, 35, 0);
    gfx.draw_sprite_ext(corner, 0, 35, 0, 1e12, 1e12, 45, c_white, 1);  // too large: skipped
    gfx.draw_set_halign(1e300);
    EXPECT_EQ(gfx.state().halign, fa_left);
    const Image img = gfx.readPixels();
    EXPECT_EQ(img.colourAt(1, 1), make_color_rgb(255, 255, 0));
    EXPECT_EQ(img.colourAt(6, 1), c_blue);
    EXPECT_TRUE(near(img.colourAt(11, 1), make_color_rgb(0, 0, 128)));
    EXPECT_EQ(img.colourAt(16, 1), c_blue);
    EXPECT_TRUE(near(img.colourAt(21, 1), make_color_rgb(0, 0, 128)));
    EXPECT_EQ(img.colourAt(26, 1), c_black);
    EXPECT_TRUE(near(img.colourAt(31, 1), make_color_rgb(128, 128, 0)));
    EXPECT_EQ(img.colourAt(36, 1), c_black);
    EXPECT_EQ(img.alphaAt(31, 1), 255);  // the surface stays opaque under blending

    EXPECT_EQ(gfx.sprite_get_number(corner), 3);
    EXPECT_EQ(gfx.sprite_get_width(centred), 4);
    EXPECT_EQ(gfx.sprite_get_height(-1), -1);
    EXPECT_EQ(gfx.sprite_get_width(2), -1);
    EXPECT_THROW(gfx.addSprite(SpriteData{4, 4, 0, 0, 1, {}}), std::invalid_argument);
}

TEST_F(Gfx, RectanglesLinesAndCirclesCoverWholePixels) {
    gfx.beginFrame(-2, -2);
    gfx.draw_set_colour(c_red);
    gfx.draw_rectangle(0, 0, 15, 15, false);  // covers surface (2..17, 2..17)
    gfx.draw_set_colour(c_lime);
    gfx.draw_rectangle(40, 20, 30, 10, true);  // reversed corners, outline
    gfx.draw_set_colour(c_white);
    gfx.draw_line(20, 30, 20, 36);
    gfx.draw_line(24, 30, 24, 30);  // a line of one point
    gfx.draw_line_width(0, 40, 10, 40, 4);
    gfx.draw_circle(50, 36, 3, true);
    gfx.draw_set_alpha(0.5);
    gfx.draw_circle(50, 20, 3, true);  // see-through: every outline pixel blended once
    gfx.draw_set_alpha(1);
    gfx.draw_circle(8, 26, 2, false);
    const Image img = gfx.readPixels();

    int red = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) red += img.colourAt(x, y) == c_red;
    }
    EXPECT_EQ(red, 16 * 16);
    EXPECT_EQ(img.colourAt(2, 2), c_red);
    EXPECT_EQ(img.colourAt(17, 17), c_red);
    // Outline from (32, 12) to (42, 22) inclusive, hollow.
    for (int i = 32; i <= 42; ++i) {
        EXPECT_EQ(img.colourAt(i, 12), c_lime);
        EXPECT_EQ(img.colourAt(i, 22), c_lime);
    }
    for (int i = 12; i <= 22; ++i) EXPECT_EQ(img.colourAt(42, i), c_lime);
    EXPECT_EQ(img.colourAt(37, 17), c_black);
    EXPECT_EQ(img.colourAt(43, 17), c_black);
    // A one-pixel line includes both ends.
    EXPECT_EQ(img.colourAt(22, 32), c_white);
    EXPECT_EQ(img.colourAt(22, 38), c_white);
    EXPECT_EQ(img.colourAt(22, 39), c_black);
    EXPECT_EQ(img.colourAt(26, 32), c_white);
    // A line 4 wide spans 4 rows centred on it.
    for (int y = 40; y <= 43; ++y) EXPECT_EQ(img.colourAt(5, y), c_white) << y;
    EXPECT_EQ(img.colourAt(5, 39), c_black);
    EXPECT_EQ(img.colourAt(5, 44), c_black);
    // Circle outline: radius 3 around (52, 38), empty centre.
    EXPECT_EQ(img.colourAt(55, 38), c_white);
    EXPECT_EQ(img.colourAt(52, 35), c_white);
    EXPECT_EQ(img.colourAt(52, 38), c_black);
    for (auto [x, y] : {std::pair{55, 22}, {52, 19}, {49, 22}, {52, 25}, {54, 24}}) {
        EXPECT_TRUE(near(img.colourAt(x, y), make_color_rgb(128, 128, 128))) << x << ", " << y;
    }
    // Filled circle: radius 2 around (10, 28), the whole disc and nothing past it.
    for (auto [x, y] : {std::pair{10, 28}, {8, 28}, {12, 28}, {10, 26}, {10, 30}, {11, 29}}) {
        EXPECT_EQ(img.colourAt(x, y), c_white) << x << ", " << y;
    }
    EXPECT_EQ(img.colourAt(13, 28), c_black);
    EXPECT_EQ(img.colourAt(10, 31), c_black);
}

TEST_F(Gfx, StatePersistsAndAlphaIsClamped) {
    gfx.draw_set_alpha(4);
    EXPECT_EQ(gfx.state().alpha, 1);
    gfx.draw_set_alpha(-2);
    EXPECT_EQ(gfx.state().alpha, 0);
    gfx.draw_set_colour(c_red);
    gfx.draw_set_halign(fa_right);
    gfx.draw_set_valign(fa_bottom);
    gfx.draw_set_font(0);
    gfx.gpu_set_fog(true, c_white);

    gfx.beginFrame(0, 0);                     // a new frame keeps the state
    gfx.draw_rectangle(0, 0, 63, 47, false);  // alpha 0: nothing shows
    EXPECT_EQ(gfx.readPixels().colourAt(10, 10), c_black);
    const DrawState& s = gfx.state();
    EXPECT_EQ(s.colour, c_red);
    EXPECT_EQ(s.halign, fa_right);
    EXPECT_EQ(s.valign, fa_bottom);
    EXPECT_EQ(s.font, 0);
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fogColour, c_white);

    gfx.draw_set_alpha(1.5);  // above 1 draws fully opaque
    gfx.draw_rectangle(0, 0, 63, 47, false);
    EXPECT_EQ(gfx.readPixels().colourAt(10, 10), c_red);
}

TEST_F(Gfx, TextIsDrawnWithColourAlignmentAndBreaks) {
    gfx.beginFrame(0, 0);
    gfx.draw_set_colour(c_lime);
    gfx.draw_text(1, 1, "1");  // the built-in font's "1": a stem at x + 1, base row at y + 5
    gfx.draw_set_halign(fa_right);
    gfx.draw_text_ext(60, 10, "l l", 9, 4);  // wrapped into two lines, right-aligned at 60
    const Image img = gfx.readPixels();
    EXPECT_EQ(img.colourAt(2, 2), c_lime);
    EXPECT_EQ(img.colourAt(1, 6), c_lime);
    EXPECT_EQ(img.colourAt(3, 6), c_lime);
    EXPECT_EQ(img.colourAt(1, 2), c_black);
    // "l" is a stem down the left column with a foot: 4 px advance, drawn at 56 on both lines.
    for (int y : {11, 20}) {
        EXPECT_EQ(img.colourAt(56, y), c_lime) << y;
        EXPECT_EQ(img.colourAt(57, y), c_black) << y;
    }
    EXPECT_EQ(img.colourAt(58, 15), c_lime);  // the foot of the first line
}

TEST_F(Gfx, RecorderLogsCallsWithoutPixels) {
    gfx.setRasterise(false);
    gfx.recorder().setEnabled(true);
    gfx.beginFrame(10, 0);
    gfx.draw_set_alpha(0.25);
    gfx.draw_set_halign(fa_center);
    gfx.draw_sprite(corner, 1, 12, 3);
    gfx.draw_sprite_ext(corner, 2, 20, 30, -1, 2, 90, c_red, 7);
    gfx.draw_rectangle(5, 6, 1, 2, true);
    gfx.draw_text_ext(160, 8, "goal", 10, 1000);
    InstanceLook look;
    look.sprite_index = corner;
    look.image_index = 1.5;
    look.x = 7;
    look.y = 9;
    look.image_xscale = 3;
    look.image_yscale = -2;
    look.image_angle = 45;
    look.image_blend = c_blue;
    look.image_alpha = -4;
    gfx.draw_self(look);
    const auto& calls = gfx.recorder().calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, DrawKind::Sprite);
    EXPECT_EQ(calls[0].x, 12);  // room coordinates, as the game passed them
    EXPECT_EQ(calls[0].alpha, 0.25);
    EXPECT_EQ(calls[1].kind, DrawKind::SpriteExt);
    EXPECT_EQ(calls[1].xscale, -1);
    EXPECT_EQ(calls[1].angle, 90);
    EXPECT_EQ(calls[1].colour, c_red);
    EXPECT_EQ(calls[1].alpha, 1);  // clamped
    EXPECT_EQ(calls[1].sprite, corner);
    EXPECT_EQ(calls[1].frame, 2);
    EXPECT_EQ(calls[1].y, 30);
    EXPECT_EQ(calls[1].yscale, 2);
    EXPECT_EQ(calls[2].kind, DrawKind::Rectangle);
    EXPECT_TRUE(calls[2].outline);
    EXPECT_EQ(calls[3].text, "goal");
    EXPECT_EQ(calls[3].sep, 10);
    EXPECT_EQ(calls[3].size, 1000);
    EXPECT_EQ(calls[3].state.halign, fa_center);
    // An instance drawn as it looks.
    const DrawCall& self = calls[4];
    EXPECT_EQ(self.kind, DrawKind::Self);
    EXPECT_EQ(self.sprite, corner);
    EXPECT_EQ(self.frame, 1.5);
    EXPECT_EQ(self.x, 7);
    EXPECT_EQ(self.y, 9);
    EXPECT_EQ(self.xscale, 3);
    EXPECT_EQ(self.yscale, -2);
    EXPECT_EQ(self.angle, 45);
    EXPECT_EQ(self.colour, c_blue);
    EXPECT_EQ(self.alpha, 0);  // clamped
    EXPECT_EQ(self.state.halign, fa_center);
    // No pixels were made, so there is nothing to read or save.
    EXPECT_TRUE(gfx.readPixels().rgba.empty());
    std::string error;
    EXPECT_FALSE(gfx.saveScreenshot(TARVOLIN_BINARY_DIR "/gfx_none.png", error));
    EXPECT_NE(error.find("no frame"), std::string::npos);
    gfx.recorder().clear();
    EXPECT_TRUE(gfx.recorder().calls().empty());
}

// A run of points records, in both kinds, exactly the calls it stands for, one a point.
TEST_F(Gfx, PointsRecordTheCallsTheyStandFor) {
    gfx.recorder().setEnabled(true);
    gfx.beginFrame(3, -2);
    gfx.draw_set_alpha(0.5);
    gfx.gpu_set_fog(true, c_red);
    const std::array<std::array<double, 2>, 3> points{{{1, 2}, {3.5, -4}, {7, 8}}};
    auto drawRuns = [&] {
        gfx.draw_sprite_points(corner, 1, points);
        gfx.draw_sprite_ext_points(centred, 2.5, points, 1, -1, 270, c_blue, 3);
    };
    auto drawEach = [&] {
        for (const auto& [x, y] : points) gfx.draw_sprite(corner, 1, x, y);
        for (const auto& [x, y] : points) {
            gfx.draw_sprite_ext(centred, 2.5, x, y, 1, -1, 270, c_blue, 3);
        }
    };
    auto recorded = [&](auto draw) {
        gfx.recorder().clear();
        draw();
        std::vector<std::tuple<DrawKind, int, double, double, double, double, double, double,
                               Colour, double, bool, Colour>>
            calls;
        for (const DrawCall& c : gfx.recorder().calls()) {
            calls.emplace_back(c.kind, c.sprite, c.frame, c.x, c.y, c.xscale, c.yscale, c.angle,
                               c.colour, c.alpha, c.state.fog, c.state.fogColour);
        }
        return calls;
    };
    const auto each = recorded(drawEach);
    ASSERT_EQ(each.size(), 6u);
    EXPECT_EQ(recorded(drawRuns), each);
}

TEST_F(Gfx, ScreenshotIsThePngOfTheSurface) {
    gfx.beginFrame(0, 0);
    gfx.draw_sprite(corner, 0, 10, 20);
    const std::string path = TARVOLIN_BINARY_DIR "/gfx_screenshot.png";
    std::string error;
    ASSERT_TRUE(gfx.saveScreenshot(path, error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    const unsigned char* p = png + (21 * 64 + 11) * 4;  // sprite pixel (1, 1)
    EXPECT_EQ(make_color_rgb(p[0], p[1], p[2]), fixturePixel(1, 1));
    stbi_image_free(png);
    std::filesystem::remove(path);
    EXPECT_FALSE(gfx.saveScreenshot("/nonexistent-dir/shot.png", error));
}

TEST_F(Gfx, SurfaceAndWindowSizes) {
    EXPECT_TRUE(gfx.surface_resize(Graphics::application_surface, 390, 179.99999999999997));
    EXPECT_EQ(gfx.surfaceWidth(), 390);
    EXPECT_EQ(gfx.surfaceHeight(), 180);
    EXPECT_FALSE(gfx.surface_resize(Graphics::application_surface, 0, 180));
    EXPECT_FALSE(gfx.surface_resize(5, 100, 100));  // no such surface
    EXPECT_EQ(gfx.surfaceWidth(), 390);
    gfx.beginFrame(0, 0);
    gfx.draw_set_colour(c_red);
    gfx.draw_rectangle(389, 179, 389, 179, false);
    EXPECT_EQ(gfx.readPixels().colourAt(389, 179), c_red);

    gfx.window_set_size(1280, 720);
    gfx.window_set_size(-5, 100);  // ignored
    EXPECT_EQ(gfx.window_get_width(), 1280);
    EXPECT_EQ(gfx.window_get_height(), 720);
    gfx.setDisplaySize(2436, 1125);
    EXPECT_EQ(gfx.display_get_width(), 2436);
    gfx.window_set_fullscreen(true);
    EXPECT_TRUE(gfx.window_get_fullscreen());
    EXPECT_EQ(gfx.window_get_width(), 2436);  // desktop full screen takes the display
    gfx.window_set_fullscreen(false);
    EXPECT_EQ(gfx.window_get_height(), 720);

    // Asking again for what the window is changes nothing; a size larger than the display is
    // shrunk to fit it.
    const Graphics::WindowChanges before = gfx.windowChanges();
    gfx.window_set_size(1280, 720);
    gfx.window_set_fullscreen(false);
    EXPECT_EQ(gfx.windowChanges().resizes, before.resizes);
    EXPECT_EQ(gfx.windowChanges().modeSwitches, before.modeSwitches);
    gfx.setDisplaySize(1024, 768);
    gfx.window_set_size(1280, 720);
    EXPECT_EQ(gfx.window_get_width(), 1024);
    EXPECT_EQ(gfx.window_get_height(), 576);
    EXPECT_EQ(gfx.windowChanges().resizes, before.resizes + 1);
    gfx.window_set_size(1280, 720);
    EXPECT_EQ(gfx.windowChanges().resizes, before.resizes + 1);
}

}  // namespace

namespace {

// Picks SDL's dummy video driver for one test, so that windows open without a display.
class DummyVideo {
  public:
    DummyVideo() {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) old_ = old;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    ~DummyVideo() {
        if (old_.empty()) {
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", old_.c_str(), 1);
        }
    }

  private:
    std::string old_;
};

// Headless, most calls are drawn by the drawing's own blits; they must give exactly the
// renderer's pixels, alpha and all: random translucent pictures, drawn plain, tinted, faded and
// fogged, partly off the surface, with filled rectangles and text, and turned sprites and lines
// (the renderer's) in between, so that the two keep their order.
// Frames drawn with the own blits (and the still backdrop they keep across frames) against the
// same frames drawn by the renderer alone, pixel for pixel, alpha included. Every frame opens
// with a backdrop of whole-pixel draws (a fill, layers, a field of tiles), most of it the same
// frame after frame, then random draws of every kind: tinted, faded, fogged, turned by quarter
// turns and mirrored about origins inside and outside the picture, scaled and turned at a slant,
// rectangles, lines, text and shapes, some at alphas that round to none. The view stands still,
// shakes by fractions of a pixel, leaps beyond the backdrop's margin and comes back; a tile of the
// backdrop changes for good, a backdrop draw lands between pixels, and a line cuts the backdrop
// short for a while. A wholly opaque picture moves about the backdrop and the edges (copied, not
// blended, when untinted), and is drawn again over everything, tinted or not, turned by quarter
// turns or at a slant; a see-through one moves about them plain, and faded with rows clear.
TEST(GfxOwnBlits, DrawExactlyWhatTheRendererDraws) {
    std::uint32_t seed = 99;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    auto randomPicture = [&](int w, int h, int xorigin, int yorigin, bool opaque = false) {
        SpriteData picture{w, h, xorigin, yorigin, 2, {}};
        for (int i = 0; i < w * h * 2; ++i) {
            const int kind = opaque ? 1 : next(4);  // transparent, opaque, or translucent
            const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : 1 + next(254);
            picture.rgba.insert(
                picture.rgba.end(),
                {static_cast<std::uint8_t>(next(256)), static_cast<std::uint8_t>(next(256)),
                 static_cast<std::uint8_t>(next(256)), static_cast<std::uint8_t>(alpha)});
        }
        return picture;
    };
    // A see-through pane: its first frame translucent all over, its second clear in three rows.
    auto pane = [&] {
        SpriteData picture{12, 10, 0, 0, 2, {}};
        for (int i = 0; i < 12 * 10 * 2; ++i) {
            const bool clear = i >= 12 * 13 && i < 12 * 16;
            picture.rgba.insert(
                picture.rgba.end(),
                {static_cast<std::uint8_t>(next(256)), static_cast<std::uint8_t>(next(256)),
                 static_cast<std::uint8_t>(next(256)),
                 static_cast<std::uint8_t>(clear ? 0 : 1 + next(254))});
        }
        return picture;
    };
    const SpriteData pictures[] = {randomPicture(9, 7, 4, 3), randomPicture(5, 8, -2, 10),
                                   randomPicture(16, 16, 8, 8), randomPicture(12, 10, 0, 0, true),
                                   pane()};
    constexpr int kFrames = 140;
    constexpr double kTurns[] = {0, 90, 180, 270, -90, -180, -270, 360, 450, -720};
    auto draw = [&](bool rendererOnly) {
        Graphics gfx(GraphicsConfig{.headless = true, .surfaceWidth = 40, .surfaceHeight = 30});
        for (const SpriteData& p : pictures) gfx.addSprite(p);
        gfx.useRendererOnlyForTests(rendererOnly);
        seed = 7;
        std::vector<Image> frames;
        for (int f = 0; f < kFrames; ++f) {
            double vx = 0, vy = 0;
            if (f >= 40 && f < 60) {  // a shake
                vx = (next(2001) - 1000) / 100.0;
                vy = (next(2001) - 1000) / 100.0;
            } else if (f >= 75 && f < 85) {  // beyond the margin
                vx = 45;
                vy = -3;
            }
            gfx.beginFrame(vx, vy);
            gfx.draw_set_alpha(1);
            gfx.draw_set_colour(make_color_rgb(30, 60, 90));
            gfx.draw_rectangle(-20, -20, 100, 80, false);
            gfx.draw_sprite(2, 0, 5, 6);
            gfx.draw_sprite_ext(0, 1, 17, 3, 1, 1, 0, c_white, 0.5);
            for (int t = 0; t < 12; ++t) {
                const bool changed = t == 7 && f >= 100;
                gfx.draw_sprite(2, changed ? 1 : t % 2, 16.0 * (t % 4) - 8, 16.0 * (t / 4) - 4);
            }
            if (f >= 120) gfx.draw_sprite(1, 0, 10.5, 12);      // between pixels
            if (f >= 90 && f < 96) gfx.draw_line(0, 0, 30, 9);  // not an own blit
            gfx.draw_sprite(0, 0, 30, 20);
            // A wholly opaque picture and a see-through one that move, now and then partly off
            // the surface.
            gfx.draw_sprite(3, f / 2 % 2, f % 13 * 4 - 10, f % 7 * 5 - 6);
            gfx.draw_sprite(4, 0, f % 9 * 5 - 7, f % 4 * 9 - 5);
            gfx.draw_sprite_ext(4, 1, f % 6 * 7 - 6, f % 5 * 8 - 7, 1, 1, 0, c_white,
                                (f % 4 + 1) / 5.0);
            for (int i = 0; i < 40; ++i) {
                const double x = next(56) - 8, y = next(46) - 8;
                const int sprite = next(3), frame = next(2);
                const double tiny = next(2) ? 1e-14 : next(256) / 255.0;
                switch (next(12)) {
                    case 0:
                        gfx.draw_sprite_ext(sprite, frame, x, y, 1, 1, 0,
                                            make_color_rgb(next(256), next(256), next(256)), 1);
                        break;
                    case 1:
                        gfx.draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, c_white,
                                            next(256) / 255.0);
                        break;
                    case 2:
                    case 3:
                        gfx.draw_sprite_ext(sprite, frame, x, y, next(2) ? 1 : -1, next(2) ? 1 : -1,
                                            kTurns[next(10)],
                                            next(2) ? c_white : make_color_rgb(next(256), 90, 200),
                                            next(2) ? 1 : next(256) / 255.0);
                        break;
                    case 4:
                        gfx.draw_set_colour(make_color_rgb(next(256), next(256), next(256)));
                        gfx.draw_set_alpha(next(3) == 0 ? 1.0 : next(256) / 255.0);
                        gfx.draw_rectangle(x, y, x + next(20), y + next(20), false);
                        break;
                    case 5:
                        gfx.draw_set_colour(make_color_rgb(next(256), next(256), next(256)));
                        gfx.draw_set_alpha(tiny);
                        gfx.draw_line(x, y, x + 9, y + 4);
                        gfx.draw_line_width(x, y, x + 9, y + 14, 3);
                        gfx.draw_circle(x, y, 5, next(2));
                        gfx.draw_rectangle(x, y, x + 6, y + 6, next(2));
                        break;
                    case 6:
                        gfx.draw_set_alpha(next(2) ? tiny : next(256) / 255.0);
                        gfx.draw_text(x + (next(3) == 0 ? 0.5 : 0), y, "AB 7");
                        break;
                    case 8:  // scaled or turned at a slant: the renderer's
                        gfx.draw_sprite_ext(sprite, frame, x, y, next(2) ? 2 : 1, 1.5,
                                            next(2) ? 37 : 0, c_white, 1);
                        break;
                    case 10:  // stretched by whole and other factors, tinted or faded
                        gfx.draw_sprite_ext(sprite, frame, x, y, 1 + next(3) / 2.0, 1 + next(3), 0,
                                            next(2) ? c_white : make_color_rgb(next(256), 90, 200),
                                            next(2) ? 1 : next(256) / 255.0);
                        break;
                    case 9: {  // wide lines along a row or a column, whole pixels or not
                        gfx.draw_set_colour(make_color_rgb(next(256), next(256), next(256)));
                        gfx.draw_set_alpha(next(3) == 0 ? next(256) / 255.0 : 1.0);
                        const double length = next(41) - 20, width = 1 + next(5);
                        const double half = next(4) == 0 ? 0.5 : 0;
                        if (next(2)) {
                            gfx.draw_line_width(x, y + half, x + length, y + half, width);
                        } else {
                            gfx.draw_line_width(x + half, y, x + half, y + length, width);
                        }
                        break;
                    }
                    case 7:
                        gfx.gpu_set_fog(true, make_color_rgb(next(256), 40, 90));
                        gfx.draw_sprite_ext(sprite, frame, x, y, 1, 1, kTurns[next(4)], c_white, 1);
                        gfx.gpu_set_fog(false, c_black);
                        break;
                    default:
                        gfx.draw_sprite(sprite, frame, x, y);
                }
                gfx.draw_set_alpha(1);
            }
            // Runs of points, as a beam's cells and a rim are drawn: plain, fogged or faded at
            // their own size, turned by quarter turns, or scaled and turned at a slant.
            std::array<std::array<double, 2>, 3> points;
            for (auto& p : points) p = {next(56) - 8.0, next(46) - 8.0 + (f % 8 == 0 ? 0.5 : 0)};
            const int runSprite = next(3);
            gfx.gpu_set_fog(f % 3 == 0, make_color_rgb(200, 40, next(256)));
            gfx.draw_set_alpha(f % 4 == 0 ? next(256) / 255.0 : 1.0);
            gfx.draw_sprite_points(runSprite, f % 2, points);
            gfx.gpu_set_fog(false, c_black);
            gfx.draw_set_alpha(1);
            gfx.draw_sprite_ext_points(runSprite, next(2), points, f % 5 == 0 ? 2 : 1, 1,
                                       f % 7 == 0 ? 37 : kTurns[next(10)],
                                       next(2) ? c_white : make_color_rgb(next(256), 90, 200),
                                       f % 6 == 0 ? next(256) / 255.0 : 1.0);
            // Unscaled, turned by quarter turns within and beyond a whole turn, or at a slant.
            constexpr double kLastTurns[] = {0, 90, 37, -270, 450, 89.5, -630};
            gfx.draw_sprite_ext(3, 0, f % 11 * 4 - 8, f % 5 * 7 - 5, 1, 1, kLastTurns[f % 7],
                                f % 2 ? c_white : make_color_rgb(90, 200, 40), 1);
            gfx.endFrame();
            frames.push_back(gfx.readPixels());
        }
        return frames;
    };
    const std::vector<Image> renderer = draw(true);
    // Tinted pictures blend eight pixels at a time where the processor can, four otherwise:
    // both are held to the renderer.
    for (const bool fourAtATime : {false, true}) {
        SCOPED_TRACE(fourAtATime ? "four pixels at a time" : "as many as the processor takes");
        useSse2BlendsForTests(fourAtATime);
        const std::vector<Image> own = draw(false);
        useSse2BlendsForTests(false);
        ASSERT_EQ(own.size(), renderer.size());
        for (std::size_t f = 0; f < own.size(); ++f) {
            ASSERT_EQ(own[f].rgba.size(), renderer[f].rgba.size());
            int differing = 0;
            for (std::size_t i = 0; i < own[f].rgba.size(); ++i) {
                differing += own[f].rgba[i] != renderer[f].rgba[i];
            }
            EXPECT_EQ(differing, 0) << "frame " << f;
        }
    }
}

TEST(GfxWindow, FramesReachTheWindowAndSizesFollowTheCalls) {
    DummyVideo video;
    runner::Graphics gfx(runner::GraphicsConfig{.windowWidth = 640, .windowHeight = 360});
    const int sprite = gfx.addSprite(fixtureSprite(0, 0));
    gfx.beginFrame(0, 0);
    gfx.draw_sprite(sprite, 0, 10, 10);
    gfx.endFrame();
    EXPECT_EQ(gfx.readPixels().colourAt(11, 11), fixturePixel(1, 1));
    EXPECT_EQ(gfx.window_get_width(), 640);
    gfx.window_set_size(960, 540);
    EXPECT_EQ(gfx.window_get_width(), 960);
    EXPECT_EQ(gfx.window_get_height(), 540);
    EXPECT_GT(gfx.display_get_width(), 0);
    // Set to a new size, the window stands in the middle of its display again.
    for (const auto& [w, h] : {std::pair{320, 180}, std::pair{960, 540}}) {
        gfx.window_set_size(w, h);
        EXPECT_EQ(gfx.window_get_x(), std::floor((gfx.display_get_width() - w) / 2)) << w;
        EXPECT_EQ(gfx.window_get_y(), std::floor((gfx.display_get_height() - h) / 2)) << w;
    }
    gfx.window_set_size(gfx.display_get_width() * 2, gfx.display_get_width() * 9 / 8);
    EXPECT_LE(gfx.window_get_width(), gfx.display_get_width());  // shrunk to fit the desktop
    EXPECT_LE(gfx.window_get_height(), gfx.display_get_height());
    EXPECT_TRUE(gfx.surface_resize(runner::Graphics::application_surface, 352, 220));
    gfx.beginFrame(0, 0);
    gfx.endFrame();
    EXPECT_EQ(gfx.readPixels().width, 352);
}

}  // namespace
