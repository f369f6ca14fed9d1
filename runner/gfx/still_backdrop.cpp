#include "runner/gfx/still_backdrop.h"

#include <algorithm>
#include <cstring>

namespace runner {

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xff000000u;

std::size_t sameLength(const std::vector<OwnDraw>& a, const std::vector<OwnDraw>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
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
    cached_ = 0;
    copiedTo_ = nullptr;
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
    const std::size_t x = static_cast<std::size_t>(left - shiftX_ - cacheX_);
    const std::size_t y = static_cast<std::size_t>(top - shiftY_ - cacheY_);
    for (int row = 0; row < bottom - top; ++row) {
        std::memcpy(
            canvas.pixels +
                static_cast<std::size_t>(top + row) * static_cast<std::size_t>(canvas.pitch) +
                static_cast<std::size_t>(left),
            cache_.data() +
                (y + static_cast<std::size_t>(row)) * static_cast<std::size_t>(cacheW_) + x,
            static_cast<std::size_t>(right - left) * 4);
    }
    restored_ += static_cast<long>(right - left) * (bottom - top);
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

void StillBackdrop::settle(const BlitTarget& canvas) {
    if (!waiting_) return;
    waiting_ = false;
    // How long each opening draw has been drawn as it is now. The cache holds the last frame's
    // first draws, so the same comparison tells whether it still holds this frame's.
    ++clock_;
    const std::size_t same = sameLength(frame_, previous_);
    changedAt_.resize(frame_.size());
    for (std::size_t i = same; i < frame_.size(); ++i) changedAt_[i] = clock_;
    if (cached_ > 0 && !covers(canvas)) {
        // The view went beyond the margin: the cache goes, and comes back once the view has
        // stood (a moving camera would leave every new cache within a few frames).
        cached_ = 0;
        std::fill(changedAt_.begin(), changedAt_.end(), clock_);
    } else if (same < cached_) {
        cached_ = 0;  // a cached draw is not drawn again
    }
    std::size_t steady = 0;
    while (steady < frame_.size() && changedAt_[steady] + kSteadyFrames <= clock_) ++steady;
    if (steady > cached_) {
        if (cached_ == 0) startCache(canvas);
        const BlitTarget cache{cache_.data(), cacheW_, cacheH_, cacheW_};
        for (std::size_t i = cached_; i < steady; ++i)
            drawOwn(cache, frame_[i], -cacheX_, -cacheY_);
        cached_ = steady;
        ++cacheVersion_;
    }
    std::size_t next = 0;
    restored_ = 0;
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
        if (unmoved) {
            for (const Rect& r : damage_) restore(canvas, r);
        } else {
            restore(canvas, {0, 0, canvas.width, canvas.height});
        }
        copiedTo_ = canvas.pixels;
        copiedShiftX_ = shiftX_;
        copiedShiftY_ = shiftY_;
        copiedVersion_ = cacheVersion_;
        next = cached_;
    }
    damage_.clear();
    damageKnown_ = true;
    for (std::size_t i = next; i < frame_.size(); ++i) {
        OwnDraw d = frame_[i];
        d.x += shiftX_;
        d.y += shiftY_;
        drawOwn(canvas, d, 0, 0);
        drew(d);
    }
    previous_.swap(frame_);
    frame_.clear();
}

}  // namespace runner
