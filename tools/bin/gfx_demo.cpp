// Shows the drawing layer on its own: a few sprites, shapes and text in a window (or headless),
// for a number of frames, with an optional screenshot of the last one.
//   gfx_demo [--headless] [--frames N] [--screenshot FILE]
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/gfx/graphics.h"

namespace {

using namespace runner;

// A 16 x 16 block with a dark rim and a light face, and an arrow marking its right side.
SpriteData block() {
    // Pixels are appended in row order, four bytes each, as grey levels with full alpha.
    SpriteData s{16, 16, 8, 8, 1, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
            // The arrow spans columns 9 to 13, narrowing to the right. At x = 9 the bound is 4.5,
            // giving rows 3 to 12; at x = 13 it is 0.5, giving rows 7 and 8.
            const bool arrow = x >= 9 && x <= 13 && std::abs(y - 7.5) < 13.5 - x;
            // The face brightens left to right, from 203 at x = 1 to 242 at x = 14, which stays
            // inside a byte.
            const std::uint8_t v = rim ? 60 : arrow ? 40 : static_cast<std::uint8_t>(200 + x * 3);
            s.rgba.insert(s.rgba.end(), {v, v, v, 255});
        }
    }
    return s;
}

int usage() {
    std::fprintf(stderr, "usage: gfx_demo [--headless] [--frames N] [--screenshot FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    GraphicsConfig config;
    int frames = 120;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            config.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
            if (frames < 1) return usage();
        } else if (arg == "--screenshot" && i + 1 < argc) {
            shot = argv[++i];
        } else {
            return usage();
        }
    }
    try {
        // Graphics is built inside the try, so a GraphicsError raised while setting up is reported
        // the same way as one raised while drawing.
        Graphics gfx(config);
        const int sprite = gfx.addSprite(block());
        bool quit = false;
        for (int frame = 0; frame < frames && !quit; ++frame) {
            // Events are read only when there is a window. A quit request ends the loop after the
            // current frame is drawn.
            for (SDL_Event e; !config.headless && SDL_PollEvent(&e);) quit |= e.type == SDL_QUIT;
            gfx.beginFrame(0, 0);
            // Alpha is reset at the start of every frame because the previous frame left it at 0.6
            // for the wrapped text.
            gfx.draw_set_alpha(1);
            gfx.draw_set_colour(make_color_rgb(57, 21, 93));
            gfx.draw_rectangle(0, 0, 319, 179, false);
            const Colour tints[] = {c_white, make_color_rgb(255, 147, 143),
                                    make_color_rgb(95, 225, 240), make_color_rgb(86, 200, 28)};
            for (int i = 0; i < 4; ++i) {
                // Four copies sit 40 px apart, at x = 56 to 176, turned 0, 90, 180 and 270
                // degrees, each with its own tint.
                gfx.draw_sprite_ext(sprite, 0, 56 + 40 * i, 72, 1, 1, 90 * i, tints[i], 1);
            }
            // The double-size copy turns 3 degrees per frame.
            gfx.draw_sprite_ext(sprite, 0, 216, 72, 2, 2, frame * 3.0, c_white, 1);
            // The fogged copy sits one pixel right of the plain one drawn over it, so only a 1 px
            // fogged edge shows. Fog is switched off again so later drawing is unaffected.
            gfx.gpu_set_fog(true, make_color_rgb(31, 5, 5));
            gfx.draw_sprite(sprite, 0, 265, 72);
            gfx.gpu_set_fog(false, 0);
            gfx.draw_sprite(sprite, 0, 264, 72);
            gfx.draw_set_colour(c_white);
            gfx.draw_line_width(7, 153, 311, 153, 4);
            gfx.draw_set_halign(fa_center);
            gfx.draw_text(160, 20, "tarvolin drawing layer");
            gfx.draw_set_halign(fa_left);
            gfx.draw_text(8, 160, "frame " + std::to_string(frame + 1));
            gfx.draw_set_halign(fa_right);
            gfx.draw_set_alpha(0.6);
            gfx.draw_text_ext(312, 100, "wrapped text to the right of the view", 8, 80);
            gfx.endFrame();
            // A window is paced at about 16 ms per frame; headless runs go as fast as they can.
            if (!config.headless) SDL_Delay(16);
        }
        std::string error;
        // The screenshot is taken after the loop, so it shows the last frame drawn, including when
        // the window was closed early.
        if (!shot.empty() && !gfx.saveScreenshot(shot, error)) {
            std::fprintf(stderr, "gfx_demo: %s\n", error.c_str());
            return 1;
        }
    } catch (const GraphicsError& e) {
        std::fprintf(stderr, "gfx_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
