// The level select's previews, drawn by the packer from the level rooms themselves, so that a
// preview always shows its level as it is built.
#pragma once

#include <string>
#include <vector>

#include "runner/object.h"
#include "runner/room.h"
#include "tools/content/art.h"
#include "tools/content/palette.h"

namespace content {

struct LevelPreview {
    std::string sprite;  // sLevel_previews<world>
    int frame = 0;       // the level number, 1-20
    Image image;
};

// One preview for each level room (rooms 3-162: world w's level n is room 3 + 20w + n - 1), on
// a copy of frame 0 of the world's preview sprite: a map of the level at 6 pixels a cell, the
// walls in the world's colours (the palette's "<world>_mid" and "_light"), every visible piece
// in the main colour of its sprite, the goal as a flag and the player in its red. Pieces hidden
// by design (the secret, hidden blocks) are not shown. Throws std::runtime_error when the art
// lacks a preview sprite or a colour it needs.
std::vector<LevelPreview> drawLevelPreviews(const std::vector<runner::RoomDef>& rooms,
                                            const std::vector<runner::ObjectDef>& objects,
                                            int wallObject, const std::vector<Art>& art,
                                            const Palette& palette);

}  // namespace content
