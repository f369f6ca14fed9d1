// What plain and charged clouds share of their drawing: the faint shadow and the one-pixel rim
// drawn from the animated body frame.
#pragma once

#include "core/prelude.h"

namespace game {

// The shadow sprite in black at alpha 0.2.
void drawCloudShadow(const CInstance* cloud);

// The body frame four times, a pixel off to each side, flat in `colour`: a one-pixel rim.
void drawCloudRim(const CInstance* cloud, double colour);

// The dark red of the rim.
double cloudRimColour();

}  // namespace game
