// When the things that carry the player and the blocks are at rest: for code that runs the game
// until nothing moves any more (the level solver, tests). Each test asks whether the object's
// next step would change anything if no key were pressed, reading only the game's variables
// and positions, as they stand between two frames.
#pragma once

#include "core/prelude.h"

namespace game {

// The instance stands on the 16-px grid: x / 16 and y / 16 are whole numbers.
bool onGrid(const CInstance* inst);
// x / 16 alone is a whole number: the instance stands in a column, whatever its row.
bool onColumn(const CInstance* inst);
// A player exists and stands on the grid: what `player_rounded` will say at the next frame.
bool playerOnGrid();

// A lift stands still: down with nothing on its top, or with its load there at full height or
// as high as the load has room to rise, its top where its height puts it (`y` follows
// `lift_height` one step late).
bool liftSettled(CInstance* lift);

// A belt would start no move: nothing rests on it that it carries on, or what rests on it is
// blocked.
bool conveyorSettled(CInstance* belt);

// A crumbling block would neither crack (the player at rest on it while intact) nor break (armed
// with the player gone from its top).
bool breakblockSettled(CInstance* block);

// A teleport pad would send nothing and its arming would not change.
bool teleportSettled(CInstance* pad);

// All conveyors, lifts, crumbling blocks and teleport pads of the room.
bool transportSettled();

}  // namespace game
