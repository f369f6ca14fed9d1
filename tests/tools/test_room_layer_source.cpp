// The settings of a room's layer lines, as the packer reads them.
#include <gtest/gtest.h>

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

}  // namespace
