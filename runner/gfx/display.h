// Finding a display for the window. Left to itself, SDL falls back to drivers that draw into
// memory and show nothing, so a game started without a display would run on unseen; the
// window asks only for drivers that show a picture, and says in one line when there is none.
#pragma once

#include <string>

namespace runner {

// Before SDL's video starts: unless the player chose a video driver (SDL_VIDEODRIVER), only the
// drivers that show a picture are tried. True when the player chose one.
bool chooseDisplayDrivers();

// Why no window could be opened, naming what is missing and the way to run without a window.
std::string noDisplayMessage();

}  // namespace runner
