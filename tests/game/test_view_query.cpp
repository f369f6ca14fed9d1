// The view query and the tile count on the real game's rooms.
#include <gtest/gtest.h>

#include <vector>

#include "core/prelude.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;

double viewGet(GameRun& run, double what, double view = 0) {
    CInstance* self = run.first(binding::oControl);
    return game::call(gml_Script___view_get, self, self, {what, view}).num();
}

TEST(ViewQuery, CodesOfView0) {
    GameRun run;
    run.frames(1);
    gml::camera_set_view_pos(0, 37, -11);
    gml::camera_set_view_size(0, 390, 180);
    gml::set_view_wport(0, 1280);
    gml::set_view_hport(0, 720);
    struct Case {
        double what;
        double expected;
    };
    const Case cases[] = {
        {0, 37},
        {1, -11},
        {2, 390},
        {3, 180},  // the camera's rectangle
        {13, 1280},
        {14, 720},  // the port, not the view
        {10, 1},
        {15, 0},  // enabled; the view's camera
        {1.00000000001, -11},
        {2.9999999999999, 180},
        {17, -1},
        {-1, -1},
        {2.5, -1},
        {0.5, -1},
        {1e9, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewGet(run, c.what), c.expected) << "code " << c.what;
    }
}

// The script exists for the script table only: it returns 0 and leaves every view as it was.
TEST(ViewQuery, InitViewDoesNothing) {
    GameRun run;
    run.frames(1);
    gml::camera_set_view_pos(0, 37, -11);
    gml::camera_set_view_size(0, 390, 180);
    gml::set_view_wport(0, 1280);
    std::vector<runner::ViewDef> before;
    for (int v = 0; v < runner::kViewCount; ++v) before.push_back(run.runtime().view(v));
    CInstance* self = run.first(binding::oControl);
    EXPECT_EQ(game::call(gml_Script___init_view, self, self).num(), 0);
    for (int v = 0; v < runner::kViewCount; ++v)
        EXPECT_EQ(run.runtime().view(v), before[v]) << "view " << v;
}

// Only single tiles count, on every layer; tile maps do not.
TEST(TileCount, SingleTilesOnAllLayers) {
    GameRun run;
    CInstance* self = run.first(binding::oControl);
    runner::LayerSet& layers = run.runtime().layers();
    const int a = run.runtime().createLayer(10, "a");
    const int b = run.runtime().createLayer(20, "b");
    layers.addElement(*layers.find(a), runner::LayerElement::of(runner::TilemapDef{}));
    EXPECT_EQ(game::call(gml_Script_tile_get_count, self, self).num(), 0);

    runner::LayerElement tile;
    tile.type = runner::ElementType::Tile;
    layers.addElement(*layers.find(a), tile);
    layers.addElement(*layers.find(a), tile);
    layers.addElement(*layers.find(b), tile);
    EXPECT_EQ(game::call(gml_Script_tile_get_count, self, self).num(), 3);
}

}  // namespace
