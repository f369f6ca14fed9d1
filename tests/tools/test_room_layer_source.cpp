// The settings of a room's layer lines, as the packer reads them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/content/game_source.h"

namespace {

TEST(RoomLayerSource, BackgroundAndScrollSettings) {
    content::AssetNames names;
    names.sprites = {{"sHills", 7}};
    names.tilesets = {{"tsGreen", 1}};
    const char* text =
        "room r\n"
        "index 1\n"
        "layer Tiles_1 tiles depth=100 tileset=tsGreen x=-8 y=4\n"
        "layer Back background depth=1000 sprite=sHills image=2 alpha=0.5 xscale=2 yscale=-1 "
        "colour=255 hspeed=0.25 vspeed=-1 vtiled stretch hidden\n";
    const runner::RoomDef r = content::parseRoom(text, "r.room", names, {}).room;
    ASSERT_EQ(r.layers.size(), 2u);
    const runner::LayerDef& tiles = r.layers[0];
    EXPECT_EQ(tiles.tilemap.tileset, 1);
    EXPECT_EQ(tiles.x, -8);
    EXPECT_EQ(tiles.y, 4);
    const runner::LayerDef& back = r.layers[1];
    const runner::BackgroundDef& b = back.background;
    EXPECT_EQ(b.sprite, 7);
    EXPECT_EQ(b.index, 2);
    EXPECT_EQ(b.alpha, 0.5);
    EXPECT_EQ(b.xscale, 2);
    EXPECT_EQ(b.yscale, -1);
    EXPECT_EQ(b.blend, 255);
    EXPECT_FALSE(b.htiled);
    EXPECT_TRUE(b.vtiled);
    EXPECT_TRUE(b.stretch);
    EXPECT_EQ(back.hspeed, 0.25);
    EXPECT_EQ(back.vspeed, -1);
    EXPECT_FALSE(back.visible);
    EXPECT_THROW(
        content::parseRoom("room r\nindex 1\nlayer L background alpha=half\n", "r", names, {}),
        content::SourceError);
}

// Walls are tiled by their open sides; the insides of big masses mix the plain interior with
// its variants, by position, so the same room always packs the same tiles.
TEST(RoomLayerSource, AutotileLightsOpenSidesAndScattersInteriors) {
    content::AssetNames names;
    names.tilesets = {{"tsGreen", 1}};
    names.objects = {{"oSolid", 3}};
    std::string text =
        "room r\nindex 1\nsize 320 224\nlayer Tiles_1 tiles depth=100 tileset=tsGreen "
        "autotile=#\nlegend\n  # oSolid\ngrid\n";
    const char* grid[] = {"....................", ".##.................", ".##................."};
    for (const char* row : grid) text += std::string(row) + "\n";
    for (int y = 0; y < 11; ++y) text += "####################\n";
    text += "end\n";
    const content::RoomSource a = content::parseRoom(text, "r.room", names, {});
    const runner::TilemapDef& map = a.room.layers.at(0).tilemap;
    ASSERT_EQ(map.columns, 20);
    auto tile = [&](int x, int y) { return map.tiles[static_cast<std::size_t>(y * 20 + x)] - 1; };
    EXPECT_EQ(tile(0, 0), -1);         // no wall, no tile
    EXPECT_EQ(tile(1, 1), 2 | 4);      // the small block: right and below solid
    EXPECT_EQ(tile(2, 2), 1 | 4 | 8);  // open on its right
    EXPECT_EQ(tile(5, 3), 2 | 4 | 8);  // the mass's top, open above
    std::map<int, int> inside;
    for (int y = 4; y < 14; ++y)
        for (int x = 0; x < 20; ++x) ++inside[tile(x, y)];
    EXPECT_EQ(inside.size(), 4u);  // 15 and 20-22, nothing else
    EXPECT_GT(inside[15], 100);    // mostly plain
    for (int v : {20, 21, 22}) EXPECT_GT(inside[v], 8) << v;
    for (int y = 5; y < 14; ++y) {  // no detail beside or under the same detail
        for (int x = 1; x < 20; ++x) {
            if (tile(x, y) < 20) continue;
            EXPECT_NE(tile(x, y), tile(x - 1, y)) << x << "," << y;
            EXPECT_NE(tile(x, y), tile(x, y - 1)) << x << "," << y;
        }
    }
    EXPECT_EQ(content::parseRoom(text, "r.room", names, {}).room.layers.at(0).tilemap.tiles,
              map.tiles);
}

}  // namespace
