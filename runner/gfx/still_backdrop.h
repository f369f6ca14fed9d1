// The still backdrop of a frame: the own draws a frame opens with that come again, the same and
// in the same place of the order, frame after frame (the fill, the background layers, the tile
// layer, the things standing still), drawn once into a picture of the room around the view and
// copied onto the canvas in the frames after.
//
// Every frame's opening draws wait, in room pixels, until something else is drawn (or the frame
// ends); then those the cache holds come from the cache and the others are drawn over it in
// their order. A draw is compared whole (picture, part, place, tint and alpha) with the last
// frame's draw in its place, so the cache never shows what the frame would not draw: a layer
// moved, a tile or tileset changed, a background swapped or a sprite animating all differ and
// keep that draw out. A draw that stays out keeps out the later draws that meet it (a coarse
// grid tells), since they must stay over it; the others may still be cached, because drawing
// two draws that do not meet in either order gives the same pixels. The view may move within a
// margin (the screen shake) and the cache moves with it; beyond it the cache goes.
//
// A draw joins the cache once it has stayed the same for kSteadyFrames drawn frames, so that
// something animating never costs a redraw of the cache every few frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/gfx/software_blit.h"

namespace runner {

// One own draw in room pixels: the part (sx, sy, w, h) of `image` with its top-left at (x, y),
// blended with `mod`; or, without an image, the rectangle (x, y, w, h) filled with the colour
// and alpha of `mod`.
struct OwnDraw {
    const BlitImage* image = nullptr;
    int sx = 0, sy = 0, w = 0, h = 0;
    int x = 0, y = 0;
    BlitMod mod;
    bool operator==(const OwnDraw&) const = default;
};

// Draws it with room pixel (x, y) at (x + shiftX, y + shiftY) of the target.
void drawOwn(const BlitTarget& target, const OwnDraw& d, int shiftX, int shiftY);
// Draws the part of it inside the rectangle (x, y, w, h) of the target, unshifted: the pixels
// drawOwn gives there, and no others.
void drawOwnWithin(const BlitTarget& target, const OwnDraw& d, int x, int y, int w, int h);

class StillBackdrop {
  public:
    static constexpr int kSteadyFrames = 30;
    static constexpr int kMargin = 16;  // room pixels cached beyond each side of the view

    // A frame begins on a canvas cleared to opaque black (the clear waits with the draws): room
    // pixel (x, y) shows at (x + shiftX, y + shiftY).
    void begin(int shiftX, int shiftY);
    bool waiting() const { return waiting_; }
    // An opening draw of the frame, kept until settle().
    void add(const OwnDraw& d) { frame_.push_back(d); }
    // Puts the clear and the draws kept so far on the canvas; later draws go straight to it.
    void settle(const BlitTarget& canvas);
    // Forgets every draw and the cache: the pictures the draws name may have moved.
    void reset();

    // What was drawn on the canvas besides the cache, so that the next frame restores only
    // that from the cache: an own draw (in canvas pixels), or something else anywhere.
    void drew(const OwnDraw& canvasDraw);
    void drewAnywhere() { damageKnown_ = false; }

    // For tests and benchmarks: how many opening draws the cache holds, how often it was
    // (re)drawn from scratch, and the canvas pixels the last frame took from it, in how many
    // rectangles.
    std::size_t cachedDraws() const { return cached_; }
    int cacheStarts() const { return starts_; }
    long pixelsRestored() const { return restored_; }
    int placesRestored() const { return places_; }

  private:
    struct Rect {
        int x, y, w, h;
    };
    bool covers(const BlitTarget& canvas) const;
    void chooseCached(int originX, int originY, int width, int height);
    void updateCache(const BlitTarget& canvas);
    void dropCache();
    void startCache(const BlitTarget& canvas);
    void restore(const BlitTarget& canvas, Rect r);
    // The cache's pixel shown at canvas pixel (x, y), which the cache covers.
    const std::uint32_t* cacheAt(int x, int y) const;
    // A rectangle cut to the canvas, by its edges (right and bottom outside it); kNowhere,
    // which overlaps nothing, when none of it is on the canvas.
    struct Box {
        int left, top, right, bottom;
    };
    static constexpr Box kNowhere{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    static Box onCanvas(const BlitTarget& canvas, const Rect& r);
    static bool overlap(const Box& a, const Box& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    static void mergeBoxes(std::vector<Box>& boxes);
    void redrawChanged(const BlitTarget& canvas);

    bool waiting_ = false;
    int shiftX_ = 0, shiftY_ = 0;
    std::vector<OwnDraw> frame_;     // this frame's opening draws
    std::vector<OwnDraw> previous_;  // the last frame's
    // By opening draw: the frame (counting settled frames) from which it was drawn as it is now.
    std::vector<std::uint64_t> changedAt_;
    std::uint64_t clock_ = 0;

    // The cache holds the draws of the last frame marked in `inCache_`, `cached_` of them, drawn
    // in order over opaque black; `wanted_` and `covered_` serve chooseCached.
    std::vector<char> inCache_, wanted_;
    std::vector<std::uint64_t> covered_;
    std::vector<std::uint32_t> outside_;  // the draws not in it, in order
    std::uint64_t nextSteady_ = 0;        // the frame at which the next draw turns steady
    std::size_t cached_ = 0;
    std::vector<std::uint32_t> cache_;
    int cacheX_ = 0, cacheY_ = 0;  // the room pixel at the cache's top-left
    int cacheW_ = 0, cacheH_ = 0;
    int starts_ = 0;

    // The canvas as the last frame left it: the cache's picture at `copiedShift` (as it was at
    // `copiedVersion`) but for the damaged rectangles, when known.
    const std::uint32_t* copiedTo_ = nullptr;
    int copiedShiftX_ = 0, copiedShiftY_ = 0;
    std::uint64_t copiedVersion_ = 0, cacheVersion_ = 0;
    bool damageKnown_ = false;
    std::vector<Rect> damage_;
    // The draws the last frame drew over the cache's picture; damage_ holds them first.
    std::vector<std::uint32_t> drawnOutside_;
    std::vector<Box> retaken_;  // redrawChanged's places taken again from the cache
    std::vector<Box> placed_;   // and the canvas places of the draws outside the cache
    long restored_ = 0;
    int places_ = 0;
};

}  // namespace runner
