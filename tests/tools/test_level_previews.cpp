// The level previews the packer draws from the rooms: which frame each room fills, the walls with
// their open tops lit, the pieces in their sprites' colours, the goal and the player, and nothing
// of what a level hides.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/content/level_previews.h"

namespace {

using content::Image;
using content::Rgba;

constexpr Rgba kDeep{1, 1, 1, 255}, kMid{2, 2, 2, 255}, kLight{3, 3, 3, 255};
constexpr Rgba kRed{4, 0, 0, 255}, kPole{5, 5, 5, 255}, kWhite{6, 6, 6, 255},
    kOutline{7, 0, 0, 255};
constexpr Rgba kBrown{8, 4, 0, 255};

const content::Palette& palette() {
    static const content::Palette p = content::parsePalette(
        "1 010101 blue_deep\n2 020202 blue_mid\n3 030303 blue_light\n4 040000 positive\n"
        "5 050505 light_grey\n6 060606 white\n7 070000 outline\n8 080400 brown\n",
        "test.pal");
    return p;
}

// The preview sheet of world 2 (a blank panel in every frame) and a key: a little brown in a
// lot of outline.
std::vector<content::Art> art() {
    content::Art sheet;
    sheet.name = "sLevel_previews2";
    sheet.number = 48;
    sheet.width = 120;
    sheet.height = 74;
    Image blank(120, 74);
    blank.fill(kDeep);
    sheet.frames.assign(21, blank);
    content::Art key;
    key.name = "sKey";
    key.number = 5;
    key.width = key.height = 16;
    Image c(16, 16);
    c.fill(kOutline);
    c.fillRect(6, 4, 4, 8, kBrown);
    key.frames = {c};
    return {sheet, key};
}

std::vector<runner::ObjectDef> objects() {
    std::vector<runner::ObjectDef> objs;
    for (const char* name : {"oSolid", "oPlr", "oGoal", "oKey", "oSecret"}) {
        runner::ObjectDef o;
        o.index = static_cast<int>(objs.size());
        o.name = name;
        o.sprite = o.name == "oKey" || o.name == "oSecret" ? 5 : runner::kNoSprite;
        o.visible = o.name != "oSolid";
        objs.push_back(o);
    }
    return objs;
}
enum { kSolid, kPlr, kGoal, kKey, kSecret };

runner::PlacedInstance at(int object, double x, double y) {
    runner::PlacedInstance p;
    p.object = object;
    p.x = x;
    p.y = y;
    return p;
}

// A cell of the room at 6 pixels a cell, one pixel below the preview's top edge.
Rgba cell(const Image& img, int col, int row, int dx = 2, int dy = 3) {
    return img.at(col * 6 + dx, 1 + row * 6 + dy);
}

TEST(LevelPreviews, DrawTheRoomsCellsInTheWorldsColours) {
    runner::RoomDef room;
    room.index = 3 + 20 * 2 + 4;  // world 2, level 5
    room.instances = {at(kSolid, 0, 80),   at(kSolid, 16, 80), at(kSolid, 16, 64), at(kKey, 48, 16),
                      at(kSecret, 64, 16), at(kGoal, 80, 16),  at(kPlr, 32, 16)};
    runner::RoomDef menu;
    menu.index = 2;  // not a level: no preview
    const auto previews =
        content::drawLevelPreviews({menu, room}, objects(), kSolid, art(), palette());
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].sprite, "sLevel_previews2");
    EXPECT_EQ(previews[0].frame, 5);
    const Image& img = previews[0].image;

    EXPECT_EQ(cell(img, 0, 5), kMid);
    EXPECT_EQ(cell(img, 0, 5, 2, 0), kLight);  // nothing above: a lit top
    EXPECT_EQ(cell(img, 1, 5, 2, 0), kMid);    // a wall above
    EXPECT_EQ(cell(img, 1, 4, 2, 0), kLight);
    EXPECT_EQ(cell(img, 2, 1), kRed);          // the player
    EXPECT_EQ(cell(img, 3, 1), kBrown);        // the key's own colour, not its outline
    EXPECT_EQ(cell(img, 4, 1), kDeep);         // the secret stays hidden
    EXPECT_EQ(cell(img, 5, 1, 2, 0), kWhite);  // the goal's flag
    EXPECT_EQ(cell(img, 5, 1, 1, 5), kPole);
    EXPECT_EQ(cell(img, 6, 6), kDeep);
    EXPECT_EQ(img.at(0, 0), kOutline);
    EXPECT_EQ(img.at(119, 73), kOutline);
}

TEST(LevelPreviews, MissingArtIsReported) {
    runner::RoomDef room;
    room.index = 3;  // world 0, whose sheet the art lacks
    EXPECT_THROW(content::drawLevelPreviews({room}, objects(), kSolid, art(), palette()),
                 std::runtime_error);
    room.index = 3 + 40;  // world 2, but a colour is missing
    EXPECT_THROW(content::drawLevelPreviews({room}, objects(), kSolid, art(),
                                            content::parsePalette("1 010101 blue_deep\n", "p")),
                 std::runtime_error);
}

}  // namespace
