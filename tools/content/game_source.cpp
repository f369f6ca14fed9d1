/*
 * Parses the plain-text object table and room sources into runner definitions. parseObjects builds
 * the ObjectTable, whose object indices equal their positions, resolving parent and wall-object
 * names only after every line is read; bindEvents then fills each object's event slots from the
 * game's code names. parseRoom reads a room line by line, switching into legend and grid modes,
 * resolving asset names through AssetNames as it goes and instance layers and autotiled tile
 * layers once the text is done. Every problem is reported by throwing SourceError with a file and
 * line.
 */
#include "tools/content/game_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

namespace content {

namespace {

struct Line {
    // 1-based, counted over blank lines too, so messages point at the real line.
    int number = 0;
    std::string_view raw;                 // the whole line, for grid rows
    // Comment words are still here; callers strip them with code() where they want to.
    std::vector<std::string_view> words;  // without the comment: a word starting with '#'
};

// Splits a source into lines of words; blank lines are dropped.
std::vector<Line> lines(std::string_view text) {
    std::vector<Line> out;
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A last line without '\n' ends at the text's end: find gives npos and min clamps it.
        const std::size_t eol = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++number;
        // With CRLF sources the '\r' is dropped so it is not glued to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Line l;
        l.number = number;
        l.raw = line;
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
            if (j > i) l.words.push_back(line.substr(i, j - i));
            i = j;
        }
        // Blank lines are dropped, but number has already advanced, so later lines keep their true
        // numbers.
        if (!l.words.empty()) out.push_back(std::move(l));
    }
    return out;
}

// The words before a comment.
std::vector<std::string_view> code(const Line& l) {
    std::vector<std::string_view> w;
    for (std::string_view word : l.words) {
        // Only a word that begins with '#' starts a comment; 'a#b' stays one word of code.
        if (word[0] == '#') break;
        w.push_back(word);
    }
    return w;
}

double number(std::string_view file, int line, std::string_view word) {
    const std::string s(word);
    char* end = nullptr;
    // strtod must consume the whole word and give a finite value, so '1.5x', 'inf' and 'nan' are
    // rejected.
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) {
        throw SourceError(file, line, "expected a number, found '" + s + "'");
    }
    return v;
}

int whole(std::string_view file, int line, std::string_view word) {
    const double v = number(file, line, word);
    // The range bound keeps the cast to int defined: '3.0' is accepted as 3, while '2.5' and
    // '2e10' are rejected.
    if (v != std::floor(v) || std::fabs(v) > 1e9) {
        throw SourceError(file, line, "expected a whole number, found '" + std::string(word) + "'");
    }
    return static_cast<int>(v);
}

// "key=value" words.
bool option(std::string_view word, std::string_view key, std::string_view& value) {
    // The '=' must follow the key directly, so key 'x' does not match 'xscale=2'; 'depth=' passes
    // with an empty value, which number() then rejects.
    if (word.size() <= key.size() || word.substr(0, key.size()) != key || word[key.size()] != '=') {
        return false;
    }
    value = word.substr(key.size() + 1);
    return true;
}

int lookup(const std::map<std::string, int, std::less<>>& table, std::string_view kind,
           std::string_view name, std::string_view file, int line) {
    // The transparent comparator lets a string_view be looked up without building a std::string.
    const auto it = table.find(name);
    if (it == table.end()) {
        throw SourceError(file, line,
                          "unknown " + std::string(kind) + " '" + std::string(name) + "'");
    }
    return it->second;
}

int codeIndex(const std::vector<std::string>& codeNames, std::string_view name) {
    const auto it = std::find(codeNames.begin(), codeNames.end(), name);
    // Linear search; the name's position in codeNames is its code index.
    return it == codeNames.end() ? runner::kNoCode : static_cast<int>(it - codeNames.begin());
}

// Fills a tile layer from the grid: every cell holding `c` gets the terrain tile of its solid
// neighbours (the room's edge counts as solid), stored as tile number + 1 since cell value 0 is
// no tile.
void autotile(runner::TilemapDef& map, const std::vector<std::string>& grid, char c) {
    // Rows may differ in length: columns is the longest row, and cells past a short row's end are
    // never solid and get no tile.
    map.rows = static_cast<int>(grid.size());
    map.columns = 0;
    for (const std::string& row : grid)
        map.columns = std::max(map.columns, static_cast<int>(row.size()));
    auto solid = [&](int x, int y) {
        // Neighbours outside the room count as solid, so cells along the border join it instead of
        // showing an edge.
        if (y < 0 || y >= map.rows || x < 0 || x >= map.columns) return true;
        const std::string& row = grid[static_cast<std::size_t>(y)];
        return x < static_cast<int>(row.size()) && row[static_cast<std::size_t>(x)] == c;
    };
    map.tiles.assign(static_cast<std::size_t>(map.rows * map.columns), 0);
    for (int y = 0; y < map.rows; ++y) {
        for (int x = 0; x < map.columns; ++x) {
            if (!solid(x, y) || x >= static_cast<int>(grid[static_cast<std::size_t>(y)].size()))
                continue;
            // Bits are 1 up, 2 right, 4 down, 8 left: a cell with solid cells only above and to
            // its left gets mask 9 and cell value 10.
            const int mask = (solid(x, y - 1) ? 1 : 0) | (solid(x + 1, y) ? 2 : 0) |
                             (solid(x, y + 1) ? 4 : 0) | (solid(x - 1, y) ? 8 : 0);
            // Row-major storage; the +1 keeps 0 free for an empty cell.
            map.tiles[static_cast<std::size_t>(y * map.columns + x)] = 1 + terrainTile(mask, x, y);
        }
    }
}

}  // namespace

namespace {

// An interior variant by position alone: 0 plain (five cells in eight), 1-3 a detail.
int interiorPick(int x, int y) {
    // x goes in the high 16 bits and y in the low 16, so negative coordinates wrap into range and
    // the same cell always gives the same pick.
    std::uint32_t h =
        (static_cast<std::uint32_t>(x) & 0xFFFFu) << 16 | (static_cast<std::uint32_t>(y) & 0xFFFFu);
    h ^= h >> 16;  // the 32-bit finaliser of MurmurHash3
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // The top three bits give 0 to 7; 5, 6 and 7 become details 1, 2 and 3.
    const int pick = static_cast<int>(h >> 29);
    return pick < 5 ? 0 : pick - 4;
}

}  // namespace

int terrainTile(int mask, int x, int y) {
    // Masks 0 to 14 are edge pieces whose tile number is the mask itself; only a fully surrounded
    // cell (15) can get a variant.
    if (mask != 15) return mask;
    // A detail never repeats its left or upper neighbour's, so no two alike sit side by side.
    const int v = interiorPick(x, y);
    // Compares with the neighbours' raw picks, recomputed from their positions, whatever tile
    // those cells ended up with.
    if (v == 0 || v == interiorPick(x - 1, y) || v == interiorPick(x, y - 1)) return 15;
    // Details 1, 2 and 3 become tiles 20, 21 and 22.
    return 19 + v;
}

ObjectTable parseObjects(std::string_view text, std::string_view file, const AssetNames& names) {
    ObjectTable table;
    // Kept parallel to table.objects, so the second pass finds each object's parent name and line
    // by position.
    std::vector<std::pair<std::string, int>> parents;  // parent name, line
    std::string wallName;
    int wallLine = 0;
    // Each Line is a copy, so its words can be replaced by the comment-free ones.
    for (Line l : lines(text)) {
        l.words = code(l);
        if (l.words.empty()) continue;
        if (l.words[0] == "wall-object") {
            if (l.words.size() != 2)
                throw SourceError(file, l.number, "wall-object takes one object");
            // A later wall-object line replaces an earlier one.
            wallName = l.words[1];
            wallLine = l.number;
            continue;
        }
        if (l.words.size() < 2) throw SourceError(file, l.number, "expected an index and a name");
        runner::ObjectDef o;
        o.index = whole(file, l.number, l.words[0]);
        // Indices must run 0, 1, 2, ... in file order, which makes every index equal its position
        // in table.objects; find and the parent walk below rely on that.
        if (o.index != static_cast<int>(table.objects.size())) {
            throw SourceError(file, l.number,
                              "object index " + std::to_string(o.index) +
                                  " out of order (expected " +
                                  std::to_string(table.objects.size()) + ")");
        }
        o.name = l.words[1];
        std::string parent;
        // A repeated setting overwrites the earlier one; any unknown word stops the parse.
        for (std::size_t i = 2; i < l.words.size(); ++i) {
            const std::string_view w = l.words[i];
            std::string_view v;
            if (option(w, "parent", v)) {
                parent = v;
            } else if (option(w, "sprite", v)) {
                o.sprite = lookup(names.sprites, "sprite", v, file, l.number);
            } else if (option(w, "mask", v)) {
                o.mask = lookup(names.sprites, "sprite", v, file, l.number);
            } else if (w == "persistent") {
                o.persistent = true;
            } else if (w == "invisible") {
                o.visible = false;
            } else if (w == "wall") {
                o.countsAsWall = true;
            } else {
                throw SourceError(file, l.number,
                                  "unknown object setting '" + std::string(w) + "'");
            }
        }
        // The parent is kept by name for now, since it may be declared further down.
        parents.emplace_back(parent, l.number);
        table.objects.push_back(std::move(o));
    }
    auto find = [&](std::string_view name, int line) {
        for (const runner::ObjectDef& o : table.objects) {
            if (o.name == name) return o.index;
        }
        throw SourceError(file, line, "unknown object '" + std::string(name) + "'");
    };
    // Names are checked here rather than while reading, so a duplicate is reported at its second
    // line; the views point into names this loop does not change.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < table.objects.size(); ++i) {
        if (!seen.insert(table.objects[i].name).second) {
            throw SourceError(file, parents[i].second,
                              "object " + table.objects[i].name + " is named twice");
        }
        if (!parents[i].first.empty())
            table.objects[i].parent = find(parents[i].first, parents[i].second);
    }
    if (!wallName.empty()) table.wallObject = find(wallName, wallLine);
    // A cycle of parents would hang every event lookup.
    for (const runner::ObjectDef& o : table.objects) {
        // A chain with more steps than there are objects must revisit one: with two objects where
        // A's parent is B and B's is A, the walk from A reaches step 3 > 2 and fails.
        int steps = 0;
        for (int p = o.parent; p != runner::kNoObject;
             p = table.objects[static_cast<std::size_t>(p)].parent) {
            if (++steps > static_cast<int>(table.objects.size())) {
                throw SourceError(file, parents[static_cast<std::size_t>(o.index)].second,
                                  "the parents of " + o.name + " form a cycle");
            }
        }
    }
    return table;
}

void bindEvents(ObjectTable& table, const std::vector<std::string>& codeNames) {
    constexpr std::string_view prefix = "gml_Object_";
    for (std::size_t code = 0; code < codeNames.size(); ++code) {
        const std::string_view name = codeNames[code];
        if (name.substr(0, prefix.size()) != prefix) continue;
        // gml_Object_<object>_<Event>_<n>: the event is the last two parts.
        const std::size_t last = name.rfind('_');
        // For 'gml_Object_obj_a_b_Create_0', last falls before '0' and cut before 'Create', giving
        // object 'obj_a_b' and suffix 'Create_0', so object names may hold underscores.
        const std::size_t cut = last == std::string_view::npos ? last : name.rfind('_', last - 1);
        // cut below the prefix's length means no object part: in 'gml_Object_X_0' the second '_'
        // found is the prefix's own, at index 10.
        if (cut == std::string_view::npos || cut < prefix.size()) {
            // These errors name the code table as the file and use the code's index as the line.
            throw SourceError("code table", static_cast<int>(code),
                              "malformed name " + std::string(name));
        }
        const std::string_view object = name.substr(prefix.size(), cut - prefix.size());
        runner::EventKind kind;
        if (!runner::eventFromSuffix(name.substr(cut + 1), kind)) {
            throw SourceError("code table", static_cast<int>(code),
                              "unknown event in " + std::string(name));
        }
        auto it = std::find_if(table.objects.begin(), table.objects.end(),
                               [&](const runner::ObjectDef& o) { return o.name == object; });
        if (it == table.objects.end()) {
            throw SourceError("code table", static_cast<int>(code),
                              "no object for " + std::string(name));
        }
        // The slot holds the code index; a second code for the same object and event overwrites
        // the first.
        it->events[static_cast<std::size_t>(kind)] = static_cast<int>(code);
    }
}

RoomSource parseRoom(std::string_view text, std::string_view file, const AssetNames& names,
                     const std::vector<std::string>& codeNames) {
    RoomSource src;
    runner::RoomDef& room = src.room;
    // View 0 starts visible; a 'view' line only sets its rectangle.
    room.views[0].visible = true;
    std::map<char, int> legend;
    bool inLegend = false;
    bool sawIndex = false;
    int gridRow = -1;
    std::vector<std::string> grid;          // the grid's rows, for tile layers made from it
    std::map<std::size_t, char> autotiled;  // tile layer index -> the grid character it covers
    struct Pending {
        runner::PlacedInstance placed;
        std::string layer;
        int line;
    };
    // Instances wait until the end so that their layer= names may refer to layers declared later.
    std::vector<Pending> gridInstances, listed;

    auto layerIndex = [&](std::string_view name, int line) {
        for (std::size_t i = 0; i < room.layers.size(); ++i) {
            if (room.layers[i].name == name) return static_cast<int>(i);
        }
        throw SourceError(file, line, "unknown layer '" + std::string(name) + "'");
    };
    auto need = [&](const Line& l, std::size_t n, const char* what) {
        if (l.words.size() != n + 1)
            throw SourceError(file, l.number, std::string(l.words[0]) + " takes " + what);
    };

    for (Line l : lines(text)) {
        // Grid rows and legend entries keep their '#' (the wall character).
        const bool legendEntry = inLegend && l.words[0].size() == 1 && l.words.size() >= 2;
        // Inside a grid every word is kept, '#' included.
        if (gridRow < 0 && !legendEntry) l.words = code(l);
        if (legendEntry && l.words.size() > 2 && l.words[2][0] == '#') l.words.resize(2);
        if (l.words.empty()) continue;
        const std::string_view head = l.words[0];
        if (gridRow >= 0) {
            if (head == "end" && l.words.size() == 1) {
                gridRow = -1;
                continue;
            }
            // One character per cell: the legend's objects, '.' for nothing.
            std::string row;
            // Words are joined, so blanks inside a row are ignored: '# . #' becomes the row '#.#'.
            for (std::size_t i = 0; i < l.words.size(); ++i) row += std::string(l.words[i]);
            grid.push_back(row);
            for (std::size_t col = 0; col < row.size(); ++col) {
                const char c = row[col];
                if (c == '.') continue;
                // The legend is read as it stands at this row, so its entries must come before the
                // grid rows that use them.
                const auto it = legend.find(c);
                if (it == legend.end()) {
                    throw SourceError(file, l.number,
                                      std::string("character '") + c + "' is not in the legend");
                }
                Pending p;
                p.placed.object = it->second;
                // Cells are 16 pixels: column 3 of grid row 2 places the object at (48, 32).
                p.placed.x = 16.0 * static_cast<double>(col);
                p.placed.y = 16.0 * gridRow;
                p.line = l.number;
                gridInstances.push_back(p);
            }
            ++gridRow;
            continue;
        }
        if (inLegend) {
            // A line that is not a one-character key with exactly one object ends the legend and
            // is handled as an ordinary line below.
            if (head.size() == 1 && l.words.size() == 2) {
                legend[head[0]] = lookup(names.objects, "object", l.words[1], file, l.number);
                continue;
            }
            inLegend = false;
        }
        if (head == "room") {
            need(l, 1, "a name");
            room.name = l.words[1];
        } else if (head == "index") {
            need(l, 1, "a number");
            room.index = whole(file, l.number, l.words[1]);
            sawIndex = true;
        } else if (head == "placeholder") {
            src.placeholder = true;
        } else if (head == "size") {
            need(l, 2, "a width and a height");
            room.width = whole(file, l.number, l.words[1]);
            room.height = whole(file, l.number, l.words[2]);
            if (room.width <= 0 || room.height <= 0)
                throw SourceError(file, l.number, "a room needs a size");
        } else if (head == "view") {
            need(l, 4, "x, y, width and height");
            runner::ViewDef& v = room.views[0];
            v.cameraX = number(file, l.number, l.words[1]);
            v.cameraY = number(file, l.number, l.words[2]);
            // The port always takes the camera's width and height.
            v.cameraW = v.portW = number(file, l.number, l.words[3]);
            v.cameraH = v.portH = number(file, l.number, l.words[4]);
        } else if (head == "layer") {
            if (l.words.size() < 3)
                throw SourceError(file, l.number, "layer takes a name and a kind");
            runner::LayerDef layer;
            layer.name = l.words[1];
            const std::string_view kind = l.words[2];
            if (kind == "instances")
                layer.kind = runner::LayerKind::Instances;
            else if (kind == "tiles")
                layer.kind = runner::LayerKind::Tiles;
            else if (kind == "background")
                layer.kind = runner::LayerKind::Background;
            else
                throw SourceError(file, l.number, "unknown layer kind '" + std::string(kind) + "'");
            // autotile=C is keyed by the index this layer will get once pushed; a value longer
            // than one character falls through the other settings and is reported as unknown.
            for (std::size_t i = 3; i < l.words.size(); ++i) {
                std::string_view v;
                const std::string_view w = l.words[i];
                if (option(w, "depth", v))
                    layer.depth = number(file, l.number, v);
                else if (option(w, "autotile", v) && v.size() == 1)
                    autotiled[room.layers.size()] = v[0];
                else if (option(w, "tileset", v))
                    layer.tilemap.tileset = lookup(names.tilesets, "tileset", v, file, l.number);
                else if (option(w, "sprite", v))
                    layer.background.sprite = lookup(names.sprites, "sprite", v, file, l.number);
                else if (option(w, "colour", v))
                    layer.background.blend = number(file, l.number, v);
                else if (option(w, "alpha", v))
                    layer.background.alpha = number(file, l.number, v);
                else if (option(w, "xscale", v))
                    layer.background.xscale = number(file, l.number, v);
                else if (option(w, "yscale", v))
                    layer.background.yscale = number(file, l.number, v);
                else if (option(w, "image", v))
                    layer.background.index = number(file, l.number, v);
                else if (option(w, "x", v))
                    layer.x = number(file, l.number, v);
                else if (option(w, "y", v))
                    layer.y = number(file, l.number, v);
                else if (option(w, "hspeed", v))
                    layer.hspeed = number(file, l.number, v);
                else if (option(w, "vspeed", v))
                    layer.vspeed = number(file, l.number, v);
                else if (w == "htiled")
                    layer.background.htiled = true;
                else if (w == "vtiled")
                    layer.background.vtiled = true;
                else if (w == "stretch")
                    layer.background.stretch = true;
                else if (w == "hidden")
                    layer.visible = false;
                else
                    throw SourceError(file, l.number,
                                      "unknown layer setting '" + std::string(w) + "'");
            }
            // Duplicate names are checked only after all of the layer's settings have been read.
            for (const runner::LayerDef& other : room.layers) {
                if (other.name == layer.name)
                    throw SourceError(file, l.number, "layer " + layer.name + " is named twice");
            }
            room.layers.push_back(std::move(layer));
        } else if (head == "legend") {
            need(l, 0, "nothing");
            inLegend = true;
        } else if (head == "grid") {
            need(l, 0, "nothing");
            // gridRow counts rows from 0 and stays at 0 or above until the lone 'end' line.
            gridRow = 0;
        } else if (head == "instance") {
            if (l.words.size() < 4)
                throw SourceError(file, l.number, "instance takes an object, x and y");
            Pending p;
            p.line = l.number;
            p.placed.object = lookup(names.objects, "object", l.words[1], file, l.number);
            p.placed.x = number(file, l.number, l.words[2]);
            p.placed.y = number(file, l.number, l.words[3]);
            for (std::size_t i = 4; i < l.words.size(); ++i) {
                std::string_view v;
                const std::string_view w = l.words[i];
                if (option(w, "xscale", v))
                    p.placed.xscale = number(file, l.number, v);
                else if (option(w, "yscale", v))
                    p.placed.yscale = number(file, l.number, v);
                else if (option(w, "angle", v))
                    p.placed.angle = number(file, l.number, v);
                else if (option(w, "image", v))
                    p.placed.imageIndex = number(file, l.number, v);
                else if (option(w, "speed", v))
                    p.placed.imageSpeed = number(file, l.number, v);
                else if (option(w, "layer", v))
                    p.layer = v;
                else if (option(w, "code", v)) {
                    // A number names this room's own code; <room>_<n> that of another room.
                    const bool own = !v.empty() && v.find_first_not_of("0123456789") == v.npos;
                    // In room rm_a, code=3 looks up 'gml_RoomCC_rm_a_3_Create' and code=rm_b_2
                    // looks up 'gml_RoomCC_rm_b_2_Create'; the numeric form uses room.name as read
                    // so far, so the 'room' line must come first.
                    const std::string entry =
                        own ? room.name + "_" + std::string(v) : std::string(v);
                    const std::string name = "gml_RoomCC_" + entry + "_Create";
                    p.placed.creationCode = codeIndex(codeNames, name);
                    if (p.placed.creationCode == runner::kNoCode) {
                        throw SourceError(file, l.number, "the game has no creation code " + name);
                    }
                } else {
                    throw SourceError(file, l.number,
                                      "unknown instance setting '" + std::string(w) + "'");
                }
            }
            listed.push_back(std::move(p));
        } else {
            throw SourceError(file, l.number, "unknown line '" + std::string(head) + "'");
        }
    }
    if (gridRow >= 0) throw SourceError(file, 0, "a grid without its closing 'end'");
    if (room.name.empty() || !sawIndex)
        throw SourceError(file, 1, "a room needs a name and an index");
    // A room with no declared layers gets one layer named 'Instances' with LayerDef's other
    // defaults.
    if (room.layers.empty()) {
        runner::LayerDef instances;
        instances.name = "Instances";
        room.layers.push_back(instances);
    }
    // Grid instances come first, then 'instance' lines, each group in source order; an instance
    // without layer= keeps PlacedInstance's default layer.
    for (std::vector<Pending>* list : {&gridInstances, &listed}) {
        for (Pending& p : *list) {
            if (!p.layer.empty()) p.placed.layer = layerIndex(p.layer, p.line);
            room.instances.push_back(p.placed);
        }
    }
    // Runs after every line is read, so each autotiled layer sees the whole grid; with no grid its
    // tilemap is 0 by 0.
    for (const auto& [tileLayer, c] : autotiled) autotile(room.layers[tileLayer].tilemap, grid, c);
    // Left as runner::kNoCode when the game has no such code.
    room.creationCode = codeIndex(codeNames, "gml_Room_" + room.name + "_Create");
    return src;
}

}  // namespace content
