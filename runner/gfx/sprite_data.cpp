#include "runner/gfx/sprite_data.h"

#include <cmath>

namespace runner {

namespace {

constexpr int kMaxSide = 8192;  // no sprite of the game comes near; guards the multiplication
constexpr int kMaxFrames = 4096;

}  // namespace

std::optional<std::string> checkSprite(const SpriteData& s) {
    if (s.width < 1 || s.height < 1 || s.width > kMaxSide || s.height > kMaxSide) {
        return "sprite size " + std::to_string(s.width) + " x " + std::to_string(s.height) +
               " is outside 1-" + std::to_string(kMaxSide);
    }
    if (s.frames < 1 || s.frames > kMaxFrames) {
        return "sprite frame count " + std::to_string(s.frames) + " is outside 1-" +
               std::to_string(kMaxFrames);
    }
    const auto expected = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) *
                          static_cast<std::size_t>(s.frames) * 4;
    if (s.rgba.size() != expected) {
        return "sprite pixel data has " + std::to_string(s.rgba.size()) + " bytes, expected " +
               std::to_string(expected);
    }
    return std::nullopt;
}

int wrapFrame(double frame, int frames) {
    if (frames <= 0 || !std::isfinite(frame)) return 0;
    const double wrapped = std::fmod(std::trunc(frame), static_cast<double>(frames));
    const int index = static_cast<int>(wrapped);
    return index < 0 ? index + frames : index;
}

}  // namespace runner
