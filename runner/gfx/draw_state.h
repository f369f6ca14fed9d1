// The drawing state that the game sets with draw_set_* and gpu_set_fog: global, kept across
// instances and frames until the game changes it.
#pragma once

#include "runner/gfx/colour.h"
#include "runner/gfx/text_layout.h"

namespace runner {

struct DrawState {
    Colour colour = c_white;
    double alpha = 1.0;  // always within 0-1
    int font = -1;       // -1: the built-in font
    int halign = fa_left;
    int valign = fa_top;
    bool fog = false;
    Colour fogColour = c_black;
};

}  // namespace runner
