// Sprites as tests and tools hand them over: RGBA pixels of every frame, the size, the origin
// and the frame count. The data file's sprites come palette-indexed (IndexedFrame). A frame is
// made into pixels and a texture when it is first drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct SpriteData {
    int width = 0;
    int height = 0;
    int xorigin = 0;  // the point drawn at (x, y), rotated and scaled about
    int yorigin = 0;
    int frames = 0;
    // Frames one after the other, each height rows of width pixels, 4 bytes a pixel (r, g, b, a),
    // straight (not premultiplied) alpha.
    std::vector<std::uint8_t> rgba;
};

// What the sprite built-ins ask of a sprite without touching pixels.
struct SpriteShape {
    int width = 0, height = 0, xorigin = 0, yorigin = 0, frames = 0;
};

// A picture as the data file keeps it: a palette (RGBA, red in the top byte) and one palette
// index a pixel. An index outside the palette is a transparent pixel.
struct IndexedFrame {
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> indices;
};

// Why the data cannot become a sprite (sizes, frame count, pixel count), or nothing when it can.
std::optional<std::string> checkSprite(const SpriteData& sprite);
std::optional<std::string> checkSprite(const SpriteShape& shape,
                                       const std::vector<IndexedFrame>& frames);

// The frame that `draw_sprite` shows for a frame argument: its whole part (toward zero), wrapped
// into 0 .. frames - 1, negative frames too. Not a number gives frame 0.
int wrapFrame(double frame, int frames);

}  // namespace runner
