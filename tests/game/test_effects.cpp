// One-shot effects, the easing curve and the overlay.
#include <gtest/gtest.h>

#include "core/prelude.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
namespace g = binding;

// Counts every layer whose name matches instead of looking one up, so a second "effects" layer
// would show as a count of 2 rather than being hidden behind the first match.
int layersNamed(runner::Runtime& rt, std::string_view name) {
    int n = 0;
    for (const auto& layer : rt.layers().all()) n += layer.name == name ? 1 : 0;
    return n;
}

// Runs the effect script with self as both self and other and the five arguments in this order,
// then returns the eff variable the script leaves on self; the tests use that number as the new
// effect instance's id.
double effect(CInstance* self, double x, double y, double sprite, double speed, double colour) {
    game::call(gml_Script_scrEffect, self, self, {x, y, sprite, speed, colour});
    return self->get(var::eff).num();
}

// The effects layer is made by the first effect and reused by the second, so there is exactly one,
// at depth -1000, and each effect instance takes that depth; after a room change the layer is gone
// and the next effect makes it again.
TEST(Effects, OneEffectsLayerPerRoom) {
    GameRun run;
    runner::Runtime& rt = run.runtime();
    CInstance* self = run.first(g::oControl);
    EXPECT_EQ(layersNamed(rt, "effects"), 0);
    const double first = effect(self, 10, 10, g::sPuff1, 1, 255);
    const double second = effect(self, 20, 20, g::sSparkle, 1, 255);
    EXPECT_NE(first, second);
    EXPECT_EQ(self->get(var::eff).num(), second);
    EXPECT_EQ(layersNamed(rt, "effects"), 1);
    EXPECT_EQ(rt.layerByName("effects")->depth, -1000);
    EXPECT_EQ(rt.resolve(static_cast<int>(second))->depth(), -1000);

    // The room change completes only after settleRoomChange, which is why the layer count is
    // checked after both calls.
    rt.gotoRoom(4);
    rt.settleRoomChange();
    EXPECT_EQ(layersNamed(rt, "effects"), 0);
    effect(self, 10, 10, g::sPuff1, 1, 255);
    EXPECT_EQ(layersNamed(rt, "effects"), 1);
}

// A puff plays each of its frames once, tinted and opaque, and is gone after its last; one made
// with speed 0 stays.
TEST(Effects, PlaysThroughOnceAndGoes) {
    GameRun run;
    runner::Runtime& rt = run.runtime();
    CInstance* self = run.first(g::oControl);
    const double red = runner::make_color_rgb(255, 0, 0);
    const int puff = static_cast<int>(effect(self, 40, 50, g::sPuff1, 1, red));
    CInstance* fx = rt.resolve(puff);
    EXPECT_EQ(fx->sprite_index, g::sPuff1);
    // The alpha set here is expected to be ignored, since every draw call below is at alpha 1,
    // while the x scale of 0.7 is expected to carry through to the drawing.
    fx->image_alpha = 0.5;
    fx->image_xscale = 0.7;
    const int still = static_cast<int>(effect(self, 0, 0, g::sFlash, 0, red));
    rt.resolve(still)->setDepth(-150);

    auto& recorder = run.session().gfx().recorder();
    recorder.setEnabled(true);
    std::vector<double> frames;
    int lived = 0;
    // The cap of 1000 frames ends the loop if the puff never destroys itself, so the test fails
    // instead of hanging.
    while (rt.exists(puff) && lived < 1000) {
        // Cleared each frame so the recorder holds only that frame's calls.
        recorder.clear();
        run.frames(1);
        ++lived;
        for (const runner::DrawCall& c : recorder.calls()) {
            if (c.sprite != g::sPuff1) continue;
            frames.push_back(c.frame);
            EXPECT_EQ(c.colour, red);
            EXPECT_EQ(c.alpha, 1);
            EXPECT_EQ(c.xscale, 0.7);
            EXPECT_EQ(c.x, 40);
        }
    }
    const double count = gml::sprite_get_number(g::sPuff1);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames.back(), count - 1);  // the last frame is shown, then the effect is gone
    // Frames only need to be non-decreasing, which allows one frame to be drawn on more than one
    // step.
    for (std::size_t k = 1; k < frames.size(); ++k) EXPECT_LE(frames[k - 1], frames[k]);
    EXPECT_TRUE(rt.exists(still));
    EXPECT_EQ(rt.resolve(still)->depth(), -150);
}

TEST(Effects, EaseCurve) {
    struct Case {
        double t, b, c, d, expected;
    };
    // Each row is t, b, c, d and the result; the values follow u = 2t/d, giving b + c/2·u³ when u
    // < 1, else b + c/2·((u−2)³ + 2). For example, t=1, d=2 gives u=1, so 3 + 5·(−1+2) = 8. Inputs
    // outside [0, d] are not clamped: t=−1 gives −4 and t=2 with d=1 gives 5.
    const Case cases[] = {{0, 3, 10, 2, 3},        {1, 3, 10, 2, 8},        {2, 3, 10, 2, 13},
                          {0.25, 0, 1, 1, 0.0625}, {0.75, 0, 1, 1, 0.9375}, {-1, 0, 1, 1, -4},
                          {2, 0, 1, 1, 5}};
    for (const Case& c : cases) {
        const double got =
            game::call(gml_Script_easeOutCubic, nullptr, nullptr, {c.t, c.b, c.c, c.d}).num();
        EXPECT_DOUBLE_EQ(got, c.expected) << c.t << " " << c.b << " " << c.c << " " << c.d;
    }
}

TEST(Effects, OverlayDrawsFaintlyAtTheRoomOrigin) {
    GameRun run;
    // The overlay is created at (100, 50), but its sprite is expected once per frame at the room
    // origin, white, at alpha 0.2.
    run.runtime().createInstance(100, 50, g::oOverlay_UI, 0);
    auto& recorder = run.session().gfx().recorder();
    recorder.setEnabled(true);
    run.frames(1);
    int seen = 0;
    for (const runner::DrawCall& c : recorder.calls()) {
        if (c.sprite != g::sOverlay_UI) continue;
        ++seen;
        EXPECT_EQ(c.x, 0);
        EXPECT_EQ(c.y, 0);
        EXPECT_EQ(c.alpha, 0.2);
        EXPECT_EQ(c.colour, runner::c_white);
    }
    EXPECT_EQ(seen, 1);
}

}  // namespace
