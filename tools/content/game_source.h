// Sources of the game's objects and rooms (data/objects.txt, data/rooms/*.room), read by the
// packer. docs/formats/objects-and-rooms.md describes both.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runner/object.h"
#include "runner/room.h"
#include "tools/content/source_error.h"

namespace content {

// Names of the assets a source may refer to, by kind.
struct AssetNames {
    std::map<std::string, int, std::less<>> sprites, tilesets, objects;
};

struct ObjectTable {
    std::vector<runner::ObjectDef> objects;
    int wallObject = runner::kNoObject;
};

// Reads the object table; parents may be named before or after their children.
ObjectTable parseObjects(std::string_view text, std::string_view file, const AssetNames& names);

// Binds every object event of the code table ("gml_Object_<object>_<Event>_<n>") to its
// object. Fails on a code name that names no object or no known event.
void bindEvents(ObjectTable& table, const std::vector<std::string>& codeNames);

// A room source. `codeNames` binds the room's creation code (gml_Room_<name>_Create, when the
// table has one) and each `code=N` of a placed instance (gml_RoomCC_<name>_<N>_Create).
struct RoomSource {
    runner::RoomDef room;
    bool placeholder = false;  // a level whose puzzle is not designed yet
};
RoomSource parseRoom(std::string_view text, std::string_view file, const AssetNames& names,
                     const std::vector<std::string>& codeNames);

// The tileset tile of a wall cell at column x, row y, from its solid neighbours (above 1, right
// 2, below 4, left 8). A cell walled in on all four sides takes the plain interior tile 15 or one
// of the interior variants 20-22, scattered by its position (the same cell always gets the same;
// two alike never touch).
int terrainTile(int mask, int x, int y);

}  // namespace content
