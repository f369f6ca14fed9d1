// The intro's way round, for the developer's start in a named room (`--room`) and the tests:
// the room entered ready to play, as after the intro.
#pragma once

#include "runner/runtime.h"

namespace game {

// Enters the room with the intro skipped: the camera back in place, and for a level room the
// controller told which level it is (as the level select does) and that play began in a level
// (as the intro's slide ends).
void enterRoomReadyToPlay(runner::Runtime& rt, int room);

}  // namespace game
