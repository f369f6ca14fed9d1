// Backgrounds by index over the room's layers: lookup by layer name, the layers made when one is
// missing, the depth scheme, and every property code, on the real game's level room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/prelude.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
using namespace binding;
using namespace gml;

// Runs the game's background setter on the controller, as both self and other. The tests rely on
// its result being the property value read back after the write, or -1 when the property code or
// the size lookup fails.
RValue backgroundSet(GameRun& run, double code, double index, const RValue& value) {
    CInstance* ctl = run.first(oControl);
    return game::call(gml_Script___background_set, ctl, ctl, {code, index, value});
}

// A layer made by the test, with one background element per sprite given.
struct Made {
    double layer;
    std::vector<double> elements;
};
// Elements are created in the order of `sprites`, so `elements[i]` belongs to `sprites[i]`. With
// no sprites the layer has no elements at all, which is how the lookup test builds a layer without
// a background element.
Made makeLayer(const std::string& name, double depth, std::vector<double> sprites = {}) {
    Made m{layer_create(depth, name), {}};
    for (double s : sprites) m.elements.push_back(layer_background_create(m.layer, s));
    return m;
}

std::size_t layerCount(GameRun& run) {
    return run.runtime().layers().all().size();
}

// -1 stands for "no layer by that name"; no depth the tests expect is -1, so the two never clash.
double depthOf(const char* name) {
    const double id = layer_get_id(name);
    return id < 0 ? -1 : layer_get_depth(id);
}

// Removes every layer the game or a test made; the level room keeps its own.
void removeMadeLayers(GameRun& run) {
    // Ids are collected before any layer is destroyed, so `all()` is not changed while it is being
    // walked.
    std::vector<int> made;
    for (const runner::Layer& l : run.runtime().layers().all()) {
        if (l.name != "Instances") made.push_back(l.id);
    }
    for (int id : made) layer_destroy(id);
}

TEST(BackgroundLayers, MissingIndicesGetEmptyInvisibleLayersOnce) {
    GameRun run;  // a level room: one ordinary layer at depth 0
    const std::size_t before = layerCount(run);
    // Index 2 has no layer yet, so the setter creates one and still writes the alpha into its new
    // element.
    EXPECT_EQ(backgroundSet(run, 14, 2, 0.5).num(), 0.5);
    EXPECT_EQ(depthOf("Compatibility_Background_2"), 2147483300);
    const RValue elements = layer_get_all_elements("Compatibility_Background_2");
    ASSERT_EQ(elements.arrayLength(), 1);
    const double element = elements.at(0).num();
    EXPECT_EQ(layer_get_element_type(element), layerelementtype_background);
    EXPECT_FALSE(layer_background_get_visible(element));
    EXPECT_EQ(layer_background_get_sprite(element), -1);
    EXPECT_EQ(layer_background_get_alpha(element), 0.5);
    EXPECT_TRUE(layer_background_get_stretch(element));
    // A new element starts hidden, with no sprite, stretched and white-blended; only the alpha
    // written here differs from that.
    EXPECT_EQ(layer_background_get_blend(element), 16777215);

    EXPECT_EQ(backgroundSet(run, 14, 3, 0.5).num(), 0.5);
    // Each further index sits 100 lower: index 2 at 2147483300, index 3 at 2147483200.
    EXPECT_EQ(depthOf("Compatibility_Background_3"), 2147483200);
    EXPECT_EQ(depthOf("Compatibility_Background_2"), 2147483300);
    for (int frame = 0; frame < 3; ++frame) {  // as the menu calls them, every frame
        EXPECT_EQ(backgroundSet(run, 14, 2, 0.1 * frame).num(), 0.1 * frame);
        backgroundSet(run, 14, 3, 0.1 * frame);
    }
    // Repeated calls on the same two indices find the layers they made, so the count grows by
    // exactly two.
    EXPECT_EQ(layerCount(run), before + 2);
}

TEST(BackgroundLayers, EveryBuildRestacksByTheRoomsOwnLayers) {
    GameRun run;
    makeLayer("far", 2147483000);
    makeLayer("near", -2147482050);
    makeLayer("Compatibility_Background_0", 5);
    makeLayer("Compatibility_Background_1", 7);
    makeLayer("Compatibility_Foreground_2", 9);
    // Only indices 0 to 7 are restacked, so index 9 keeps the depth it was given.
    makeLayer("Compatibility_Background_9", 3);  // beyond 7: left where it is
    makeLayer("Compatibility_Colour", 0);

    // Any build of a missing layer restacks every compatibility layer, not just the one it makes.
    backgroundSet(run, 14, 3, 1);
    // Back bound: the far layer + 1100; front bound: the near layer - 100.
    const double back = 2147484100, front = -2147482150;
    // Worked numbers: the back bound is 2147483000 + 1100 = 2147484100. Background k lies at back
    // - 100 * (k + 1), so index 3 is at back - 400. Foreground 2 lies at front - 200, with front =
    // -2147482050 - 100.
    EXPECT_EQ(depthOf("Compatibility_Colour"), back);
    EXPECT_EQ(depthOf("Compatibility_Background_0"), back - 100);
    EXPECT_EQ(depthOf("Compatibility_Background_1"), back - 200);
    EXPECT_EQ(depthOf("Compatibility_Background_3"), back - 400);
    EXPECT_EQ(depthOf("Compatibility_Foreground_2"), front - 200);
    EXPECT_EQ(depthOf("Compatibility_Background_9"), 3);
    EXPECT_EQ(depthOf("far"), 2147483000);

    // Index -1 is the colour layer, made anew at the back bound.
    CInstance* ctl = run.first(oControl);
    const std::size_t before = layerCount(run);
    // The 14th argument (255) ends up as the blend. The result array holds the element at 0 and
    // its layer at 1.
    const RValue made = game::call(gml_Script___background_set_element, ctl, ctl,
                                   {-1, 1, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 255, 1});
    // The old colour layer is replaced rather than joined by a second one, so the count is
    // unchanged.
    EXPECT_EQ(layerCount(run), before);
    EXPECT_EQ(layer_get_id("Compatibility_Colour"), made.at(1).num());
    EXPECT_EQ(depthOf("Compatibility_Colour"), back);
    EXPECT_EQ(layer_background_get_blend(made.at(0).num()), 255);
}

// Which layer and element a lookup takes, by the names in the room.
TEST(BackgroundLayers, LookupByName) {
    struct Setup {
        const char* name;
        std::vector<double> sprites;
    };
    struct Case {
        const char* what;
        std::vector<Setup> layers;
        double index;
        double result;
        std::size_t created;
        // `layer` and `element` index into `layers` and into that setup's sprites. -1 in both
        // means no element of the setup may change, because the setter made its own layer or found
        // no element.
        int layer, element;  // of the setup, the element given alpha 0.25; -1: none
    };
    const Case cases[] = {
        {"a background with a sprite",
         {{"Compatibility_Background_2", {sBg_blue1}}},
         2,
         0.25,
         0,
         0,
         0},
        {"a foreground", {{"Compatibility_Foreground_2", {-1}}}, 2, 0.25, 0, 0, 0},
        {"a prefix without index", {{"Compatibility_Background_", {-1}}}, 2, 0.25, 1, -1, -1},
        {"not a digit", {{"Compatibility_Background_x", {-1}}}, 2, 0.25, 1, -1, -1},
        {"one character read", {{"Compatibility_Background_12", {-1}}}, 1, 0.25, 0, 0, 0},
        {"never found for 12", {{"Compatibility_Background_12", {-1}}}, 12, 0.25, 1, -1, -1},
        {"no background element", {{"Compatibility_Background_2", {}}}, 2, -1, 0, -1, -1},
        {"the last element", {{"Compatibility_Background_2", {-1, -1}}}, 2, 0.25, 0, 0, 1},
        {"the first layer",
         {{"Compatibility_Background_2", {-1}}, {"Compatibility_Foreground_2", {-1}}},
         2,
         0.25,
         0,
         0,
         0},
    };
    GameRun run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's layers so that its names cannot satisfy this case's lookup.
        removeMadeLayers(run);
        std::vector<Made> made;
        for (const Setup& s : c.layers) made.push_back(makeLayer(s.name, 50, s.sprites));
        const std::size_t before = layerCount(run);
        // `result` is -1 when the matched layer has no background element; in that case no layer
        // is created either.
        EXPECT_EQ(backgroundSet(run, 14, c.index, 0.25).num(), c.result);
        EXPECT_EQ(layerCount(run), before + c.created);
        for (std::size_t l = 0; l < made.size(); ++l) {
            for (std::size_t e = 0; e < made[l].elements.size(); ++e) {
                const bool chosen =
                    static_cast<int>(l) == c.layer && static_cast<int>(e) == c.element;
                // Elements that were not chosen keep the alpha of 1 they were created with, so
                // exactly one element per case shows 0.25.
                EXPECT_EQ(layer_background_get_alpha(made[l].elements[e]), chosen ? 0.25 : 1)
                    << "layer " << l << " element " << e;
            }
        }
    }
}

TEST(BackgroundLayers, EachPropertyReadsBackWhatWasWritten) {
    struct Case {
        double code;
        double value;
        double readBack;
    };
    // Order matters: code 2 gives index 4 a sprite before codes 5 and 6 read its 640 x 240 size.
    const Case cases[] = {
        {0, 1, 1},
        {0, 0, 0},
        {2, sBg_blue1, sBg_blue1},
        {3, 12.5, 12.5},
        {4, -3, -3},
        {7, 0, 0},
        {8, 0, 0},
        {9, 2, 2},
        {10, 0.5, 0.5},
        {11, 1.5, 1.5},
        {12, -2, -2},
        {13, 255, 255},
        {14, 0.25, 0.25},
        {5, 999, 640},
        {6, 999, 240},  // width and height: the sprite's, never written
    };
    GameRun run;
    CInstance* ctl = run.first(oControl);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each write is checked twice: by the setter's own result, and by a separate read through
        // the element handle for index 4.
        EXPECT_EQ(backgroundSet(run, c.code, 4, c.value).num(), c.readBack);
        const RValue handle = game::call(gml_Script___background_get_element, ctl, ctl, {4});
        EXPECT_EQ(
            game::call(gml_Script___background_get_internal, ctl, ctl, {c.code, 4, handle}).num(),
            c.readBack);
    }
    // Code 3 writes the layer's x and code 12 its vertical speed, as the layer functions confirm.
    EXPECT_EQ(layer_get_x("Compatibility_Background_4"), 12.5);
    EXPECT_EQ(layer_get_vspeed("Compatibility_Background_4"), -2);

    // Codes outside the table change nothing and read -1.
    auto snapshot = [&] {
        const RValue handle = game::call(gml_Script___background_get_element, ctl, ctl, {4});
        std::vector<double> all;
        // Reads all 15 valid codes, so any change by an invalid code would show up as a differing
        // vector.
        for (double code = 0; code <= 14; ++code) {
            all.push_back(
                game::call(gml_Script___background_get_internal, ctl, ctl, {code, 4, handle})
                    .num());
        }
        return all;
    };
    const std::vector<double> before = snapshot();
    // Above the range, below it, and a fraction are each rejected.
    for (double code : {15.0, -3.0, 2.5})
        EXPECT_EQ(backgroundSet(run, code, 4, 7).num(), -1) << code;
    EXPECT_EQ(snapshot(), before);

    // Without a sprite there is no size.
    backgroundSet(run, 2, 4, -1);
    EXPECT_EQ(backgroundSet(run, 5, 4, 0).num(), -1);
    EXPECT_EQ(backgroundSet(run, 6, 4, 0).num(), -1);
}

// Code 1 moves a background in front of the room's layers and back, keeping what it had.
TEST(BackgroundLayers, ForegroundFlagRebuildsTheLayer) {
    GameRun run;
    backgroundSet(run, 2, 2, sBg_blue1);
    backgroundSet(run, 14, 2, 0.3);
    backgroundSet(run, 3, 2, 5);
    const double original = layer_get_id("Compatibility_Background_2");

    // Setting the flag it already has keeps the same layer id, so no rebuild happens.
    EXPECT_EQ(backgroundSet(run, 1, 2, 0).num(), 0);  // already a background
    EXPECT_EQ(layer_get_id("Compatibility_Background_2"), original);

    EXPECT_EQ(backgroundSet(run, 1, 2, 1).num(), 1);
    // The background layer is removed and a foreground layer takes its place. The checks that
    // follow show that the sprite, alpha, stretch and x carry over.
    EXPECT_EQ(layer_get_id("Compatibility_Background_2"), -1);
    EXPECT_EQ(depthOf("Compatibility_Foreground_2"), -2147482200);
    const double element = layer_get_all_elements("Compatibility_Foreground_2").at(0).num();
    EXPECT_EQ(layer_background_get_sprite(element), sBg_blue1);
    EXPECT_EQ(layer_background_get_alpha(element), 0.3);
    EXPECT_TRUE(layer_background_get_stretch(element));
    EXPECT_EQ(layer_get_x("Compatibility_Foreground_2"), 5);

    // 0.8 is taken as the flag the layer already has: the result is 1 and nothing is rebuilt.
    EXPECT_EQ(backgroundSet(run, 1, 2, 0.8).num(), 1);  // rounds to the flag it has
    EXPECT_EQ(backgroundSet(run, 1, 2, 0).num(), 0);
    // Back as a background, index 2 returns to its usual depth of 2147483300.
    EXPECT_EQ(depthOf("Compatibility_Background_2"), 2147483300);
    // A value that rounds to 1 without being 1 builds a background once more.
    const double again = layer_get_id("Compatibility_Background_2");
    // 0.7 yields 0 and yet rebuilds: the background layer gets a new id, and no foreground layer
    // is left.
    EXPECT_EQ(backgroundSet(run, 1, 2, 0.7).num(), 0);
    EXPECT_NE(layer_get_id("Compatibility_Background_2"), again);
    EXPECT_EQ(layer_get_id("Compatibility_Foreground_2"), -1);

    CInstance* ctl = run.first(oControl);
    // The initialiser is expected to return 0 once layers for index 2 already exist.
    EXPECT_EQ(game::call(gml_Script___init_background, ctl, ctl).num(), 0);
}

}  // namespace
