// The save file "tarvolin_savedata": options and progress, every value as the Base64 text of
// its decimal text.
#pragma once

#include <string>

#include "runner/instance.h"

namespace game {

std::string saveFilePath();

// The boot room's first-run file, written when there is none; `self` lends its loop counters.
void writeFirstRunSave(CInstance* self);

}  // namespace game
