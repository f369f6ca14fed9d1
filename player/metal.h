// Breakable metal: what the breakable anchors and the breakable swap block share. Each is armed
// once the magnet has been used on it (`active`), counts `active_alarm` down from 3 and then
// breaks as soon as the player's magnet move is over.
#pragma once

#include "core/prelude.h"

namespace game {

// The magnet fires at the block in this step: the beam rests on it (the player, stepping first,
// set its highlight) and the first player's magnet timer reads 10.
bool shotAt(const CInstance* block);

// active 0, active_alarm 3: idle until the magnet is used on the block.
void breakableSetUp(CInstance* block);

// One step of the armed block's countdown.
void countToBreak(CInstance* block);

// The countdown has run out and the (first) player is moved by no magnet on either axis.
bool readyToBreak(const CInstance* block);

// Debris puffs in the block's colour, a thud and the break sound, and the block is gone.
void breakMetal(CInstance* block, CInstance* other, double colour);

}  // namespace game
