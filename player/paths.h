// Where the player and the movable blocks are going: the cells that the mechanisms (belts,
// lifts, teleport pads) must not move a load into, and that the player must not start a roll
// into. Each test asks about one instance put at a given place, by its own collision box.
#pragma once

#include "core/prelude.h"

namespace game {

// `thing` standing at (x, y) would meet the player: where it stands, or anywhere on its way to
// its move target (the cell a roll or a belt's slide takes it to, and every cell a magnet move
// crosses, sideways or up and down). False when no player exists or `thing` is the player.
bool inPlayersWay(CInstance* thing, double x, double y);

// A crate, cloud or charged cloud stands on its move targets on both axes: no move is under way
// (a cloud that has not stepped yet stands where it was made).
bool blockAtTargets(CInstance* block);

// `thing` standing at (x, y) would meet the target cell of a crate, cloud or charged cloud that
// is moving there and has not arrived.
bool blockHeadedInto(CInstance* thing, double x, double y);

}  // namespace game
