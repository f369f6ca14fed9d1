// What the HUD shares with the menu's touch buttons.
#pragma once

namespace game {

// How far the touch buttons in the view's top-left corner move right: 16 pixels on the notched
// phone (an iOS display of 2436 x 1125, or the screen-size simulator set to it), whose screen
// edge hides the corner; else 0.
double notchOffset();

}  // namespace game
