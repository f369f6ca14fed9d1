// View 0's rectangle, read afresh wherever it is used (the camera shakes and slides).
#pragma once

#include "runner/instance.h"

namespace game {

struct View {
    double l, t, w, h;
    double r() const { return l + w; }
    double b() const { return t + h; }
};

// Through view 0's camera.
View cameraView();
// Through the view query script, as the game's footers and wipe read it (the same rectangle).
View queriedView(CInstance* self);

}  // namespace game
