// The save file "tarvolin_savedata": options and progress, every value as the Base64 text of
// its decimal text.
#pragma once

#include <string>

#include "runner/instance.h"

namespace game {

std::string saveFilePath();

// The boot room's first-run file, written when there is none; `self` lends its loop counters.
void writeFirstRunSave(CInstance* self);

// A window of the 320 x 180 view scaled by the screen setting + 1 (settings 0-3), kept in
// `self`'s `screenx_by`: the view, its port, the application surface and the window.
void setWindowScale(CInstance* self);

}  // namespace game
