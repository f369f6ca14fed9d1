// Where the application surface goes in the window: the largest whole-number scale that fits,
// centred with black bars; a window smaller than the surface gets the largest fit that keeps the
// aspect ratio, centred the same way.
#pragma once

namespace runner {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

PixelRect scaledDestination(int surfaceW, int surfaceH, int windowW, int windowH);

}  // namespace runner
