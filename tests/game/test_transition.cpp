// The room transition's wipe and the controller's restarts, on the real game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/duties.h"
#include "core/prelude.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
namespace g = binding;

// A level with no intro over it and the camera at rest.
void settleInLevel(GameRun& run) {
    run.enterRoom(run.runtime().room());
    run.frames(1);
}

CInstance* startWipe(GameRun& run, double roomGo) {
    CInstance* ctl = run.first(g::oControl);
    const double id =
        game::call(gml_Script_instance_create, ctl, ctl, {0, 0, g::oTransition}).num();
    CInstance* wipe = run.runtime().resolve(static_cast<int>(id));
    wipe->var(var::room_go) = roomGo;
    return wipe;
}

void pressR(GameRun& run) {
    run.runtime().input().setKey('R', true);
    run.frames(1);
    run.runtime().input().setKey('R', false);
}

TEST(Transition, TimelineFrameByFrame) {
    GameRun run;
    settleInLevel(run);
    ASSERT_EQ(run.runtime().room(), 3);
    CInstance* wipe = startWipe(run, 4);
    EXPECT_EQ(wipe->depth(), -20000000000000.0);

    struct Row {
        int draw;
        double outro, middle, intro, recX;
        int sprite;
        int room;  // after the frame
    };
    const Row rows[] = {
        {1, 0.035, 15, 1, 0.035, g::sWipe_edge_in, 3},
        {28, 0.98, 15, 1, 0.98, g::sWipe_edge_in, 3},
        {29, 1, 14, 1, 0.98, g::sWipe_edge_out, 3},
        {37, 1, 6, 1, 0.98, g::sWipe_edge_out, 3},
        {38, 1, 5, 1, 0.98, g::sWipe_edge_out, 4},  // the room changes at the end of this frame
        {42, 1, 1, 1, 0.98, g::sWipe_edge_out, 4},
        {43, 1, 0, 0.965, 0.965, g::sWipe_edge_out, 4},
        {70, 1, 0, 0.02, 0.02, g::sWipe_edge_out, 4},
    };
    int done = 0;
    for (const Row& r : rows) {
        run.frames(r.draw - done);
        done = r.draw;
        SCOPED_TRACE(testing::Message() << "Draw " << r.draw);
        ASSERT_TRUE(run.runtime().exists(g::oTransition));
        EXPECT_NEAR(wipe->get(var::outro_alarm).num(), r.outro, 1e-9);
        EXPECT_EQ(wipe->get(var::middle_delay).num(), r.middle);
        EXPECT_NEAR(wipe->get(var::intro_alarm).num(), r.intro, 1e-9);
        EXPECT_NEAR(wipe->get(var::rec_x).num(), r.recX, 1e-9);
        EXPECT_EQ(wipe->get(var::spr).num(), r.sprite);
        EXPECT_EQ(run.runtime().room(), r.room);
    }
    run.frames(1);  // Draw 71 brings intro_alarm to 0 and ends the wipe
    EXPECT_FALSE(run.runtime().exists(g::oTransition));
    EXPECT_EQ(run.runtime().room(), 4);
}

TEST(Transition, DefaultTargetIsTheMenuAndAMissingRoomChangesNothing) {
    GameRun run;
    settleInLevel(run);
    CInstance* ctl = run.first(g::oControl);
    game::call(gml_Script_instance_create, ctl, ctl, {0, 0, g::oTransition});
    run.frames(38);
    EXPECT_EQ(run.runtime().room(), 2);

    run.frames(40);
    ASSERT_FALSE(run.runtime().exists(g::oTransition));
    startWipe(run, 999);
    run.frames(71);
    EXPECT_EQ(run.runtime().room(), 2);
    EXPECT_FALSE(run.runtime().exists(g::oTransition));
}

// Draw 10 (rec_x 0.35): ten bands from each side in the colours of the world the wipe began in,
// placed on the view wherever the camera stands.
TEST(Transition, BandsFollowTheCameraInTheStartingWorldsColours) {
    GameRun run;
    settleInLevel(run);
    CInstance* ctl = run.first(g::oControl);
    ctl->var(var::current_world) = 3;
    startWipe(run, 3);
    ctl->var(var::current_world) = 5;  // the wipe keeps its orange
    run.frames(9);
    ctl->var(var::intro_offset) = 100;  // the camera moves on during the wipe
    auto& recorder = run.session().gfx().recorder();
    recorder.setEnabled(true);
    run.frames(1);
    recorder.setEnabled(false);

    const double orange = runner::make_color_rgb(245, 98, 0);
    const double darker =
        runner::make_color_hsv(runner::color_get_hue(orange), runner::color_get_saturation(orange),
                               runner::color_get_value(orange) - 10);
    ASSERT_NE(orange, darker);
    const double vx = 100, travel = 384 * 0.35;
    std::vector<runner::DrawCall> rects, tips;
    for (const runner::DrawCall& c : recorder.calls()) {
        if (c.kind == runner::DrawKind::Rectangle && c.colour == orange) rects.push_back(c);
        if (c.kind == runner::DrawKind::Rectangle && c.colour == darker) rects.push_back(c);
        if (c.kind == runner::DrawKind::SpriteExt && c.sprite == g::sWipe_edge_in)
            tips.push_back(c);
    }
    ASSERT_EQ(rects.size(), 20u);
    ASSERT_EQ(tips.size(), 20u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const runner::DrawCall& left = rects[static_cast<std::size_t>(i)];
        EXPECT_EQ(left.colour, orange);
        EXPECT_NEAR(left.x, vx - 32, 1e-9);
        EXPECT_NEAR(left.x2, vx - 32 + travel, 1e-9);
        EXPECT_EQ(left.y, 64 * i);
        EXPECT_EQ(left.y2, 64 * i + 31);
        EXPECT_FALSE(left.outline);
        const runner::DrawCall& right = rects[static_cast<std::size_t>(10 + i)];
        EXPECT_EQ(right.colour, darker);
        EXPECT_NEAR(right.x, vx + 352, 1e-9);
        EXPECT_NEAR(right.x2, vx + 352 - travel, 1e-9);
        EXPECT_EQ(right.y, 64 * i + 32);
        EXPECT_EQ(right.y2, 64 * i + 63);
        const runner::DrawCall& tipL = tips[static_cast<std::size_t>(i)];
        EXPECT_EQ(tipL.frame, 0);
        EXPECT_NEAR(tipL.x, vx - 32 + travel, 1e-9);
        EXPECT_EQ(tipL.colour, orange);
        const runner::DrawCall& tipR = tips[static_cast<std::size_t>(10 + i)];
        EXPECT_EQ(tipR.frame, 1);
        EXPECT_NEAR(tipR.x, vx + 320 - travel, 1e-9);
        EXPECT_EQ(tipR.y, 64 * i + 32);
        EXPECT_EQ(tipR.colour, darker);
        EXPECT_EQ(tipR.alpha, 1);
    }
}

// Held at its middle the wipe hides the whole view: purple rows from the left, darker ones from
// the right.
TEST(Transition, CoversTheWholeViewAtItsMiddle) {
    GameRun run;
    settleInLevel(run);
    startWipe(run, 3);
    run.frames(34);
    auto& gfx = run.session().gfx();
    gfx.setRasterise(true);
    run.frames(1);  // Draw 35: covered, holding
    const runner::Image image = gfx.readPixels();
    ASSERT_EQ(image.width, 320);
    const runner::Colour purple = runner::make_color_rgb(188, 36, 125);
    const runner::Colour darker =
        runner::make_color_hsv(runner::color_get_hue(purple), runner::color_get_saturation(purple),
                               runner::color_get_value(purple) - 10);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; x += 7) {
            const runner::Colour c = image.colourAt(x, y);
            ASSERT_EQ(c, (y / 32) % 2 == 0 ? purple : darker) << x << "," << y;
        }
    }
    if (const char* path = std::getenv("TARVOLIN_WIPE_PNG")) {
        std::string error;
        EXPECT_TRUE(gfx.saveScreenshot(path, error)) << error;
    }
}

TEST(Transition, SoundOnceAtTheStartAndOnlyWithEffectsOn) {
    GameRun run;
    settleInLevel(run);
    run.runtime().global().var(var::sfx_volume) = 0;
    CInstance* silent = startWipe(run, 3);
    EXPECT_FALSE(runner::audio_is_playing(g::sndWipe));
    EXPECT_TRUE(silent->raw(var::sfx_vol).isUnset());
    run.frames(71);
    run.runtime().global().var(var::sfx_volume) = 10;
    CInstance* loud = startWipe(run, 3);
    EXPECT_TRUE(runner::audio_is_playing(g::sndWipe));
    EXPECT_EQ(loud->get(var::sfx_vol).num(), 0.25);  // 10 / 10 x 0.5 x 0.5
}

// Which presses of R (read by the controller itself) or the restart button start a wipe back
// into the same room.
TEST(Restart, ByKeyOrButtonOnlyInAPlayableLevel) {
    struct Case {
        const char* what;
        std::function<void(GameRun&)> setup;
        bool restarts;
    };
    const auto create = [](int object) {
        return [object](GameRun& run) { run.runtime().createInstance(0, 0, object, 0); };
    };
    const Case cases[] = {
        {"alive in a level", [](GameRun&) {}, true},
        {"after a death", [](GameRun& run) { run.first(g::oControl)->var(var::player_die) = 1; },
         true},
        {"after the goal", [](GameRun& run) { run.first(g::oControl)->var(var::goal_reach) = 1; },
         false},
        {"during the intro", create(g::oIntro), false},
        {"during a wipe", create(g::oTransition), false},
        {"on the world-complete screen", create(g::oWorld_complete), false},
        {"in the menu",
         [](GameRun& run) {
             run.runtime().gotoRoom(2);
             run.runtime().settleRoomChange();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run;
        settleInLevel(run);
        c.setup(run);
        const int before = run.runtime().count(g::oTransition);
        pressR(run);
        const int made = run.runtime().count(g::oTransition) - before;
        EXPECT_EQ(made, c.restarts ? 1 : 0);
        if (c.restarts) {
            CInstance* ctl = run.first(g::oControl);
            CInstance* wipe = run.runtime().resolve(static_cast<int>(ctl->get(var::tr).num()));
            ASSERT_NE(wipe, nullptr);
            EXPECT_EQ(wipe->object_index, g::oTransition);
            EXPECT_EQ(wipe->get(var::room_go).num(), 3);
            pressR(run);  // again while it runs: nothing more
            EXPECT_EQ(run.runtime().count(g::oTransition), 1);
            run.frames(36);  // Draw 38: the room is entered afresh under the wipe
            EXPECT_EQ(run.runtime().room(), 3);
            EXPECT_EQ(run.first(g::oControl)->get(var::player_die).num(), 0);
            EXPECT_EQ(run.runtime().count(g::oTransition), 1);
        }
    }
}

TEST(Restart, ByKeyOnATouchDeviceAndByTheRestartButton) {
    GameRun touch(GameRun::onPlatform(runner::os_ios));
    settleInLevel(touch);
    pressR(touch);
    EXPECT_EQ(touch.runtime().count(g::oTransition), 1);

    GameRun run;
    settleInLevel(run);
    run.runtime().global().var(var::buttonr_input_press) = 1;
    game::controlRestartByKey(run.first(g::oControl));
    EXPECT_EQ(run.runtime().count(g::oTransition), 1);
}

// Any gamepad button after a death, in gamepad mode only, and not once the goal is reached (a
// crushed block sets player_die during the countdown). The button goes down in a frame of its
// own; the duty then runs between frames, where the press still counts.
TEST(Restart, AnyGamepadButtonAfterADeathInGamepadMode) {
    struct Case {
        const char* method;
        double playerDie;
        double goalReach;
        bool restarts;
    };
    const Case cases[] = {{"gamepad", 1, 0, true},
                          {"gamepad", 0, 0, false},
                          {"WASD", 1, 0, false},
                          {"arrows", 1, 0, false},
                          {"gamepad", 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << ", player_die " << c.playerDie
                                        << ", goal_reach " << c.goalReach);
        GameRun run;
        settleInLevel(run);
        runner::InputState& input = run.runtime().input();
        input.setGamepadConnected(true);
        input.setGamepadButton(runner::gp_face3, true);
        run.frames(1);
        CInstance* ctl = run.first(g::oControl);
        ctl->var(var::input_method) = c.method;
        ctl->var(var::player_die) = c.playerDie;
        ctl->var(var::goal_reach) = c.goalReach;
        ctl->var(var::gamepad_anykey_press) = 1;  // what the any-key script reports for the press
        game::controlRestartByGamepad(ctl);
        EXPECT_EQ(run.runtime().count(g::oTransition), c.restarts ? 1 : 0);
    }
}

// The pad's restart button after a death: the key restart makes the wipe, the any-button
// restart then finds it.
TEST(Restart, RestartButtonAfterADeathMakesOneWipe) {
    GameRun run;
    settleInLevel(run);
    CInstance* ctl = run.first(g::oControl);
    ctl->var(var::input_method) = "gamepad";
    ctl->var(var::player_die) = 1;
    ctl->var(var::gamepad_anykey_press) = 1;
    run.runtime().global().var(var::buttonr_input_press) = 1;
    game::controlRestartByKey(ctl);
    game::controlRestartByGamepad(ctl);
    EXPECT_EQ(run.runtime().count(g::oTransition), 1);
}

}  // namespace
