// The drawing's own blits into an ARGB8888 surface, for the calls that make up nearly every
// frame: pictures drawn unscaled (turned by quarter turns or mirrored, or neither) or stretched
// copies of them, and filled rectangles. They give exactly the pixels the software renderer gives
// for the same call (a test holds them to it), only faster: the runs of transparent and opaque
// pixels of every picture are found once, so transparent pixels cost nothing and opaque runs are
// copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace runner {

// ARGB8888 pixels with the runs of each row: per row, pairs of (start, length) of visible
// pixels, a length with kOpaqueRun set being a run of fully opaque ones.
struct BlitImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::vector<std::uint32_t> runs;      // start << 16 | length, by row
    std::vector<std::uint32_t> rowStart;  // index into runs of each row's first, and one past

    // Its see-through pixels blend as a tinted draw's do (the renderer's rounding for pictures
    // it stretches), even when drawn untinted.
    bool tintedBlend = false;
    // Every pixel fully opaque (found with the runs): drawn untinted, a part of it is copied.
    bool opaque = false;
    // Every pixel fully opaque or fully transparent (found with the runs), as in most pixel art:
    // each visible pixel of a draw then takes the same alpha, and blends by the draw's constants.
    bool solidOrClear = false;
    // The rectangle round its visible pixels (found with the runs; none when it has none):
    // every pixel outside it is transparent, and no draw changes the surface there.
    int visibleLeft = 0, visibleTop = 0, visibleRight = 0, visibleBottom = 0;

    static constexpr std::uint32_t kOpaqueRun = 0x8000;
    void findRuns();
};

struct BlitTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // in pixels
};

// Colour and alpha modulation of a blit; all 255 is none.
struct BlitMod {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool none() const { return (r & g & b & a) == 255; }
    bool operator==(const BlitMod&) const = default;
};

// The picture mirrored left to right (when `mirror`), then turned `quarters` quarter turns
// clockwise as the screen shows it (y down), with its runs.
BlitImage turnedImage(const BlitImage& image, int quarters, bool mirror);

// The picture stretched to w x h, each pixel taken from the source pixel the renderer takes:
// steps of (source size << 16) / size, from half a step in.
BlitImage stretchedImage(const BlitImage& image, int w, int h);

// Draws the part (sx, sy, w, h) of `image` with its top-left at (dx, dy), alpha-blended.
void blitBlend(const BlitTarget& target, const BlitImage& image, int sx, int sy, int w, int h,
               int dx, int dy, BlitMod mod);

// The same part drawn over the w x h pixels at `under` (rows `underPitch` apart) in place of the
// target's own at (dx, dy): the target then holds, in the whole rectangle, what copying those
// there and drawing the part over them gives. The rectangle lies wholly on the target.
void blitBlendOver(const BlitTarget& target, const BlitImage& image, int sx, int sy, int w, int h,
                   int dx, int dy, BlitMod mod, const std::uint32_t* under, std::size_t underPitch);

// Copies the w x h pixels at `from`, rows `fromPitch` pixels apart, to (x, y) of the target,
// which holds the rectangle whole.
void copyPixels(const BlitTarget& target, int x, int y, int w, int h, const std::uint32_t* from,
                std::size_t fromPitch);

// Fills the rectangle at colour (r, g, b), blended at alpha `a`.
void fillBlend(const BlitTarget& target, int x, int y, int w, int h, std::uint8_t r, std::uint8_t g,
               std::uint8_t b, std::uint8_t a);

// For tests: tinted and faded pictures, and small parts of see-through ones, blend four pixels
// at a time (SSE2) or by their runs even where the processor would take eight (AVX2), so that
// both give the same pixels.
void useSse2BlendsForTests(bool on);

}  // namespace runner
