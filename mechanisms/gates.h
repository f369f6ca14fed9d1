// The gate pattern that every gate of the game shares: switch gates, zap gates, laser gates and
// key gates. A gate is a cell that is either closed, keeping one invisible wall of its own in
// the cell (its `my_solid`, which every wall test of the game sees), or open, without it. Each
// kind says only what opens it; the rest is here, written once:
//
//   Create   gateSetUp           closed, with its wall (scaled for a gate bigger than a cell)
//   Step     openUnlessAny       `active` from this step's switches alone (or the kind's own test)
//            gateStep            closed: exactly one wall, and a player resting on its centre
//                                dies; open: no wall; then the look (frame `active`, half alpha
//                                while open)
//
// Key gates, which open once and never close or kill, use gateSetUp and dropGateWall alone.
// A gate does nothing else to what stands in its cell: a block caught there finds the new wall
// inside itself in its own Step (blocks step after gates) and is crushed.
#pragma once

#include "runner/instance.h"

namespace game {

// Create: closed (`active` 0), its wall made invisible at its own position, no animation. The
// wall's scale is `wallScale` on both axes. A gate that should be open opens in its first Step,
// after Room Start, so neighbours that look for walls at Room Start see it as one.
void gateSetUp(CInstance* gate, double wallScale = 1);

// `active` = 1 unless some instance of `switches` (children included) has `slot` equal to
// `closedValue`: a room without such switches leaves the gate open. Counts on the gate's `i`
// and keeps the switch last read in its `sw`.
void openUnlessAny(CInstance* gate, int switches, int slot, double closedValue);

// The rest of a closing gate's Step, by its `active`. Closed: a wall is made again whenever the
// gate has none, and in every closed step a player that began the step on the grid and covers
// the gate's centre dies. Open: the wall goes at once. Then the look.
void gateStep(CInstance* gate, CInstance* other);

// Destroys the gate's wall when it still stands.
void dropGateWall(CInstance* gate);

}  // namespace game
