// The controller's duties that belong to other topics of the game core, each called at its place
// in the controller's Step and Room Start and written in the file of its topic.
#pragma once

#include "runner/instance.h"

namespace game {

void controlInputFlags(CInstance* control);         // core/input_flags.cpp
void controlRestartByKey(CInstance* control);       // core/transition.cpp
void controlRestartByGamepad(CInstance* control);   // core/transition.cpp
void controlEnsureBackground(CInstance* control);   // core/background.cpp
void controlEnsureMusic(CInstance* control);        // core/music.cpp
void controlFitView(CInstance* control);            // core/screen_scale.cpp
void controlCheckAchievements(CInstance* control);  // core/achievements.cpp

}  // namespace game
