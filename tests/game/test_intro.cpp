// The intro on the real game, from the start-up: its timeline, what input does when, the two
// endings (the slide onto the saved level, or one transition to the menu), and its bound stage.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/prelude.h"
#include "core/rooms.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
namespace g = binding;

using game::kMenuRoom;
constexpr double kBootViewWidth = 400;  // how far the intro pushes the camera aside

enum class Input { Key, Click, Button };

class Intro {
  public:
    explicit Intro(const GameRun::Options& options = {}) : run(options) {}

    GameRun run;

    CInstance* intro() { return run.first(g::oIntro); }
    double stage() { return intro()->get(var::stage).num(); }
    double alpha(int stage) { return intro()->get(var::stage_alpha).at(stage).num(); }
    double control(int slot) { return run.first(g::oControl)->get(slot).num(); }
    runner::InputState& input() { return run.runtime().input(); }

    // Runs up to the end of frame n, counted from the intro's first drawn frame as 1.
    void to(int n) {
        while (done_ < n) step();
    }
    void step() {
        run.frames(1);
        ++done_;
    }
    // Gives one input in frame n (after running up to it).
    void inputAt(int n, Input kind) {
        to(n - 1);
        set(kind, true);
        step();
        set(kind, false);
    }

  private:
    void set(Input kind, bool down) {
        if (kind == Input::Key) input().setKey('Z', down);
        if (kind == Input::Click) input().setMouseButton(runner::mb_left, down);
        if (kind == Input::Button) {
            input().setGamepadConnected(true);
            input().setGamepadButton(runner::gp_face1, down);
        }
    }
    int done_ = 0;
};

GameRun::Options resumeSave() {
    return GameRun::withSave(testkit::saveFile({}, {{"in_level", "1"},
                                                    {"current_world", "0"},
                                                    {"current_level", "1"},
                                                    {"level_unlock0", "2"}}));
}

// Without input: the logo fades in from frame 25, holds 100 frames, fades out, then the title
// fades in and its prompt after it; the title waits for input however long it takes.
TEST(Intro, TimelineWithoutInput) {
    struct Row {
        int frame;
        double stage, logo, title, prompt;
    };
    const Row rows[] = {
        {24, 0, 0, 0, 0},      {25, 0, 0.025, 0, 0},  {64, 0, 1, 0, 0},      {162, 0, 1, 0, 0},
        {163, 1, 1, 0, 0},     {164, 1, 0.975, 0, 0}, {203, 1, 0, 0.025, 0}, {241, 1, 0, 0.975, 0},
        {242, 1, 0, 1, 0.025}, {281, 1, 0, 1, 1},     {900, 1, 0, 1, 1},
    };
    Intro in;
    for (const Row& r : rows) {
        in.to(r.frame);
        SCOPED_TRACE(r.frame);
        EXPECT_EQ(in.stage(), r.stage);
        EXPECT_NEAR(in.alpha(0), r.logo, 1e-9);
        EXPECT_NEAR(in.alpha(1), r.title, 1e-9);
        EXPECT_NEAR(in.intro()->get(var::press_alpha).num(), r.prompt, 1e-9);
        EXPECT_EQ(in.control(var::intro_offset), kBootViewWidth);
    }
    EXPECT_EQ(in.run.runtime().room(), 3);
    EXPECT_FALSE(in.run.runtime().exists(g::oTransition));
}

// Input cuts the logo short from frame 60 on; on the title it counts only once the title is
// fully shown, and a click (which also moves a fully shown stage on) goes one stage further.
TEST(Intro, WhatInputDoesWhen) {
    struct Case {
        const char* name;
        int frame;
        Input kind;
        double stage;  // at the end of that frame
    };
    const Case cases[] = {
        {"key in the no-skip time", 59, Input::Key, 0},
        {"key on the logo", 60, Input::Key, 1},
        {"click on the logo", 60, Input::Click, 1},
        {"key while the title fades in", 230, Input::Key, 1},
        {"key on the title", 250, Input::Key, 2},
        {"button on the title", 250, Input::Button, 2},
        {"click on the title", 250, Input::Click, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Intro in;
        in.inputAt(c.frame, c.kind);
        EXPECT_EQ(in.stage(), c.stage);
    }
    // Cut short, the logo fades out from the next frame and the title follows it.
    Intro in;
    in.inputAt(60, Input::Key);
    in.to(96);
    EXPECT_NEAR(in.alpha(0), 0, 1e-9);
    EXPECT_NEAR(in.alpha(1), 0.025, 1e-9);
}

// The prompt names what the player uses.
TEST(Intro, PromptFollowsTheInputMethod) {
    Intro in;
    in.run.session().gfx().recorder().setEnabled(true);
    in.to(250);
    auto prompt = [&] {
        for (const runner::DrawCall& d : in.run.session().gfx().recorder().calls()) {
            if (d.kind == runner::DrawKind::Text && d.text.rfind("press", 0) == 0) return d.text;
        }
        return std::string();
    };
    in.run.session().gfx().recorder().clear();
    in.step();
    EXPECT_EQ(prompt(), "press any key");
    in.input().setGamepadConnected(true);
    in.input().setGamepadAxis(runner::gp_axislh, 1);  // the stick: the gamepad, but no press
    in.run.session().gfx().recorder().clear();
    in.step();
    EXPECT_EQ(prompt(), "press any button");
    EXPECT_EQ(in.stage(), 1);
}

// Resume: the title fades over 40 frames, then the camera slides onto the level in 50, and in
// the slide's last frame play begins there: the intro goes and the menu is told. No transition.
TEST(Intro, ResumeSlidesOntoTheSavedLevel) {
    Intro in(resumeSave());
    ASSERT_EQ(in.run.runtime().room(), 4);
    in.inputAt(300, Input::Key);
    in.to(339);
    EXPECT_NEAR(in.alpha(1), 0.025, 1e-9);
    EXPECT_EQ(in.control(var::intro_offset), kBootViewWidth);
    in.to(340);
    EXPECT_NEAR(in.alpha(1), 0, 1e-9);
    EXPECT_LT(in.control(var::intro_offset), kBootViewWidth);
    in.to(388);
    ASSERT_TRUE(in.run.runtime().exists(g::oIntro));
    EXPECT_GT(in.control(var::intro_offset), 0);
    EXPECT_EQ(in.control(var::start_in_level), 0);
    in.to(389);
    EXPECT_FALSE(in.run.runtime().exists(g::oIntro));
    EXPECT_NEAR(in.control(var::intro_offset), 0, 1e-9);
    EXPECT_EQ(in.control(var::start_in_level), 1);
    EXPECT_EQ(in.run.runtime().room(), 4);
    EXPECT_FALSE(in.run.runtime().exists(g::oTransition));
}

// To the menu: one transition from the input's frame, the title held and the camera kept aside
// until the room changes; in the menu room the intro goes at once.
TEST(Intro, MenuPathTakesOneTransition) {
    Intro in;
    in.inputAt(300, Input::Key);
    ASSERT_TRUE(in.run.runtime().exists(g::oTransition));
    EXPECT_EQ(in.run.first(g::oTransition)->get(var::room_go).num(), kMenuRoom);
    while (in.run.runtime().room() != kMenuRoom) {
        EXPECT_NEAR(in.alpha(1), 1, 1e-9);
        EXPECT_EQ(in.control(var::intro_offset), kBootViewWidth);
        in.step();
    }
    in.step();  // the first frame in the menu room
    EXPECT_FALSE(in.run.runtime().exists(g::oIntro));
    EXPECT_EQ(in.control(var::intro_offset), 0);
    EXPECT_EQ(in.control(var::start_in_level), 0);
    EXPECT_EQ(in.run.first(g::oMenu)->get(var::state).text(), "main_menu");
}

// A press in every frame: the stage never passes the last entry of its tables, and each way
// out of the intro takes at most one transition (none when play resumes in the level).
TEST(Intro, PressesEveryFrame) {
    struct Case {
        const char* name;
        GameRun::Options options;
        std::size_t transitions;
    };
    const Case cases[] = {{"to the menu", {}, 1}, {"resume", resumeSave(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Intro in(c.options);
        std::set<int> transitions;
        for (int f = 0; f < 600 && in.run.runtime().exists(g::oIntro); ++f) {
            in.input().setKey('A', f % 2 == 0);  // one key goes down in every frame
            in.input().setKey('B', f % 2 == 1);
            in.step();
            if (in.run.runtime().exists(g::oIntro)) {
                ASSERT_LE(in.stage(), 9);
            }
            in.run.runtime().forEachLive([&](CInstance& i) {
                if (i.object_index == g::oTransition) transitions.insert(i.id);
            });
        }
        EXPECT_FALSE(in.run.runtime().exists(g::oIntro));
        EXPECT_EQ(transitions.size(), c.transitions);
    }
}

}  // namespace
