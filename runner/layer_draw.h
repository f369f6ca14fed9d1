// Drawing a layer's own pictures, its backgrounds and tile maps, through the drawing layer.
#pragma once

#include <vector>

#include "runner/layers.h"
#include "runner/room.h"

namespace runner {

class Graphics;

// What drawing a layer needs besides the layer.
struct LayerCanvas {
    double viewX = 0, viewY = 0, viewW = 320, viewH = 180;  // the view's rectangle in the room
    double roomWidth = 320, roomHeight = 180;
    int firstTilesetSprite = 0;  // tileset t is drawn as this sprite + t, its frames the tiles
    const std::vector<SpriteInfo>* sprites = nullptr;  // for origins; none: every origin 0
};

// Draws the layer's backgrounds and tile maps in element order, at the layer's offset.
// A background places its sprite's top-left corner (not its origin) at the offset, repeats it
// across the view where it is tiled, and a stretched one covers the room; one without a sprite
// fills the view with its colour. A tile map draws each cell's tile, 0 being none; a tileset
// or tile that does not exist draws nothing.
void drawLayerPictures(Graphics& gfx, const Layer& layer, const LayerCanvas& canvas);

}  // namespace runner
