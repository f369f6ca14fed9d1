// Entering a level as the level select does, from a game that has started: the controller is
// told which level is played, the room is entered, and the intro that the start-up puts over
// the first room goes. The level checker, the solver and the level sheet all enter levels
// here, so there is one place to change when the intro and the menus lead into levels.
#pragma once

namespace runner {
class Runtime;
}

namespace solver {

inline constexpr int kFirstLevelRoom = 3;
inline constexpr int kLevelRooms = 160;
inline constexpr int kLevelsPerWorld = 20;

// World and level number of a level room; rooms outside the levels count as world 0's first.
int worldOf(int room);
int levelOf(int room);
bool isLevelRoom(int room);

// Removes the intro and the camera offset it set.
void dismissIntro(runner::Runtime& rt);
// Enters the room as the level select enters a level; the first frame has not run yet.
void enterLevel(runner::Runtime& rt, int room);

}  // namespace solver
