// Headless frames of 300 16 x 16 sprites on the 320 x 180 surface: with pixels (a screenshot
// frame, or the software-drawing target), and with only the draw-call recorder.
#include <benchmark/benchmark.h>

#include "runner/gfx/graphics.h"

namespace {

using namespace runner;

constexpr int kSprites = 300;

// Each frame holds 16 x 16 RGBA pixels of four bytes each: red rises with x, green with y and blue
// with the frame (x = 15 gives 16 * 15 = 240, still within a byte), and the four corner pixels get
// alpha 0.
SpriteData block() {
    SpriteData s{16, 16, 0, 0, 4, {}};
    for (int f = 0; f < s.frames; ++f) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
                s.rgba.insert(s.rgba.end(),
                              {static_cast<std::uint8_t>(16 * x), static_cast<std::uint8_t>(16 * y),
                               static_cast<std::uint8_t>(60 * f),
                               static_cast<std::uint8_t>(corner ? 0 : 255)});
            }
        }
    }
    return s;
}

void drawFrame(Graphics& gfx, int sprite, int frame) {
    gfx.beginFrame(0, 0);
    for (int i = 0; i < kSprites; ++i) {
        // Cells across the view, a few of them drawn the way effects and the player are.
        const double x = (i * 16) % 320, y = (i / 20) * 12 % 180;
        // Every tenth sprite goes through the extended call, with 0.5 as its last argument.
        if (i % 10 == 0) {
            gfx.draw_sprite_ext(sprite, frame + i, x, y, 1, 1, 0, c_white, 0.5);
        } else {
            gfx.draw_sprite(sprite, frame + i, x, y);
        }
    }
    gfx.endFrame();
}

void run(benchmark::State& state, bool pixels, bool record) {
    Graphics gfx(GraphicsConfig{.headless = true});
    const int sprite = gfx.addSprite(block());
    gfx.setRasterise(pixels);
    gfx.recorder().setEnabled(record);
    int frame = 0;
    for (auto _ : state) {
        // The frame counter moves on every iteration, so each frame starts from a different sprite
        // frame.
        drawFrame(gfx, sprite, ++frame);
        gfx.recorder().clear();
    }
    // The count of iterations as a rate, so the counter reads frames per second.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawFramePixels(benchmark::State& state) {
    run(state, true, false);
}
BENCHMARK(BM_DrawFramePixels)->Unit(benchmark::kMicrosecond);

void BM_DrawFrameRecorderOnly(benchmark::State& state) {
    run(state, false, true);
}
BENCHMARK(BM_DrawFrameRecorderOnly)->Unit(benchmark::kMicrosecond);

// Neither pixels nor recording, so the time left is the cost of the draw calls alone.
void BM_DrawFrameNoPixelsNoRecord(benchmark::State& state) {
    run(state, false, false);
}
BENCHMARK(BM_DrawFrameNoPixelsNoRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
