// The magnet rule's side of charged blocks (crates and charged clouds): what their Create and
// Draw share with the rule that scrMagCrate applies in their Step.
#pragma once

#include "core/prelude.h"

namespace game {

// The block's copies of the player before it has seen one: no shot, and no aim (a wall is
// taken to lie between), so a block made in a room without a player reads settled values.
void clearPlayerCopies(CInstance* block);

// The player, as last copied, faces the block along its row or column with no wall between.
bool playerAims(const CInstance* block);

}  // namespace game
