// The goal and the world secret on the real game in an emptied level: when a level counts as
// finished, the countdown to the next room, the progress it records, the hint, and the secret's
// fading and its single collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/gfx/graphics.h"
#include "tests/game/level_room.h"

namespace {

using namespace binding;
using namespace game;
using runner::vk_right;
using testkit::LevelRoom;
using testkit::v;

// The level being played, as the level select sets it before the room's objects are made.
void playing(LevelRoom& room, double world, double level) {
    room.control()->var(var::current_world) = world;
    room.control()->var(var::current_level) = level;
}

// One roll onto the goal: the player comes to rest in the goal's cell in frame 8, the goal
// sees it in frame 9 (it tests where the player stood at the start of the frame) and finishes;
// its countdown starts the transition 48 steps later, which leads to the next level's room.
TEST(Goal, FinishesTheStepAfterThePlayerRestsAndMovesOn48StepsLater) {
    LevelRoom room;
    room.floor();
    CInstance* goal = room.place(oGoal, 80, 144);
    CInstance* plr = room.spawn(64, 144);
    room.hold(vk_right, true);
    room.frames(8);
    room.hold(vk_right, false);
    EXPECT_EQ(plr->x, 80);
    EXPECT_EQ(v(plr, var::turn), 0);
    EXPECT_EQ(v(goal, var::active), 0);
    EXPECT_EQ(room.controlVar(var::goal_reach), 0);

    room.frames(1);  // the finishing step
    EXPECT_EQ(v(goal, var::active), 1);
    EXPECT_EQ(v(goal, var::transition_alarm), 49);
    EXPECT_EQ(room.controlVar(var::goal_reach), 1);
    EXPECT_EQ(room.run.runtime().count(oPlr), 0);
    EXPECT_EQ(room.controlVar(var::player_die), 0);  // gone, not dead
    EXPECT_EQ(goal->image_index, 11);
    int stars = 0, flashes = 0;
    room.run.runtime().forEachLive([&](CInstance& i) {
        if (i.object_index == oEffect && i.sprite_index == sBurst) ++stars;
        if (i.object_index == oEffect && i.sprite_index == sFlash) ++flashes;
    });
    EXPECT_EQ(stars, 16);
    EXPECT_EQ(flashes, 1);

    room.frames(47);
    EXPECT_FALSE(instance_exists(oTransition));
    EXPECT_EQ(v(goal, var::transition_alarm), 2);
    room.frames(1);  // step 48
    ASSERT_TRUE(instance_exists(oTransition));
    EXPECT_EQ(v(goal, var::transition_alarm), 1);
    EXPECT_EQ(get(oTransition, var::room_go).num(), 4);
    EXPECT_EQ(room.controlVar(var::current_level), 1);
    room.frames(1);
    EXPECT_EQ(v(goal, var::transition_alarm), 0);

    // The restart key does nothing while the goal holds the level.
    room.press('R');
    EXPECT_EQ(get(oTransition, var::room_go).num(), 4);
    room.frames(40);
    EXPECT_EQ(room.run.runtime().room(), 4);
    EXPECT_EQ(room.controlVar(var::goal_reach), 0);
}

// Passing the goal's cell is not reaching it: not mid-roll, and not falling through it.
TEST(Goal, APlayerPassingThroughDoesNotFinish) {
    LevelRoom room;
    room.floor();
    CInstance* high = room.place(oGoal, 64, 64);  // on the way down
    CInstance* plr = room.spawn(64, 16);
    room.frames(70);
    EXPECT_EQ(plr->y, 144);
    EXPECT_EQ(v(high, var::active), 0);

    CInstance* ahead = room.place(oGoal, 80, 144);
    room.hold(vk_right, true);
    for (int f = 0; f < 7; ++f) {
        room.frames(1);
        EXPECT_EQ(v(ahead, var::active), 0) << "mid-roll, frame " << f;
    }
}

// What one finished level records, by the level played and the options.
TEST(Goal, RecordsProgressAndChoosesTheNextRoom) {
    struct Case {
        const char* name;
        double world, level;   // the level played (0-based index)
        double unlocked;       // levels_complete[world] before
        double unlockSetting;  // level_unlock_setting
        bool wipeRunning;      // another transition (a pause menu's restart) is under way
        double expectUnlocked, expectTicked, expectRoom;
    };
    const Case cases[] = {
        {"a new level", 0, 2, 3, 0, false, 4, 3, 6},
        {"an earlier level replayed", 1, 0, 5, 0, false, 5, 1, 24},
        {"every level open", 0, 4, 5, 1, false, 5, 5, 8},
        {"the last level of a world", 2, 19, 20, 0, false, 21, 20, 166},
        {"a transition already running", 0, 2, 3, 0, true, 3, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.floor();
        playing(room, c.world, c.level);
        G(var::levels_complete).set(c.world, c.unlocked);
        G(var::level_unlock_setting) = c.unlockSetting;
        room.place(oGoal, 64, 144);
        room.spawn(64, 144);
        room.frames(1);
        ASSERT_EQ(room.run.runtime().count(oPlr), 0);
        room.frames(40);
        if (c.wipeRunning) {  // started late enough to cover the countdown's end in this room
            CInstance* wipe = room.place(oTransition, 0, 0);
            wipe->var(var::room_go) = 3;
        }
        room.frames(8);
        CInstance* goal = room.run.first(oGoal);
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(v(goal, var::transition_alarm), 1);  // the advancing step has run
        const double next = c.wipeRunning ? c.level : c.level + 1;
        EXPECT_EQ(room.controlVar(var::current_level), next);
        EXPECT_EQ(G(var::levels_complete).at(c.world).num(), c.expectUnlocked);
        for (double n = 0; n <= 20; ++n) {
            EXPECT_EQ(G(var::levels_ticked).at(c.world, n).num(), n == c.expectTicked ? 1 : 0) << n;
        }
        ASSERT_EQ(room.run.runtime().count(oTransition), 1);
        EXPECT_EQ(get(oTransition, var::room_go).num(), c.expectRoom);
    }
}

// The hint above the goal: the first three levels of the first world, while the player lives.
TEST(Goal, HintInTheFirstLevelsWhileThePlayerLives) {
    struct Case {
        double world, level;
        bool dead;
        bool shown;
    };
    const Case cases[] = {{0, 0, false, true},
                          {0, 2, false, true},
                          {0, 3, false, false},
                          {1, 0, false, false},
                          {0, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world << "/" << c.level << (c.dead ? " dead" : ""));
        LevelRoom room;
        room.floor();
        playing(room, c.world, c.level);
        CInstance* goal = room.place(oGoal, 160, 144);
        if (c.dead) room.control()->var(var::player_die) = 1;
        runner::DrawRecorder& recorder = room.run.session().gfx().recorder();
        recorder.setEnabled(true);
        room.frames(1);
        int texts = 0, arrows = 0;
        for (const runner::DrawCall& call : recorder.calls()) {
            if (call.kind == runner::DrawKind::Text && call.text == "goal") {
                ++texts;
                EXPECT_EQ(call.x, 168);
                EXPECT_EQ(call.y, 116);
                EXPECT_EQ(call.state.halign, 1);
            }
            if (call.sprite == sGoal_arrow) ++arrows;
        }
        EXPECT_EQ(texts, c.shown ? 1 : 0);
        EXPECT_EQ(arrows, c.shown ? 1 : 0);
        EXPECT_EQ(v(goal, var::show_tutorial), c.shown || c.dead ? 1 : 0);
    }
}

// The glow grows from the 20th step after the finish, 0.025 a frame, up to 0.75.
TEST(Goal, GlowAfterTheFinish) {
    LevelRoom room;
    room.floor();
    CInstance* goal = room.place(oGoal, 64, 144);
    room.spawn(64, 144);
    std::vector<double> alphas;
    for (int f = 0; f < 55; ++f) {
        room.frames(1);
        alphas.push_back(v(goal, var::finish_alpha));
    }
    EXPECT_EQ(alphas[19], 0);
    EXPECT_DOUBLE_EQ(alphas[20], 0.025);
    EXPECT_NEAR(alphas[49], 0.75, 1e-9);
    EXPECT_NEAR(alphas[54], 0.75, 1e-9);
}

// The G key finishes a level only with the developer switch on.
TEST(Goal, DeveloperKey) {
    for (double debug : {0, 1}) {
        LevelRoom room;
        room.floor();
        CInstance* goal = room.place(oGoal, 160, 144);
        room.spawn(64, 144);
        goal->var(var::debug) = debug;
        room.press('G');
        EXPECT_EQ(v(goal, var::active), debug);
        EXPECT_EQ(room.run.runtime().count(oPlr), debug == 1 ? 0 : 1);
    }
}

// The secret shows faintly within 32 px of the player, measured between top-left corners.
TEST(Secret, AlphaByThePlayersDistance) {
    struct Case {
        double dx, dy;  // of the secret from the player
        double alpha;
    };
    const Case cases[] = {{16, 0, 0.25}, {16, -12, 0.1875}, {0, -32, 0}, {48, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        LevelRoom room;
        room.floor();
        room.spawn(64, 144);
        CInstance* secret = room.place(oSecret, 64 + c.dx, 144 + c.dy);
        room.frames(1);
        EXPECT_DOUBLE_EQ(secret->image_alpha, c.alpha);
    }
    LevelRoom empty;
    CInstance* secret = empty.place(oSecret, 64, 144);
    empty.frames(1);
    EXPECT_EQ(secret->image_alpha, 0);
}

// Touched, even in passing, the secret is found for the world being played and never shows
// again; the controller shows the counter.
TEST(Secret, CollectedOncePerWorld) {
    LevelRoom room;
    room.floor();
    playing(room, 3, 5);
    room.spawn(64, 144);
    CInstance* secret = room.place(oSecret, 80, 144);
    const int id = secret->id;
    room.hold(vk_right, true);
    room.frames(1);  // the roll's first step: the boxes overlap by 2 px
    room.hold(vk_right, false);
    EXPECT_EQ(room.run.runtime().resolve(id), nullptr);
    for (int w = 0; w < 8; ++w) EXPECT_EQ(G(var::secret_collect).at(w).num(), w == 3 ? 1 : 0) << w;
    EXPECT_GT(room.controlVar(var::secret_draw), 9);
    int stars = 0;
    room.run.runtime().forEachLive([&](CInstance& i) {
        if (i.object_index == oEffect && i.sprite_index == sBurst) ++stars;
    });
    EXPECT_EQ(stars, 16);

    // The level entered again: the secret of a world already found is gone at once.
    room.place(oSecret, 160, 144);
    EXPECT_EQ(room.run.runtime().count(oSecret), 0);
    playing(room, 4, 0);
    room.place(oSecret, 160, 144);
    EXPECT_EQ(room.run.runtime().count(oSecret), 1);
}

}  // namespace
