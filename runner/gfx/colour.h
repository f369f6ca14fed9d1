// Colours are whole numbers r + 256 * g + 65536 * b, each component 0-255, as the game's code
// builds and compares them.
#pragma once

#include <cstdint>

namespace runner {

using Colour = std::uint32_t;

inline constexpr Colour c_black = 0;
inline constexpr Colour c_white = 0xFFFFFF;
inline constexpr Colour c_red = 0x0000FF;
inline constexpr Colour c_green = 0x008000;
inline constexpr Colour c_lime = 0x00FF00;
inline constexpr Colour c_blue = 0xFF0000;

// A game value as a colour: truncated to a whole number, low 24 bits kept (NaN gives black).
// Every sprite draw asks, nearly always with a whole number of 24 bits, which needs no call.
Colour wrappedColour(double value);
inline Colour toColour(double value) {
    if (value >= 0 && value < 4294967296.0) return static_cast<std::uint32_t>(value) & 0xFFFFFF;
    return wrappedColour(value);
}

inline constexpr int colourRed(Colour c) {
    return static_cast<int>(c & 0xFF);
}
inline constexpr int colourGreen(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
inline constexpr int colourBlue(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// `make_color_rgb(r, g, b)`: each component rounded and clamped to 0-255.
Colour make_color_rgb(double r, double g, double b);
// `make_color_hsv(h, s, v)`: hue, saturation and value on the 0-255 scale, clamped to it.
Colour make_color_hsv(double h, double s, double v);
// `color_get_hue/saturation/value`: the components on the 0-255 scale, as reals, so that
// make_color_hsv(color_get_hue(c), color_get_saturation(c), color_get_value(c)) gives c back.
double color_get_hue(Colour c);
double color_get_saturation(Colour c);
double color_get_value(Colour c);

}  // namespace runner
