// The contents of the data file game.ios, as the packer writes them and the runner reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/datafile/shared_bytes.h"
#include "runner/object.h"
#include "runner/room.h"

namespace runner {

// A palette-indexed picture: index 0 need not be transparent; the palette says (RGBA, with
// red in the top byte: 0xRRGGBBAA).
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> indices;  // width * height

    std::uint32_t rgbaAt(int x, int y) const {
        return palette[indices[static_cast<std::size_t>(y * width + x)]];
    }
    bool operator==(const Picture&) const = default;
};

struct SpriteAsset {
    SpriteInfo info;
    std::vector<Picture> frames;
    bool operator==(const SpriteAsset&) const = default;
};

struct TilesetAsset {
    std::string name;
    int tileWidth = 16, tileHeight = 16;
    int tileCount = 0;
    Picture image;  // the tiles left to right, top to bottom
    bool operator==(const TilesetAsset&) const = default;
};

struct FontGlyph {
    std::uint32_t codepoint = 0;
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas
    int xoffset = 0, yoffset = 0, advance = 0;
    bool operator==(const FontGlyph&) const = default;
};

struct FontAsset {
    std::string name;
    int lineHeight = 10;
    Picture atlas;
    std::vector<FontGlyph> glyphs;
    bool operator==(const FontAsset&) const = default;
};

// A short sound is 16-bit PCM; a long one (music) an Ogg Vorbis stream whose decoded frames
// [lead, lead + frames) are the sound, decoded while it plays.
struct SoundAsset {
    std::string name;
    int rate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved; empty for a compressed sound
    SharedBytes vorbis;
    std::uint32_t lead = 0;
    std::uint32_t frames = 0;  // of a compressed sound

    bool compressed() const { return vorbis.size > 0; }
    bool operator==(const SoundAsset&) const = default;
};

struct GameData {
    std::string name = "tarvolin";
    int gameSpeed = 60;
    std::vector<std::string> codeNames;  // by code index
    std::vector<ObjectDef> objects;      // by object index
    int wallObject = kNoObject;
    std::vector<RoomDef> rooms;  // by room index; rooms not made are marked `exists = false`
    std::vector<int> roomOrder;
    std::vector<int> globalScripts;
    std::vector<SpriteAsset> sprites;  // by sprite index
    std::vector<TilesetAsset> tilesets;
    std::vector<FontAsset> fonts;
    std::vector<SoundAsset> sounds;

    bool operator==(const GameData&) const = default;
};

}  // namespace runner
