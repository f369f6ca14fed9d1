#include "runner/gfx/scaling.h"

#include <algorithm>

namespace runner {

PixelRect scaledDestination(int surfaceW, int surfaceH, int windowW, int windowH) {
    if (surfaceW < 1 || surfaceH < 1 || windowW < 1 || windowH < 1) return {};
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

}  // namespace runner
