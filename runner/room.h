// What the data file says about rooms and sprites, as the runner's core needs it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "runner/object.h"

namespace runner {

inline constexpr int kViewCount = 8;

struct ViewDef {
    bool visible = false;
    double cameraX = 0, cameraY = 0, cameraW = 320, cameraH = 180;
    double portX = 0, portY = 0, portW = 320, portH = 180;
    bool operator==(const ViewDef&) const = default;
};

enum class LayerKind { Instances, Tiles, Background };

struct TilemapDef {
    int tileset = -1;
    int columns = 0, rows = 0;  // in cells
    std::vector<int> tiles;     // columns * rows tile indices, 0 = empty
    bool operator==(const TilemapDef&) const = default;
};

struct BackgroundDef {
    int sprite = kNoSprite;
    bool visible = true;
    bool htiled = false, vtiled = false, stretch = false;
    double blend = 16777215;
    double alpha = 1;
    double xscale = 1, yscale = 1;
    double index = 0;  // frame
    bool operator==(const BackgroundDef&) const = default;
};

struct LayerDef {
    std::string name;
    double depth = 0;
    LayerKind kind = LayerKind::Instances;
    bool visible = true;
    double x = 0, y = 0, hspeed = 0, vspeed = 0;
    TilemapDef tilemap;        // for tile layers
    BackgroundDef background;  // for background layers
    bool operator==(const LayerDef&) const = default;
};

// An instance placed in a room, created when the room is entered.
struct PlacedInstance {
    int object = kNoObject;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0;
    double imageIndex = 0;
    double imageSpeed = 1;
    int layer = -1;              // index into the room's layers; -1: the first instance layer
    int creationCode = kNoCode;  // code index of its creation code
    bool operator==(const PlacedInstance&) const = default;
};

struct RoomDef {
    int index = -1;
    std::string name;
    int width = 320, height = 180;
    bool viewsEnabled = true;
    std::array<ViewDef, kViewCount> views{};
    std::vector<LayerDef> layers;
    std::vector<PlacedInstance> instances;
    int creationCode = kNoCode;
    bool exists = true;  // rooms the game never fills may be left out of the order
    bool operator==(const RoomDef&) const = default;
};

// What the core needs of a sprite: frames for the animation and the mask for collisions.
// The mask box is in image pixels relative to the top-left corner, half-open.
struct SpriteInfo {
    std::string name;
    int width = 0, height = 0;
    double originX = 0, originY = 0;
    int frames = 1;
    double speed = 1;  // frames per game frame at image_speed 1
    double maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;
    bool operator==(const SpriteInfo&) const = default;
};

}  // namespace runner
