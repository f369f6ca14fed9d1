// A long run through the first levels, recorded for comparing builds (build/replays/long_run.*,
// held to another build's by tools/compare_replays.py). The levels' own solutions are played in
// turn and the game leads from each goal into the next level; on the way a crate and a cloud
// are crushed, the player dies, and the level is restarted by key and by pad. Random draws of
// many kinds happen in it: debris, star bursts, backgrounds, the camera's shake, roll sounds.
#include <gtest/gtest.h>

#include <string>

#include "core/prelude.h"
#include "runner/input_script.h"
#include "tests/support/game_run.h"
#include "tests/support/replay_record.h"

namespace {

using namespace binding;
using testkit::GameRun;

class LongRun {
  public:
    LongRun() {
        rt().input().setGamepadConnected(true);
        run_.enterRoom("first_steps");  // as the level select enters it, the intro skipped
    }

    runner::Runtime& rt() { return run_.runtime(); }
    std::string roomName() { return rt().roomDef().name; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) record_.frame();
    }
    void pressKey(int key) {
        rt().input().setKey(key, true);
        frames(1);
        rt().input().setKey(key, false);
    }
    void pressPad(int button) {
        rt().input().setGamepadButton(button, true);
        frames(1);
        rt().input().setGamepadButton(button, false);
    }
    // Until no wipe runs.
    void settle() {
        for (int n = 0; n < 200 && rt().count(oTransition) > 0; ++n) frames(1);
        ASSERT_EQ(rt().count(oTransition), 0);
    }
    // The level's solution from its frame 0, until the game has led into the next room.
    void solve() {
        const std::string level = roomName();
        runner::InputScript script;
        std::string error;
        ASSERT_TRUE(script.load(TARVOLIN_SOURCE_DIR "/data/solutions/" + level + ".input", error))
            << error;
        for (std::uint64_t f = 0; f < script.lastFrame() + 600 && roomName() == level; ++f) {
            script.apply(f, rt().input());
            frames(1);
        }
        ASSERT_NE(roomName(), level) << "the solution of " << level << " did not finish it";
        rt().input().releaseAll();  // a key a solution holds on after its goal
        settle();
    }
    // A wall made inside a block that rests on a cell (as a closing gate does) crushes it.
    void crush(int object, double x, double y) {
        CInstance* control = run_.first(oControl);
        for (int o : {object, oSolid}) {
            game::call(gml_Script_instance_create, control, control, {x, y, o});
        }
    }
    void kill() {
        CInstance* plr = run_.first(oPlr);
        ASSERT_NE(plr, nullptr);
        game::call(gml_Script_scrPlr_die, plr, plr);
    }

  private:
    GameRun run_;
    testkit::ReplayRecord record_{"long_run", run_.session()};
};

TEST(LongRun, ThroughTheFirstLevelsWithCrushesDeathsAndRestarts) {
    LongRun run;
    ASSERT_EQ(run.roomName(), "first_steps");
    run.solve();

    ASSERT_EQ(run.roomName(), "two_ways_down");
    run.frames(10);
    run.crush(oPush_crate, 96, 32);
    run.frames(5);
    run.crush(oCloud, 192, 32);
    run.frames(30);
    EXPECT_EQ(run.rt().count(oPush_crate) + run.rt().count(oCloud), 0);
    run.pressKey('R');
    run.frames(40);  // the wipe enters the room afresh
    run.settle();
    run.solve();

    ASSERT_EQ(run.roomName(), "pull_across");
    run.pressPad(runner::gp_padu);  // the pad becomes the input method
    run.frames(10);
    run.kill();
    run.frames(30);
    run.pressPad(runner::gp_face3);  // any button restarts after a death
    run.frames(40);
    run.settle();
    ASSERT_NE(run.rt().count(oPlr), 0);
    run.solve();

    ASSERT_EQ(run.roomName(), "turn_around");
    run.solve();
    ASSERT_EQ(run.roomName(), "push_off");
    run.solve();
    run.frames(60);
}

}  // namespace
