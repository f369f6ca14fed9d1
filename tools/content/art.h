// Sprites and tilesets as palette-indexed character grids (the .spr and .tset sources).
//
// A source is a header followed by one block per frame (or tile). A block is either a grid of
// palette characters, exactly the sprite's size, or a frame made from another frame by a short
// list of transforms, so that rotations and recoloured variants are never copied by hand.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content/image.h"
#include "tools/content/palette.h"

namespace content {

enum class ArtKind { Sprite, Tileset };

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// One step of a derived frame.
struct Transform {
    enum class Op { FlipX, FlipY, Rot90, Rot180, Rot270, Shift, Recolour };
    Op op = Op::FlipX;
    int dx = 0, dy = 0;    // Shift
    std::string from, to;  // Recolour: from[i] becomes to[i]
};

struct FrameSource {
    int line = 0;                   // line of the block header, for messages
    std::vector<std::string> grid;  // rows of a drawn frame; empty for a derived one
    std::string fromArt;            // derived: source art (empty = this one)
    int fromFrame = 0;
    std::vector<Transform> transforms;
};

struct ArtSource {
    ArtKind kind = ArtKind::Sprite;
    std::string file;
    std::string name;
    int number = -1;
    int width = 0, height = 0;
    int originX = 0, originY = 0;
    double speed = 1;  // frames per game frame at image_speed 1
    std::optional<Rect> mask;
    std::vector<FrameSource> frames;
};

// A sprite or tileset ready for packing: every frame (tile) as an RGBA image.
struct Art {
    ArtKind kind = ArtKind::Sprite;
    std::string name;
    int number = -1;
    int width = 0, height = 0;
    int originX = 0, originY = 0;
    double speed = 1;
    Rect mask;  // the whole image unless the source names one
    std::vector<Image> frames;
};

ArtSource parseArt(std::string_view text, const std::string& file);

// Resolves derived frames across the whole set (a frame may name another source) and paints
// the grids with the palette. Names and numbers must be unique per kind.
std::vector<Art> buildArt(const std::vector<ArtSource>& sources, const Palette& palette);

// Every *.spr and *.tset file below `dir`, built; sorted by kind, then number.
std::vector<Art> loadArtDir(const std::filesystem::path& dir, const Palette& palette);

// The tiles of a tileset laid out left to right, `columns` per row, as the packer stores them.
Image tilesetSheet(const Art& tileset, int columns);

}  // namespace content
