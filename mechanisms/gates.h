// The gate every kind of gate in the game shares (switch, zap, laser and key gates): a cell that
// is either closed, keeping one invisible wall of its own (`my_solid`, which every wall test of
// the game sees), or open, without it. A kind says only what opens it (and its own depth); this
// file does the rest.
//
// A closing kind's Create calls gateCreate and sets its depth. Its Step sets `active` (1 open,
// 0 closed) from its own condition alone, often with gateOpenUnless, then calls gateFollow. Key
// gates, which open once and never close or kill, use gateCreate and gateDropWall alone.
//
// A gate does nothing else to what stands in its cell: a block caught there finds the new wall
// inside itself in its own Step (blocks step after gates) and is crushed.
#pragma once

#include "core/prelude.h"

namespace game {

// Closed from the start, its wall made and hidden at once (`wallScale` times a cell on both
// axes, for a gate bigger than a cell), no animation. A gate that should be open opens in its
// first Step, after Room Start, so cloud platforms and spike boxes beside it see a wall.
void gateCreate(CInstance* self, double wallScale = 1);

// The open test of gates that follow a group of switches: open (`active` 1) unless some
// instance of `group`, children included, has `slot` equal to `shut`; open with no such
// instance. The loop counts on the gate's own `i` and keeps the switch in `sw`, as other
// scratch values of the game's code.
void gateOpenUnless(CInstance* self, int group, int slot, double shut);

// The rest of the Step from the `active` just set. An open gate that should close waits, open,
// while the player or a block is between cells in its cell (on its way in, out or through), so
// nothing is ever left alive and stuck half inside its wall: it closes once the cell is clear
// or what is in it is square there. Closed: the wall is there (made anew when missing, so
// there is exactly one), and a player that began the frame on the grid and covers the gate's
// centre dies, in every step, not only the one in which the gate closes (a block square in it
// is crushed in its own step). Open: the wall goes at once. Frame 0 and alpha 1 closed, frame 1
// and alpha 0.5 open; `active` says which.
void gateFollow(CInstance* self, CInstance* other);

// Destroys the gate's wall when it still stands.
void gateDropWall(CInstance* self);

}  // namespace game
