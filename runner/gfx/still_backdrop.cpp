#include "runner/gfx/still_backdrop.h"

#include <algorithm>
#include <cstring>

namespace runner {

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xff000000u;

bool meet(const OwnDraw& a, const OwnDraw& b) {
    return long{a.x} < long{b.x} + b.w && long{b.x} < long{a.x} + a.w &&
           long{a.y} < long{b.y} + b.h && long{b.y} < long{a.y} + a.h && a.w > 0 && a.h > 0 &&
           b.w > 0 && b.h > 0;
}

void clear(const BlitTarget& t) {
    for (int y = 0; y < t.height; ++y) {
        std::uint32_t* row =
            t.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(t.pitch);
        std::fill(row, row + t.width, kOpaqueBlack);
    }
}

}  // namespace

void drawOwn(const BlitTarget& target, const OwnDraw& d, int shiftX, int shiftY) {
    if (d.image) {
        blitBlend(target, *d.image, d.sx, d.sy, d.w, d.h, d.x + shiftX, d.y + shiftY, d.mod);
    } else {
        fillBlend(target, d.x + shiftX, d.y + shiftY, d.w, d.h, d.mod.r, d.mod.g, d.mod.b, d.mod.a);
    }
}

void drawOwnWithin(const BlitTarget& target, const OwnDraw& d, int x, int y, int w, int h) {
    const long left = std::max<long>(d.x, x), top = std::max<long>(d.y, y);
    const long right = std::min(long{d.x} + d.w, long{x} + w);
    const long bottom = std::min(long{d.y} + d.h, long{y} + h);
    if (d.w <= 0 || d.h <= 0 || right <= left || bottom <= top) return;
    const int cutX = static_cast<int>(left - d.x), cutY = static_cast<int>(top - d.y);
    const int partW = static_cast<int>(right - left), partH = static_cast<int>(bottom - top);
    if (d.image) {
        blitBlend(target, *d.image, d.sx + cutX, d.sy + cutY, partW, partH, d.x + cutX, d.y + cutY,
                  d.mod);
    } else {
        fillBlend(target, d.x + cutX, d.y + cutY, partW, partH, d.mod.r, d.mod.g, d.mod.b, d.mod.a);
    }
}

void StillBackdrop::begin(int shiftX, int shiftY) {
    shiftX_ = shiftX;
    shiftY_ = shiftY;
    frame_.clear();
    waiting_ = true;
}

void StillBackdrop::reset() {
    waiting_ = false;
    frame_.clear();
    previous_.clear();
    changedAt_.clear();
    inCache_.clear();
    outside_.clear();
    nextSteady_ = 0;
    cached_ = 0;
    copiedTo_ = nullptr;
}

void StillBackdrop::dropCache() {
    cached_ = 0;
    std::fill(inCache_.begin(), inCache_.end(), 0);
}

void StillBackdrop::drew(const OwnDraw& d) {
    if (!damageKnown_) return;
    // More than this and copying the whole view is as quick.
    constexpr std::size_t kMaxDamage = 1024;
    if (damage_.size() >= kMaxDamage) {
        damageKnown_ = false;
        return;
    }
    damage_.push_back({d.x, d.y, d.w, d.h});
}

void StillBackdrop::restore(const BlitTarget& canvas, Rect r) {
    // Clipped to the canvas; the cache covers all of it.
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = static_cast<int>(std::min<long>(long{r.x} + r.w, canvas.width));
    const int bottom = static_cast<int>(std::min<long>(long{r.y} + r.h, canvas.height));
    if (right <= left || bottom <= top) return;
    copyPixels(canvas, left, top, right - left, bottom - top, cacheAt(left, top),
               static_cast<std::size_t>(cacheW_));
    restored_ += static_cast<long>(right - left) * (bottom - top);
    ++places_;
}

const std::uint32_t* StillBackdrop::cacheAt(int x, int y) const {
    const std::size_t fromLeft = static_cast<std::size_t>(x - shiftX_ - cacheX_);
    const std::size_t fromTop = static_cast<std::size_t>(y - shiftY_ - cacheY_);
    return cache_.data() + fromTop * static_cast<std::size_t>(cacheW_) + fromLeft;
}

StillBackdrop::Box StillBackdrop::onCanvas(const BlitTarget& canvas, const Rect& r) {
    // An empty rectangle, or one wholly before the canvas's left or top, ends where it begins or
    // before: its right or bottom is not past its left or top, which are at least 0.
    const Box box{std::max(r.x, 0), std::max(r.y, 0),
                  static_cast<int>(std::min(long{r.x} + r.w, long{canvas.width})),
                  static_cast<int>(std::min(long{r.y} + r.h, long{canvas.height}))};
    if (box.right <= box.left || box.bottom <= box.top) return kNowhere;
    return box;
}

// Boxes that overlap or touch become one where the one holds no more pixels than the two: the
// pixels overlapping boxes share are then taken again and drawn once, and boxes side by side
// along a whole edge (a row of cells that changed together) are taken in one go, their rows
// copied whole. Boxes that touch and hold no more pixels together than apart are exactly such a
// pair. Not every such pair need be found: boxes that still overlap are each made right in turn.
void StillBackdrop::mergeBoxes(std::vector<Box>& boxes) {
    const auto area = [](const Box& b) { return long{b.right - b.left} * (b.bottom - b.top); };
    const auto touch = [](const Box& a, const Box& b) {
        return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    };
    // Boxes come in the order of their draws, so a row or column of cells drawn one after
    // another comes in turn: each joins the one before it first, in one pass.
    std::size_t kept = 0;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const Box q = boxes[b];
        if (kept > 0) {
            Box& p = boxes[kept - 1];
            if (touch(p, q)) {
                const Box both{std::min(p.left, q.left), std::min(p.top, q.top),
                               std::max(p.right, q.right), std::max(p.bottom, q.bottom)};
                if (area(both) <= area(p) + area(q)) {
                    p = both;
                    continue;
                }
            }
        }
        boxes[kept++] = q;
    }
    boxes.resize(kept);
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size();) {
            Box& p = boxes[a];
            const Box& q = boxes[b];
            if (touch(p, q)) {
                const Box both{std::min(p.left, q.left), std::min(p.top, q.top),
                               std::max(p.right, q.right), std::max(p.bottom, q.bottom)};
                if (area(both) <= area(p) + area(q)) {
                    p = both;
                    boxes[b] = boxes.back();
                    boxes.pop_back();
                    b = a + 1;  // p grew: it may meet those it passed
                    continue;
                }
            }
            ++b;
        }
    }
}

bool StillBackdrop::covers(const BlitTarget& canvas) const {
    // The canvas shows room pixels from (-shiftX, -shiftY), canvas.width x canvas.height of them.
    const long left = -static_cast<long>(shiftX_), top = -static_cast<long>(shiftY_);
    return left >= cacheX_ && top >= cacheY_ && left + canvas.width <= cacheX_ + long{cacheW_} &&
           top + canvas.height <= cacheY_ + long{cacheH_};
}

void StillBackdrop::startCache(const BlitTarget& canvas) {
    cacheX_ = -shiftX_ - kMargin;
    cacheY_ = -shiftY_ - kMargin;
    cacheW_ = canvas.width + 2 * kMargin;
    cacheH_ = canvas.height + 2 * kMargin;
    cache_.assign(static_cast<std::size_t>(cacheW_) * static_cast<std::size_t>(cacheH_),
                  kOpaqueBlack);
    cached_ = 0;
    ++cacheVersion_;
    ++starts_;
}

// Which opening draws the cache may hold: those that have stayed the same for kSteadyFrames
// frames and that no draw before them outside the cache may meet, so that drawing the others
// after the cache's picture gives the pixels of drawing them all in order. Draws meet when they
// touch the same cell of a coarse grid over the cache.
void StillBackdrop::chooseCached(int originX, int originY, int width, int height) {
    wanted_.assign(frame_.size(), 0);
    int cell = 16, cellShift = 4;
    while ((width + cell - 1) / cell > 64) {
        cell *= 2;
        ++cellShift;
    }
    covered_.assign(static_cast<std::size_t>((height + cell - 1) / cell), 0);
    bool anyLeftOut = false;
    nextSteady_ = ~std::uint64_t{0};
    for (std::size_t i = 0; i < frame_.size(); ++i) {
        const bool steady = changedAt_[i] + kSteadyFrames <= clock_;
        if (!steady) nextSteady_ = std::min(nextSteady_, changedAt_[i] + kSteadyFrames);
        if (!anyLeftOut && steady) {
            wanted_[i] = 1;
            continue;
        }
        const OwnDraw& d = frame_[i];
        // The cells the draw touches, within the cache; none when it has no pixel there.
        const long left = std::max<long>(long{d.x} - originX, 0);
        const long top = std::max<long>(long{d.y} - originY, 0);
        const long right = std::min<long>(long{d.x} - originX + d.w, width);
        const long bottom = std::min<long>(long{d.y} - originY + d.h, height);
        if (d.w <= 0 || d.h <= 0 || right <= left || bottom <= top) {
            wanted_[i] = steady;
            continue;
        }
        const auto first = static_cast<std::size_t>(top >> cellShift);
        const auto last = static_cast<std::size_t>((bottom - 1) >> cellShift);
        const int from = static_cast<int>(left >> cellShift),
                  to = static_cast<int>((right - 1) >> cellShift);
        const std::uint64_t cells =
            (to == 63 ? ~0ull : (1ull << (to + 1)) - 1) & ~((1ull << from) - 1);
        bool meets = false;
        for (std::size_t row = first; row <= last; ++row) meets = meets || (covered_[row] & cells);
        if (steady && !meets) {
            wanted_[i] = 1;
        } else {
            anyLeftOut = true;
            for (std::size_t row = first; row <= last; ++row) covered_[row] |= cells;
        }
    }
}

void StillBackdrop::updateCache(const BlitTarget& canvas) {
    if (wanted_ != inCache_) {
        // Draws that join the cache are drawn into it in order, unless a cached draw after one
        // of them meets it; then, as when one leaves, the cache is drawn again from its draws.
        bool redraw = cached_ == 0;
        for (std::size_t i = 0; i < frame_.size() && !redraw; ++i) {
            if (inCache_[i] && !wanted_[i]) redraw = true;
            if (!inCache_[i] && wanted_[i]) {
                for (std::size_t k = i + 1; k < frame_.size() && !redraw; ++k) {
                    redraw = inCache_[k] && meet(frame_[i], frame_[k]);
                }
            }
        }
        if (redraw) startCache(canvas);
        const BlitTarget cache{cache_.data(), cacheW_, cacheH_, cacheW_};
        cached_ = 0;
        for (std::size_t i = 0; i < frame_.size(); ++i) {
            if (wanted_[i] && (redraw || !inCache_[i]))
                drawOwn(cache, frame_[i], -cacheX_, -cacheY_);
            cached_ += wanted_[i];
        }
        inCache_.swap(wanted_);
        ++cacheVersion_;
    }
    outside_.clear();
    for (std::size_t i = 0; i < inCache_.size(); ++i) {
        if (!inCache_[i]) outside_.push_back(static_cast<std::uint32_t>(i));
    }
}

// The last frame left on the canvas the cache's picture with its own draws outside the cache
// over it (damage_ holds their rectangles first, then those of anything drawn after). This
// frame has the same draws outside the cache: only the rectangles of those that changed (where
// they were and where they are) and of what was drawn after them are taken again from the cache,
// one at a time, and every draw outside the cache that meets one is drawn again in order, cut to
// it. So a pixel is blended by each draw once over the cache's picture, as in a frame drawn whole,
// and a draw that meets a changed one is drawn again only where they meet.
void StillBackdrop::redrawChanged(const BlitTarget& canvas) {
    const std::size_t n = outside_.size();
    retaken_.clear();
    const auto take = [&](const Rect& r) {
        const Box box = onCanvas(canvas, r);
        if (box.left < box.right) retaken_.push_back(box);
    };
    for (std::size_t k = n; k < damage_.size(); ++k) take(damage_[k]);
    // placed_ holds the last frame's places of its draws outside the cache, the same draws
    // on the same canvas with the view where it was: only those that changed move.
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = outside_[k];
        if (changedAt_[i] != clock_) continue;  // drawn as the last frame drew it
        const OwnDraw& d = frame_[i];
        const Rect now{d.x + shiftX_, d.y + shiftY_, d.w, d.h};
        placed_[k] = onCanvas(canvas, now);
        Rect& before = damage_[k];
        take(before);
        // Changed in place (an animation step, a pulse): one place.
        if (before.x != now.x || before.y != now.y || before.w != now.w || before.h != now.h) {
            take(now);
            before = now;  // what this frame leaves over the cache's picture
        }
    }
    // The damage of the next frame: this frame's draws outside the cache (as many as the last
    // frame's, which were kept).
    damage_.resize(n);
    mergeBoxes(retaken_);
    for (const Box& r : retaken_) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        std::size_t k = 0;
        while (k < n && !overlap(placed_[k], r)) ++k;
        const Box first = k < n ? placed_[k] : kNowhere;
        const OwnDraw* d = k < n ? &frame_[outside_[k]] : nullptr;
        if (d && d->image && first.left <= r.left && first.top <= r.top && r.right <= first.right &&
            r.bottom <= first.bottom) {
            // The first draw there covers the whole box: drawn over the cache's pixels, it
            // takes them and draws itself in one go.
            const int cutX = r.left - (d->x + shiftX_), cutY = r.top - (d->y + shiftY_);
            blitBlendOver(canvas, *d->image, d->sx + cutX, d->sy + cutY, w, h, r.left, r.top,
                          d->mod, cacheAt(r.left, r.top), static_cast<std::size_t>(cacheW_));
            restored_ += static_cast<long>(w) * h;
            ++places_;
            ++k;
        } else {
            restore(canvas, {r.left, r.top, w, h});
        }
        for (; k < n; ++k) {
            if (!overlap(placed_[k], r)) continue;
            OwnDraw o = frame_[outside_[k]];
            o.x += shiftX_;
            o.y += shiftY_;
            drawOwnWithin(canvas, o, r.left, r.top, w, h);
        }
    }
}

void StillBackdrop::settle(const BlitTarget& canvas) {
    if (!waiting_) return;
    waiting_ = false;
    // How long each opening draw has been drawn as it is now, compared with the last frame's
    // draw in the same place of the order.
    ++clock_;
    changedAt_.resize(frame_.size());
    // Whether the choice of cached draws may differ from the last frame's: not when the only
    // draws that changed were already changing and cover the same rectangle as before.
    bool changed = frame_.size() != previous_.size();
    // A cached draw not drawn again the same, or no longer drawn, is not in the picture.
    bool cachedChanged = false;
    for (std::size_t i = frame_.size(); i < inCache_.size(); ++i) cachedChanged |= inCache_[i] != 0;
    for (std::size_t i = 0; i < frame_.size(); ++i) {
        if (i >= previous_.size()) {
            changedAt_[i] = clock_;
        } else if (!(frame_[i] == previous_[i])) {
            const OwnDraw &now = frame_[i], &before = previous_[i];
            changed = changed || changedAt_[i] + kSteadyFrames <= clock_ || now.x != before.x ||
                      now.y != before.y || now.w != before.w || now.h != before.h;
            cachedChanged = cachedChanged || inCache_[i];
            changedAt_[i] = clock_;
        }
    }
    if (cached_ > 0) {
        if (!covers(canvas)) {
            changed = true;
            // The view went beyond the margin: the cache goes, and comes back once the view has
            // stood (a moving camera would leave every new cache within a few frames).
            std::fill(changedAt_.begin(), changedAt_.end(), clock_);
            dropCache();
        }
        if (cachedChanged) dropCache();
    }
    inCache_.resize(frame_.size(), 0);
    // The same draws as the last frame's, none of them steady since: the same choice.
    if (changed || clock_ >= nextSteady_) {
        chooseCached(cached_ > 0 ? cacheX_ : -shiftX_ - kMargin,
                     cached_ > 0 ? cacheY_ : -shiftY_ - kMargin, canvas.width + 2 * kMargin,
                     canvas.height + 2 * kMargin);
        updateCache(canvas);
    }
    restored_ = 0;
    places_ = 0;
    if (cached_ == 0) {
        clear(canvas);
        copiedTo_ = nullptr;
    } else {
        // The canvas still holds the cache's picture where nothing was drawn over it since the
        // last frame, if that frame took the same picture at the same place: only the rest is
        // taken again.
        const bool unmoved = copiedTo_ == canvas.pixels && damageKnown_ &&
                             copiedShiftX_ == shiftX_ && copiedShiftY_ == shiftY_ &&
                             copiedVersion_ == cacheVersion_;
        if (unmoved && outside_ == drawnOutside_ && damage_.size() >= outside_.size()) {
            redrawChanged(canvas);
            previous_.swap(frame_);
            frame_.clear();
            return;
        }
        if (unmoved) {
            for (const Rect& r : damage_) restore(canvas, r);
        } else {
            restore(canvas, {0, 0, canvas.width, canvas.height});
        }
        copiedTo_ = canvas.pixels;
        copiedShiftX_ = shiftX_;
        copiedShiftY_ = shiftY_;
        copiedVersion_ = cacheVersion_;
    }
    damage_.clear();
    damageKnown_ = true;
    drawnOutside_ = outside_;
    placed_.clear();
    for (const std::uint32_t i : outside_) {
        OwnDraw d = frame_[i];
        d.x += shiftX_;
        d.y += shiftY_;
        drawOwn(canvas, d, 0, 0);
        drew(d);
        placed_.push_back(onCanvas(canvas, {d.x, d.y, d.w, d.h}));
    }
    previous_.swap(frame_);
    frame_.clear();
}

}  // namespace runner
