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

// A window size asked for, shrunk to fit inside the room the desktop gives (keeping its aspect
// ratio) when it is larger; unchanged when it fits or when there is no room to speak of.
struct PixelSize {
    int w = 0, h = 0;
    bool operator==(const PixelSize&) const = default;
};
PixelSize fitInside(PixelSize wanted, PixelSize room);

}  // namespace runner
