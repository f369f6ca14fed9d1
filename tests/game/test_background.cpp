// World backgrounds: the world table, the tile swap, the veil over locked worlds in the menu's
// world select, and the controller creating the background, on the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "core/prelude.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
using namespace binding;
using namespace gml;

constexpr double kMenuRoom = 2;

runner::DrawRecorder& recorder(GameRun& run) {
    return run.session().gfx().recorder();
}

// The draw calls of the next frame.
std::vector<runner::DrawCall> drawnInOneFrame(GameRun& run) {
    recorder(run).setEnabled(true);
    recorder(run).clear();
    run.frames(1);
    recorder(run).setEnabled(false);
    return recorder(run).calls();
}

int veilCopies(const std::vector<runner::DrawCall>& calls) {
    int n = 0;
    for (const runner::DrawCall& c : calls) n += c.sprite == sGrey_veil ? 1 : 0;
    return n;
}

// A tile layer "Tiles_1" showing no tileset, added to the current room.
double addTileLayer(GameRun& run) {
    runner::LayerDef def;
    def.name = "Tiles_1";
    def.kind = runner::LayerKind::Tiles;
    def.depth = 100;
    def.tilemap = {.tileset = -1, .columns = 20, .rows = 12, .tiles = std::vector<int>(240, 1)};
    run.runtime().layers().add(def);
    return layer_tilemap_get_id("Tiles_1");
}

// A new background for the world, made as the controller makes it.
CInstance* freshBackground(GameRun& run, double world) {
    runner::Runtime& rt = run.runtime();
    rt.with(oBackground, nullptr, nullptr,
            [&](CInstance* b, CInstance*) { rt.destroyInstance(b); });
    CInstance* ctl = run.first(oControl);
    ctl->var(var::current_world) = world;
    const double id = game::call(gml_Script_instance_create, ctl, ctl, {0, 0, oBackground}).num();
    return rt.resolve(static_cast<int>(id));
}

TEST(Background, EachWorldsColourLayersAndTileset) {
    struct Look {
        double red, green, blue;
        int layers[4];  // back to front; 123 shows nothing
        double tileset;
    };
    const Look looks[8] = {
        {57, 21, 93, {128, 127, 126, 123}, 1},  {0, 90, 38, {131, 130, 129, 123}, 0},
        {0, 82, 170, {135, 134, 133, 132}, 2},  {134, 36, 0, {139, 137, 138, 123}, 3},
        {173, 0, 110, {140, 142, 141, 123}, 4}, {120, 0, 0, {143, 144, 145, 123}, 5},
        {4, 42, 8, {148, 147, 123, 123}, 6},    {35, 25, 77, {152, 151, 150, 123}, 7},
    };
    GameRun run;
    const double tilemap = addTileLayer(run);
    for (int w = 0; w < 8; ++w) {
        SCOPED_TRACE(w);
        tilemap_tileset(tilemap, -1);
        CInstance* bg = freshBackground(run, w);
        EXPECT_EQ(bg->depth(), 10000000);
        EXPECT_EQ(tilemap_get_tileset(tilemap), looks[w].tileset);

        const std::vector<runner::DrawCall> calls = drawnInOneFrame(run);
        const auto fill = std::find_if(calls.begin(), calls.end(), [](const runner::DrawCall& c) {
            return c.kind == runner::DrawKind::Rectangle;
        });
        ASSERT_NE(fill, calls.end());
        EXPECT_EQ(fill->colour, make_color_rgb(looks[w].red, looks[w].green, looks[w].blue));
        EXPECT_EQ(std::make_tuple(fill->x, fill->y, fill->x2, fill->y2, fill->outline),
                  std::make_tuple(-320.0, -320.0, 1000.0, 1000.0, false));

        // Each layer three times, 640 pixels apart, from its own offset to the left.
        std::vector<runner::DrawCall> layers;
        for (auto c = fill; c != calls.end() && layers.size() < 12; ++c) {
            if (c->kind == runner::DrawKind::SpriteExt) layers.push_back(*c);
        }
        ASSERT_EQ(layers.size(), 12u);
        for (int k = 0; k < 4; ++k) {
            const double offset = bg->get(var::bg_offset).at(k).num();
            for (int copy = 0; copy < 3; ++copy) {
                const runner::DrawCall& c = layers[static_cast<std::size_t>(3 * k + copy)];
                EXPECT_EQ(c.sprite, looks[w].layers[k]);
                EXPECT_EQ(c.x, -offset + 640 * copy);
                EXPECT_EQ(c.y, 0);
                EXPECT_EQ(c.colour, runner::c_white);
                EXPECT_EQ(c.alpha, 1);
            }
        }
        // Worlds past the table look like world 0.
        EXPECT_EQ(bg->get(var::bg_color).at(8).num(), make_color_rgb(57, 21, 93));
        EXPECT_EQ(bg->get(var::bg1).at(99).num(), sBlank);
    }
}

TEST(Background, OffsetsAreWholeAndNewOnEveryEntry) {
    GameRun run;
    runner::Runtime& rt = run.runtime();
    const RValue before = run.first(oBackground)->get(var::bg_offset);
    ASSERT_EQ(before.arrayLength(), 100);
    for (double k = 0; k < 100; ++k) {
        const double v = before.at(k).num();
        EXPECT_TRUE(v >= 32 && v <= 320 && v == std::floor(v)) << v;
    }
    rt.gotoRoom(rt.room());  // a restart
    rt.settleRoomChange();
    EXPECT_EQ(rt.count(oBackground), 1);
    const RValue after = run.first(oBackground)->get(var::bg_offset);
    int same = 0;
    for (double k = 0; k < 4; ++k) same += before.at(k) == after.at(k) ? 1 : 0;
    EXPECT_LT(same, 4);
}

// The controller makes one in every room but the menu, whose own stands in the room.
TEST(Background, ControllerMakesOnePerRoomButTheMenu) {
    GameRun run;
    runner::Runtime& rt = run.runtime();
    EXPECT_EQ(rt.count(oBackground), 1);
    run.frames(2);
    EXPECT_EQ(rt.count(oBackground), 1);
    rt.gotoRoom(kMenuRoom);
    rt.settleRoomChange();
    EXPECT_EQ(rt.count(oBackground), 1);  // the one the menu room places
    run.frames(1);                        // a menu that has no page state yet gets no veil
    EXPECT_EQ(run.first(oBackground)->get(var::grey_draw).num(), 0);
}

// The menu's world-select page as its Draw leaves it: each cell a world, a locked world or a
// page cell.
void showMenu(CInstance* menu, const char* state, double page, double select, double unlocked) {
    RValue kinds = RValue::newArray();
    for (double k = 0; k < 100; ++k) kinds.set(k, "not set");
    for (double cell = 0; cell < 5; ++cell) {
        kinds.set(cell, unlocked <= cell + 3 * page ? "locked" : "world");
    }
    if (page == 0) kinds.set(4, "next_page");
    if (page == 1) kinds.set(0, "prev_page");
    menu->var(var::state) = state;
    menu->var(var::world_page) = page;
    menu->var(var::world_select) = select;
    menu->var(var::button_kind) = kinds;
}

TEST(Background, VeilOverLockedWorldsAndPageCells) {
    struct Case {
        const char* state;
        double page, select, unlocked;
        bool veiled;
    };
    const Case cases[] = {
        {"worlds", 0, 0, 3, false},
        {"worlds", 0, 2, 3, false},  // open worlds
        {"worlds", 0, 3, 3, true},
        {"worlds", 0, 4, 3, true},  // a locked world, next page
        {"worlds", 1, 0, 3, true},
        {"worlds", 1, 1, 3, true},
        {"worlds", 1, 4, 3, true},
        {"worlds", 0, 4, 4, true},
        {"worlds", 1, 0, 4, true},  // page cells while 4 is shut
        {"worlds", 0, 4, 5, false},
        {"worlds", 1, 0, 5, false},
        {"worlds", 1, 1, 5, false},
        {"worlds", 1, 2, 5, true},
        {"worlds", 1, 4, 8, false},
        // Another page, the cursor left on a page cell: 3 opens the next page, 5 the previous.
        {"options", 0, 4, 2, true},
        {"options", 0, 4, 3, false},
        {"levels", 0, 4, 4, false},
        {"credits", 1, 0, 4, true},
        {"options", 1, 0, 5, false},
        {"options", 0, 2, 1, false},
    };
    GameRun run;
    CInstance* menu = run.runtime().createInstance(0, 0, oMenu, 0);
    CInstance* bg = run.first(oBackground);
    EXPECT_EQ(bg->get(var::grey_draw).num(), 0);  // a level room has no menu to veil
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " page " << c.page << " cell " << c.select
                                        << " open " << c.unlocked);
        bg->var(var::grey_draw) = 0;
        run.runtime().global().var(var::worlds_unlocked) = c.unlocked;
        showMenu(menu, c.state, c.page, c.select, c.unlocked);
        EXPECT_EQ(veilCopies(drawnInOneFrame(run)), c.veiled ? 100 : 0);
    }
}

TEST(Background, VeilStaysOneFrameAndHonoursUnlockAllAndTouch) {
    GameRun run;
    runner::Runtime& rt = run.runtime();
    CInstance* menu = rt.createInstance(0, 0, oMenu, 0);
    rt.global().var(var::worlds_unlocked) = 1;
    showMenu(menu, "worlds", 0, 2, 1);

    const std::vector<runner::DrawCall> first = drawnInOneFrame(run);
    ASSERT_EQ(veilCopies(first), 100);
    const auto corner = std::find_if(first.begin(), first.end(), [](const runner::DrawCall& c) {
        return c.sprite == sGrey_veil;
    });
    EXPECT_EQ(corner->x, rt.view(0).cameraX - 64);
    EXPECT_EQ(corner->y, rt.view(0).cameraY - 64);

    menu->var(var::world_select) = 0;  // onto the open world
    EXPECT_EQ(veilCopies(drawnInOneFrame(run)), 100);
    EXPECT_EQ(veilCopies(drawnInOneFrame(run)), 0);

    menu->var(var::world_select) = 2;
    rt.global().var(var::level_unlock_setting) = 1;  // every world open
    EXPECT_EQ(veilCopies(drawnInOneFrame(run)), 0);
    rt.global().var(var::level_unlock_setting) = 0;
    run.first(oControl)->var(var::mobile_test) = 1;  // a touch device
    EXPECT_EQ(veilCopies(drawnInOneFrame(run)), 0);
}

}  // namespace
