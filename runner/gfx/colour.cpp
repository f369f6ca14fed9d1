/*
 * Converts game numbers to packed 24-bit colours, with red in the low byte and blue in the high
 * byte. It also converts those colours to and from hue, saturation and value on a 0-255 scale. The
 * HSV builder computes real RGB components and hands them to make_color_rgb to round and pack.
 */
#include "runner/gfx/colour.h"

#include <algorithm>
#include <cmath>

namespace runner {

namespace {

int component(double v) {
    // NaN would pass through std::clamp unordered, so it is caught first; otherwise 127.5 rounds
    // to 128 and 300 clamps to 255.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
}

double clamp255(double v) {
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 255.0);
}

}  // namespace

// A colour outside 0 .. 2^32, or not a number.
Colour wrappedColour(double value) {
    if (!std::isfinite(value)) return c_black;
    // fmod keeps the sign, so -1 stays -1, casts to 0xFFFFFFFF and masks to 0xFFFFFF (white).
    const auto whole = static_cast<std::int64_t>(std::fmod(std::trunc(value), 4294967296.0));
    return static_cast<Colour>(whole) & 0xFFFFFF;
}

Colour make_color_rgb(double r, double g, double b) {
    return static_cast<Colour>(component(r) | component(g) << 8 | component(b) << 16);
}

Colour make_color_hsv(double h, double s, double v) {
    const double hue = clamp255(h) / 255.0 * 6.0;  // sector 0-6
    const double sat = clamp255(s) / 255.0;
    const double val = clamp255(v);
    const double chroma = val * sat;
    const double x = chroma * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
    const double m = val - chroma;
    double r = 0, g = 0, b = 0;
    // Hue 255 gives sector 6.0; capping at 5 makes x zero there, giving pure red as hue 0 does.
    switch (std::min(static_cast<int>(hue), 5)) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        default:
            r = chroma, b = x;
            break;
    }
    return make_color_rgb(r + m, g + m, b + m);
}

double color_get_value(Colour c) {
    return std::max({colourRed(c), colourGreen(c), colourBlue(c)});
}

double color_get_saturation(Colour c) {
    const double max = color_get_value(c);
    // Black has no saturation and would divide by zero.
    if (max == 0) return 0;
    const double min = std::min({colourRed(c), colourGreen(c), colourBlue(c)});
    return (max - min) / max * 255.0;
}

double color_get_hue(Colour c) {
    const double r = colourRed(c), g = colourGreen(c), b = colourBlue(c);
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double delta = max - min;
    if (delta == 0) return 0;
    double sector;  // 0-6 around the colour wheel
    if (max == r) {
        // Ties prefer red; adding 6 wraps negatives, so r=b=255, g=0 gives sector 5, hue 212.5.
        sector = std::fmod((g - b) / delta + 6.0, 6.0);
    } else if (max == g) {
        sector = (b - r) / delta + 2.0;
    } else {
        sector = (r - g) / delta + 4.0;
    }
    return sector / 6.0 * 255.0;
}

}  // namespace runner
