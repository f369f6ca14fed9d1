// Timings of the game that span many frames, in frames (steps): the code that runs them and the
// level checks that derive their deadlines from them share these.
#pragma once

namespace game::timing {

// Set at every Room Start; the controller saves when it counts down to 1, in the room's 29th
// Step.
inline constexpr double kSaveAlarm = 30;

// From a finished level to the wipe that leaves it.
inline constexpr double kGoalCountdown = 50;

// The wipe: it covers the view by kWipeStep a frame, stays covered for kWipeHoldFrames, and the
// room changes when kWipeChangeAtHold of those are left; then it uncovers by kWipeStep a frame.
inline constexpr double kWipeStep = 0.035;
inline constexpr double kWipeHoldFrames = 15;
inline constexpr double kWipeChangeAtHold = 5;

}  // namespace game::timing
