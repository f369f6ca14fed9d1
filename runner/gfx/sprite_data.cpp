/*
 * Checks sprite data before it becomes a sprite, and maps a draw's frame argument to a frame
 * index. Both checkSprite overloads first pass the size and frame count through checkShape's
 * limits. The RGBA overload then checks the byte count; the indexed one checks the frame count,
 * each frame's index count and its palette size.
 */
#include "runner/gfx/sprite_data.h"

#include <cmath>

namespace runner {

namespace {

constexpr int kMaxSide = 8192;  // no sprite of the game comes near; guards the multiplication
constexpr int kMaxFrames = 4096;

}  // namespace

namespace {

std::optional<std::string> checkShape(int width, int height, int frames) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return "sprite size " + std::to_string(width) + " x " + std::to_string(height) +
               " is outside 1-" + std::to_string(kMaxSide);
    }
    if (frames < 1 || frames > kMaxFrames) {
        return "sprite frame count " + std::to_string(frames) + " is outside 1-" +
               std::to_string(kMaxFrames);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> checkSprite(const SpriteData& s) {
    if (auto problem = checkShape(s.width, s.height, s.frames)) return problem;
    // The sizes are cast to std::size_t before multiplying, so the product is never taken in int;
    // for example, 2 x 3 with 4 frames expects 2*3*4*4 = 96 bytes.
    const auto expected = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) *
                          static_cast<std::size_t>(s.frames) * 4;
    if (s.rgba.size() != expected) {
        return "sprite pixel data has " + std::to_string(s.rgba.size()) + " bytes, expected " +
               std::to_string(expected);
    }
    return std::nullopt;
}

std::optional<std::string> checkSprite(const SpriteShape& shape,
                                       const std::vector<IndexedFrame>& frames) {
    if (auto problem = checkShape(shape.width, shape.height, shape.frames)) return problem;
    if (frames.size() != static_cast<std::size_t>(shape.frames)) {
        return "sprite has " + std::to_string(frames.size()) + " frames, expected " +
               std::to_string(shape.frames);
    }
    const auto area =
        static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.height);
    for (const IndexedFrame& f : frames) {
        // A palette may be shorter than 256, even empty, since indices outside it are transparent.
        if (f.indices.size() != area || f.palette.size() > 256) {
            return "an indexed sprite frame has the wrong size";
        }
    }
    return std::nullopt;
}

int wrapFrame(double frame, int frames) {
    if (frame >= 0 && frame < frames) return static_cast<int>(frame);  // the usual case
    if (frames <= 0 || !std::isfinite(frame)) return 0;
    // fmod brings any finite value below frames before the int cast; for example, -1.5 with 4
    // frames gives trunc -1, fmod -1, then 3.
    const double wrapped = std::fmod(std::trunc(frame), static_cast<double>(frames));
    const int index = static_cast<int>(wrapped);
    return index < 0 ? index + frames : index;
}

}  // namespace runner
