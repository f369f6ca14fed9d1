// What the movement scripts of crates and clouds share: the grid flag, the push the player
// gives by walking against a block, sliding and its dust, travel to the targets, leaving the
// view and the crush. Each script strings these steps together with its own tests between.
#pragma once

#include "core/prelude.h"

namespace game {

double sandColour();
// One of the three dust puffs.
RValue dust();

// scrEffect from the block, and the effect it made (its id is left in the block's eff).
CInstance* blockEffect(CInstance* self, double x, double y, const RValue& sprite,
                       const RValue& speed, double colour);
// scrSound at volume 1.
void blockSound(CInstance* self, double sound);

bool meets(CInstance* self, double dx, double dy, int object);
// The block stands on its target cell on both axes.
bool atTarget(const CInstance* self);

// rounded: 1 when the block stands on the 16-px grid.
void markRounded(CInstance* self);

// The player at rest beside the block, holding toward it after its pause, and the cell beyond
// free: the block takes that cell with `pushSound` and the player rolls after it. Right first,
// then left. The caller has tested the block's own state and the player's.
void takePush(CInstance* self, double pushSound);

// A magnet move ends in the step after the block has arrived; the sideways speed follows.
void settleMagnetMove(CInstance* self);

// A puff of `colour` every fifth frame of sliding along the ground; none over a belt, under
// the magnet or in the air.
void slideDust(CInstance* self, double colour);

// 2 px a frame sideways (4 under the magnet), 4 px a frame up or down.
void travel(CInstance* self);

// Gone with a flash, a pop and a shake when above `top`, below the design height or a full
// width beside the camera; never while the intro runs.
void leaveView(CInstance* self, double top);

// The debris of a broken block or player: three brown puffs around its centre at a random
// angle, a sand-coloured one in front of the level and a white flash. The random draws come in
// this order: the angle, then the sprite and the speed of each brown puff, then the sprite of
// the sand one, each in a statement of its own: the order in which a call's arguments are
// evaluated is the compiler's choice, and replays need the same sequence from every build.
void debris(CInstance* self);

// A wall made inside a block resting on a cell (a closing gate) breaks it: the level is lost,
// though the player lives on.
void crush(CInstance* self);

}  // namespace game
