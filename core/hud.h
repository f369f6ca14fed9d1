// What the HUD shares with the menu's touch buttons and the pause menu.
#pragma once

namespace game {

// How far the touch buttons in the view's top-left corner move right: 16 pixels on the notched
// phone (an iOS display of 2436 x 1125, or the screen-size simulator set to it), whose screen
// edge hides the corner; else 0.
double notchOffset();

// P, Escape or the gamepad's start button pressed this frame: on desktops they open the pause
// menu in a level, and any of them closes it again.
bool pauseKeyPressed();

}  // namespace game
