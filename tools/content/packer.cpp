/*
 * Builds the whole GameData from a data folder. Art comes first, with sprites and tilesets placed
 * at their numbers and checked against the INDEX files, then fonts. The object table follows, with
 * its events bound to code names, then the rooms with their checks, then the level previews drawn
 * from those rooms back into the preview sprites, and last the sounds. Each kind records its names
 * in AssetNames as it loads, and later sources refer to them, so art must load before objects and
 * objects before rooms. toPicture turns every image into a paletted Picture.
 */
#include "tools/content/packer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "binding/code_names.h"
#include "tools/content/art.h"
#include "tools/content/font.h"
#include "tools/content/game_source.h"
#include "tools/content/level_previews.h"
#include "tools/content/palette.h"
#include "tools/synth/sound_library.h"
#include "tools/synth/vorbis_encode.h"

namespace content {

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    // Read in binary so the text reaches the parsers byte for byte; a file that cannot be opened
    // throws.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Files of one kind under a folder, in name order so the same sources give the same bytes.
std::vector<fs::path> sourcesIn(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    // A missing folder gives no files rather than an error. The search is recursive, and files are
    // sorted by full path.
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// An RGBA image as the data file keeps pictures: a palette of its colours and an index a pixel.
runner::Picture toPicture(const Image& image, const std::string& what) {
    // The palette is built in first-seen order, scanning rows top to bottom. A 257th distinct
    // colour throws, since indices are single bytes.
    runner::Picture p;
    p.width = image.width();
    p.height = image.height();
    std::map<std::uint32_t, std::uint8_t> indexOf;
    p.indices.reserve(static_cast<std::size_t>(p.width * p.height));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const Rgba c = image.at(x, y);
            // Every fully transparent pixel is the same colour.
            const std::uint32_t rgba = c.a == 0
                                           ? 0u
                                           : (std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 |
                                              std::uint32_t{c.b} << 8 | c.a);
            auto it = indexOf.find(rgba);
            if (it == indexOf.end()) {
                if (p.palette.size() == 256)
                    throw std::runtime_error(what + " has more than 256 colours");
                it = indexOf.emplace(rgba, static_cast<std::uint8_t>(p.palette.size())).first;
                p.palette.push_back(rgba);
            }
            p.indices.push_back(it->second);
        }
    }
    return p;
}

runner::SpriteAsset toSprite(const Art& art) {
    runner::SpriteAsset s;
    s.info.name = art.name;
    s.info.width = art.width;
    s.info.height = art.height;
    s.info.originX = art.originX;
    s.info.originY = art.originY;
    s.info.speed = art.speed;
    s.info.frames = static_cast<int>(art.frames.size());
    // The mask is stored as x, y, width and height and converted to edges: x 2, w 4 gives left 2,
    // right 6.
    s.info.maskLeft = art.mask.x;
    s.info.maskTop = art.mask.y;
    s.info.maskRight = art.mask.x + art.mask.w;
    s.info.maskBottom = art.mask.y + art.mask.h;
    for (const Image& frame : art.frames)
        s.frames.push_back(toPicture(frame, "sprite " + art.name));
    return s;
}

// A slot no sprite takes: one transparent pixel, and no name to be found by.
runner::SpriteAsset emptySprite() {
    runner::SpriteAsset s;
    // The mask spans the single pixel, 0 to 1 on each axis.
    s.info.width = s.info.height = 1;
    s.info.maskRight = s.info.maskBottom = 1;
    s.frames.push_back(toPicture(Image(1, 1), "an empty sprite slot"));
    return s;
}

// The glyphs side by side in one row of the atlas.
runner::FontAsset toFont(const Font& font) {
    // The atlas is as wide as all glyphs together and as tall as the tallest, at least 1 by 1 so
    // an empty font still makes an image. Each glyph record keeps its x in the atlas.
    runner::FontAsset f;
    f.name = font.name;
    f.lineHeight = font.height;
    int width = 0, height = 1;
    for (const auto& [code, glyph] : font.glyphs) {
        width += glyph.image.width();
        height = std::max(height, glyph.image.height());
    }
    Image atlas(std::max(width, 1), height);
    int x = 0;
    for (const auto& [code, glyph] : font.glyphs) {
        atlas.blit(glyph.image, x, 0);
        f.glyphs.push_back({static_cast<std::uint32_t>(code), x, 0, glyph.image.width(),
                            glyph.image.height(), glyph.xoffset, glyph.yoffset, glyph.advance});
        x += glyph.image.width();
    }
    f.atlas = toPicture(atlas, "font " + font.name);
    return f;
}

constexpr int kTilesetColumns = 8;

// Sounds longer than this (the music) are stored compressed and decoded while they play.
constexpr double kCompressedFromSeconds = 2.0;

// The numbers the game's code names are marked "fixed" in an index; each must be taken by the
// asset of that name, or the game would draw or play the wrong thing.
void checkFixedNumbers(const fs::path& index,
                       const std::map<std::string, int, std::less<>>& taken) {
    // A missing index file opens as a failed stream, so nothing is read and nothing is checked.
    // Lines with fewer than two words, or whose number starts with '#', are skipped.
    std::ifstream in(index);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string number, name, word;
        if (!(words >> number >> name) || number[0] == '#') continue;
        bool fixed = false;
        while (words >> word) fixed |= word == "fixed";
        if (!fixed) continue;
        const auto it = taken.find(name);
        // The number is compared as text with std::to_string of the taken number, so it must be
        // written as plain decimal with no leading zeros.
        if (it == taken.end() || std::to_string(it->second) != number) {
            throw SourceError(index.string(), lineNo,
                              "fixed number " + number + " must be " + name + ", which is missing");
        }
    }
}

bool descendsFrom(const std::vector<runner::ObjectDef>& objects, int object, int ancestor) {
    // Walks the parent chain, counting an object as its own descendant. The step limit of
    // objects.size() + 1 stops a cycle of parents from looping forever.
    for (std::size_t steps = 0; object != runner::kNoObject && steps <= objects.size(); ++steps) {
        if (object == ancestor) return true;
        object = objects[static_cast<std::size_t>(object)].parent;
    }
    return false;
}

// A switch gate follows the switches of its sprite's colour; a gate with none of the colour
// sprites would stand closed for good, so no room may place one.
void checkSwitchGates(const fs::path& file, const runner::RoomDef& room,
                      const std::vector<runner::ObjectDef>& objects, const AssetNames& names) {
    const auto gates = names.objects.find("oSwitch_block_parent");
    // With no gate parent object there is nothing to check. Colour sprites that are absent are
    // left out of the accepted list.
    if (gates == names.objects.end()) return;
    std::vector<int> colours;
    for (const char* sprite : {"sSwitch_block1", "sSwitch_block2", "sSwitch_block3"}) {
        const auto it = names.sprites.find(sprite);
        if (it != names.sprites.end()) colours.push_back(it->second);
    }
    for (const runner::PlacedInstance& p : room.instances) {
        if (!descendsFrom(objects, p.object, gates->second)) continue;
        const runner::ObjectDef& o = objects[static_cast<std::size_t>(p.object)];
        if (std::find(colours.begin(), colours.end(), o.sprite) == colours.end()) {
            std::ostringstream why;
            why << file.string() << ": the switch gate " << o.name << " at (" << p.x << ", " << p.y
                << ") has none of the colour sprites sSwitch_block1-3";
            throw std::runtime_error(why.str());
        }
    }
}

}  // namespace

runner::GameData packGame(const std::string& dataDir, PackReport* report,
                          const PackOptions& options) {
    const fs::path root(dataDir);
    runner::GameData game;
    // Code names come from the binding table; every code from kFirstGlobalScript up to kCodeCount
    // is a global script.
    game.codeNames.assign(binding::kCodeNames.begin(), binding::kCodeNames.end());
    for (int code = binding::kFirstGlobalScript; code < binding::kCodeCount; ++code) {
        game.globalScripts.push_back(code);
    }

    AssetNames names;
    // Art: sprites and tilesets by their numbers, gaps left as empty slots.
    const Palette palette = loadPalette(root / "palette");
    const std::vector<Art> arts = loadArtDir(root, palette);
    for (const Art& art : arts) {
        const auto number = static_cast<std::size_t>(art.number);
        if (art.kind == ArtKind::Sprite) {
            while (game.sprites.size() <= number) game.sprites.push_back(emptySprite());
            game.sprites[number] = toSprite(art);
            names.sprites[art.name] = art.number;
        } else {
            // Tileset gaps are default-constructed rather than given empty sprites.
            if (game.tilesets.size() <= number) game.tilesets.resize(number + 1);
            // Tile 0 of a tile layer is no tile: the source's tiles follow an empty one.
            Art tiles = art;
            // With the blank tile in front, source tile k becomes tile k + 1, and a source of 10
            // tiles gives a tileCount of 11.
            tiles.frames.insert(tiles.frames.begin(), Image(art.width, art.height));
            runner::TilesetAsset& t = game.tilesets[number];
            t.name = art.name;
            t.tileWidth = art.width;
            t.tileHeight = art.height;
            t.tileCount = static_cast<int>(tiles.frames.size());
            t.image = toPicture(tilesetSheet(tiles, kTilesetColumns), "tileset " + art.name);
            names.tilesets[art.name] = art.number;
        }
    }
    // The checks run after all art is loaded, since a fixed number may be taken by any file.
    checkFixedNumbers(root / "sprites" / "INDEX", names.sprites);
    checkFixedNumbers(root / "tilesets" / "INDEX", names.tilesets);
    for (const fs::path& file : sourcesIn(root / "fonts", ".font")) {
        const Font font = loadFont(file);
        const auto number = static_cast<std::size_t>(font.number);
        if (game.fonts.size() <= number) game.fonts.resize(number + 1);
        game.fonts[number] = toFont(font);
    }

    const fs::path objectsFile = root / "objects.txt";
    ObjectTable objects = parseObjects(readText(objectsFile), objectsFile.string(), names);
    bindEvents(objects, game.codeNames);
    // Rooms find objects by name through names.objects, so it is filled before any room is parsed.
    for (const runner::ObjectDef& o : objects.objects) names.objects[o.name] = o.index;
    game.objects = std::move(objects.objects);
    game.wallObject = objects.wallObject;

    PackReport local;
    // The report is optional; without one, the counts go to a local that is discarded.
    PackReport& rep = report ? *report : local;
    for (const fs::path& file : sourcesIn(root / "rooms", ".room")) {
        RoomSource src = parseRoom(readText(file), file.string(), names, game.codeNames);
        checkSwitchGates(file, src.room, game.objects, names);
        const int index = src.room.index;
        // The range is checked before resizing, so a bad index cannot grow the room table without
        // bound.
        if (index < 0 || index > 10000)
            throw SourceError(file.string(), 1, "room index out of range");
        // Slots opened below the new index are marked as not existing but keep their own index, so
        // gaps stay holes that roomOrder skips.
        if (static_cast<int>(game.rooms.size()) <= index) {
            const auto old = static_cast<int>(game.rooms.size());
            game.rooms.resize(static_cast<std::size_t>(index) + 1);
            for (int i = old; i <= index; ++i) {
                game.rooms[static_cast<std::size_t>(i)].index = i;
                game.rooms[static_cast<std::size_t>(i)].exists = false;
            }
        }
        runner::RoomDef& slot = game.rooms[static_cast<std::size_t>(index)];
        if (slot.exists)
            throw SourceError(file.string(), 1,
                              "room index " + std::to_string(index) + " is taken twice");
        slot = std::move(src.room);
        if (src.placeholder) {
            ++rep.placeholderLevels;
            rep.placeholderNames.push_back(slot.name);
        }
        ++rep.rooms;
    }
    for (const runner::RoomDef& r : game.rooms) {
        // Rooms play in ascending index order.
        if (r.exists) game.roomOrder.push_back(r.index);
    }
    // Previews run only after every room is placed. Each writes its image over frame p.frame of
    // its sheet sprite; drawLevelPreviews has already made sure the sheet exists and has enough
    // frames.
    for (const LevelPreview& p :
         drawLevelPreviews(game.rooms, game.objects, game.wallObject, arts, palette)) {
        game.sprites[static_cast<std::size_t>(names.sprites.at(p.sprite))]
            .frames[static_cast<std::size_t>(p.frame)] = toPicture(p.image, "sprite " + p.sprite);
    }

    // Sounds by their fixed numbers; a number without a sound stays an empty slot.
    std::vector<RenderedSound> sounds;
    // With renderSounds off, no sound slots are made.
    if (options.renderSounds) sounds = renderAllSounds(root);
    for (RenderedSound& sound : sounds) {
        const auto index = static_cast<std::size_t>(sound.index);
        if (game.sounds.size() <= index) game.sounds.resize(index + 1);
        runner::SoundAsset& slot = game.sounds[index];
        slot.name = sound.name;
        // The rate is fixed at 44100 for every sound.
        slot.rate = 44100;
        slot.channels = sound.pcm.channels;
        // Sounds over two seconds are Vorbis-encoded, with the encoder's lead and frame count
        // kept; shorter ones keep their raw samples, moved out of the rendered sound.
        if (sound.pcm.seconds() > kCompressedFromSeconds) {
            EncodedSound encoded = encodeVorbis(sound.pcm, sound.wrapped);
            slot.vorbis = runner::SharedBytes::copyOf(std::move(encoded.ogg));
            slot.lead = encoded.lead;
            slot.frames = encoded.frames;
        } else {
            slot.samples = std::move(sound.pcm.samples);
        }
    }
    for (const runner::RoomDef& r : game.rooms) {
        for (const runner::RoomDef& other : game.rooms) {
            // Compares every pair of existing rooms once, the lower index first, and throws on the
            // first shared name.
            if (r.exists && other.exists && r.index < other.index && r.name == other.name) {
                throw std::runtime_error("rooms " + std::to_string(r.index) + " and " +
                                         std::to_string(other.index) + " are both named " + r.name);
            }
        }
    }
    return game;
}

}  // namespace content
