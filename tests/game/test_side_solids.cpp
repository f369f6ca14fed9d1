// Side solids: the invisible walls outside the view that a charged crate keeps on its row and
// column.
#include <gtest/gtest.h>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::vk_right;
using testkit::alive;
using testkit::LevelRoom;
using testkit::v;

// Four invisible walls outside the view on the crate's row and column, 48 px beyond each edge,
// from the view as it was when the crate was made; they follow the crate and outlive it.
TEST(SideSolids, PlacedFollowAndOutlive) {
    LevelRoom room;
    room.floor();
    room.spawn(64, 144);
    const double camera = gml::view_camera(0);
    gml::camera_set_view_pos(camera, 16, 0);  // scrolled when the crate is made
    CInstance* crate = room.place(oCrate_pos, 80, 144);
    gml::camera_set_view_pos(camera, 0, 0);
    const int slots[] = {var::solid_side1, var::solid_side2, var::solid_side3, var::solid_side4};
    auto wall = [&](int n) { return room.run.runtime().resolve(int(v(crate, slots[n]))); };
    const double expect[4][2] = {{16 - 64, 144}, {16 + 320 + 48, 144}, {80, -64}, {80, 228}};
    for (int n = 0; n < 4; ++n) {
        ASSERT_NE(wall(n), nullptr);
        EXPECT_EQ(wall(n)->object_index, oSolid);
        EXPECT_FALSE(wall(n)->visible);
        EXPECT_EQ(wall(n)->x, expect[n][0]);
        EXPECT_EQ(wall(n)->y, expect[n][1]);
    }
    room.hold(vk_right, true);
    room.frames(3);  // pushed: 6 px along
    room.hold(vk_right, false);
    EXPECT_EQ(wall(2)->x, 86);
    EXPECT_EQ(wall(3)->x, 86);
    EXPECT_EQ(wall(0)->x, 16 - 64);  // the view is not read again
    const int ids[] = {wall(0)->id, wall(1)->id, wall(2)->id, wall(3)->id};
    const int id = crate->id;
    crate->y = 200;  // out of the view: gone in its next step
    room.frames(1);
    EXPECT_FALSE(alive(room, id));
    for (int side : ids) EXPECT_TRUE(alive(room, side));
}

}  // namespace
