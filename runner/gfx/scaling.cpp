/*
 * Works out where the surface lands in the window and how a wanted window size shrinks to the
 * desktop's room. scaledDestination tries a whole-number scale first, then an aspect-keeping fit,
 * and centres either result.
 */
#include "runner/gfx/scaling.h"

#include <algorithm>

namespace runner {

PixelRect scaledDestination(int surfaceW, int surfaceH, int windowW, int windowH) {
    if (surfaceW < 1 || surfaceH < 1 || windowW < 1 || windowH < 1) return {};
    // A surface of 320x180 in a 1000x540 window gives min(3, 3) = 3, so it is drawn 960x540 at x =
    // 20.
    const int scale = std::min(windowW / surfaceW, windowH / surfaceH);
    int w, h;
    if (scale >= 1) {
        w = surfaceW * scale;
        h = surfaceH * scale;
    } else if (static_cast<long long>(windowW) * surfaceH <=
               static_cast<long long>(windowH) * surfaceW) {
        w = windowW;  // the width is the tighter side
        h = std::max(1, static_cast<int>(static_cast<long long>(windowW) * surfaceH / surfaceW));
    } else {
        h = windowH;
        w = std::max(1, static_cast<int>(static_cast<long long>(windowH) * surfaceW / surfaceH));
    }
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

PixelSize fitInside(PixelSize wanted, PixelSize room) {
    if (room.w < 1 || room.h < 1 || (wanted.w <= room.w && wanted.h <= room.h)) return wanted;
    const long long ww = wanted.w, wh = wanted.h;
    // For 1920x1080 wanted in 1280x1000: 1280*1080 <= 1000*1920, so the width binds, giving
    // 1280x720.
    if (room.w * wh <= room.h * ww) {  // the width is the tighter side
        return {room.w, std::max(1, static_cast<int>(wh * room.w / ww))};
    }
    return {std::max(1, static_cast<int>(ww * room.h / wh)), room.h};
}

}  // namespace runner
