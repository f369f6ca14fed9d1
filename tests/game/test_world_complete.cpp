// The world-complete screen on the real game: its lines' timing, the unlock, the way back to
// the menu and the page it turns the menu to; the rockets and the confetti.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "core/rooms.h"
#include "runner/input_script.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
namespace g = binding;

using game::kMenuRoom;
using game::kWorldCompleteRoom;
constexpr int kFirstLevel = game::kFirstLevelRoom;
constexpr int kLastLevelOfWorld0 = 22;

// The world-complete room entered after world `world`'s last level, the intro long gone.
class Screen {
  public:
    explicit Screen(double world, int os = runner::os_macosx, double unlocked = 1,
                    double unlockAll = 0)
        : run(GameRun::onPlatform(os)) {
        run.enterRoom(kFirstLevel);
        control()->var(var::current_world) = world;
        control()->var(var::current_level) = 20;
        control()->var(var::start_in_level) = 0;  // come through the menu
        global(var::worlds_unlocked) = unlocked;
        global(var::level_unlock_setting) = unlockAll;
        run.runtime().gotoRoom(kWorldCompleteRoom);
        run.runtime().settleRoomChange();
        run.session().gfx().recorder().setEnabled(true);
    }

    GameRun run;
    CInstance* control() { return run.first(g::oControl); }
    CInstance* screen() { return run.first(g::oWorld_complete); }
    RValue& global(int slot) { return run.runtime().global().var(slot); }
    double slot(int i) { return screen()->get(var::txt_alpha).at(i).num(); }
    int count(int object) { return run.runtime().count(object); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) {
            run.session().gfx().recorder().clear();
            run.frames(1);
        }
    }
    void press(int key) {
        run.runtime().input().setKey(key, true);
        frames(1);
        run.runtime().input().setKey(key, false);
        frames(1);
    }
    std::set<std::string> texts() {
        std::set<std::string> found;
        for (const runner::DrawCall& d : run.session().gfx().recorder().calls()) {
            if (d.kind == runner::DrawKind::Text) found.insert(d.text);
        }
        return found;
    }
};

// Counting fade frames from 1, slot i rises from frame 20i + 1 and is full in frame 20i + 20;
// the first rocket goes up when the praise (slot 4) is full.
TEST(WorldComplete, LinesFadeInOneAfterAnother) {
    Screen s(0);
    const int slots[] = {0, 1, 4, 7, 15};
    std::vector<int> first(5, -1), full(5, -1);
    int rocket = -1;
    for (int f = 1; f <= 330; ++f) {
        s.frames(1);
        for (int k = 0; k < 5; ++k) {
            if (first[k] < 0 && s.slot(slots[k]) > 0) first[k] = f;
            if (full[k] < 0 && s.screen()->get(var::txt_alpha).at(slots[k]) == 1) full[k] = f;
        }
        if (rocket < 0 && s.count(g::oFirework) > 0) rocket = f;
    }
    EXPECT_EQ(first, (std::vector<int>{1, 21, 81, 141, 301}));
    EXPECT_EQ(full, (std::vector<int>{20, 40, 100, 160, 320}));
    EXPECT_EQ(rocket, 100);
}

// The next world opens unless every world already is by the option; a larger count stays.
TEST(WorldComplete, OpensTheNextWorld) {
    const struct {
        double world, unlocked, unlockAll, expected;
    } cases[] = {{0, 1, 0, 2}, {0, 5, 0, 5}, {3, 4, 0, 5}, {7, 8, 0, 9}, {2, 1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " unlocked " << c.unlocked);
        Screen s(c.world, runner::os_macosx, c.unlocked, c.unlockAll);
        EXPECT_EQ(s.global(var::worlds_unlocked).num(), c.expected);
    }
}

// Back in the menu the world is marked done and the menu opens on the world page with the
// next world selected (the night world stays); the level index starts the next world afresh.
// The menu's own Room Start comes after and still opens the level page after a start inside a
// level.
TEST(WorldComplete, TurnsTheMenuToTheNextWorld) {
    struct Case {
        double world, unlockAll, startInLevel;
        double currentWorld, currentLevel, page, select;
        const char* state;
        double complete;  // levels_complete of the finished world
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 0, 1, "worlds", 21},  {3, 0, 0, 4, 0, 1, 1, "worlds", 21},
        {7, 0, 0, 7, 20, 1, 4, "worlds", 21}, {2, 1, 0, 3, 0, 0, 3, "worlds", 5},
        {0, 0, 1, 1, 0, 0, 1, "levels", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " all " << c.unlockAll
                                        << " in level " << c.startInLevel);
        Screen s(c.world, runner::os_macosx, 1, c.unlockAll);
        s.global(var::levels_complete).set(c.world, 5);
        s.control()->var(var::start_in_level) = c.startInLevel;
        s.run.runtime().gotoRoom(kMenuRoom);
        s.run.runtime().settleRoomChange();
        EXPECT_EQ(s.count(g::oWorld_complete), 0);
        const CInstance* menu = s.run.first(g::oMenu);
        EXPECT_EQ(s.control()->get(var::current_world).num(), c.currentWorld);
        EXPECT_EQ(s.control()->get(var::current_level).num(), c.currentLevel);
        EXPECT_EQ(menu->get(var::world_page).num(), c.page);
        EXPECT_EQ(menu->get(var::world_select).num(), c.select);
        EXPECT_EQ(std::string(menu->get(var::state).text()), c.state);
        EXPECT_EQ(s.global(var::levels_complete).at(c.world).num(), c.complete);
    }
}

// Input counts once the prompt is full, and is not remembered from before; however many
// inputs come before the room changes, one transition goes to the menu.
TEST(WorldComplete, OneWayBackToTheMenu) {
    Screen s(0);
    s.frames(148);
    s.press('Z');  // frames 149-150, before the prompt is full
    s.frames(12);
    EXPECT_EQ(s.count(g::oTransition), 0);
    s.press('Z');
    s.press('X');
    s.run.runtime().input().setMouseButton(runner::mb_left, true);
    s.frames(1);
    s.run.runtime().input().setMouseButton(runner::mb_left, false);
    s.frames(1);  // a click, released
    EXPECT_EQ(s.count(g::oTransition), 1);
    EXPECT_EQ(s.run.first(g::oTransition)->get(var::room_go).num(), kMenuRoom);
    s.frames(60);
    EXPECT_EQ(s.run.runtime().room(), kMenuRoom);
}

// The prompt by platform and device; after the night world the thank-you lines, and input
// already counts while its prompt is still fading in.
TEST(WorldComplete, TextsByWorldAndPlatform) {
    struct Case {
        const char* name;
        double world;
        int os;
        const char* method;
        std::vector<std::string> lines;  // all drawn at frame 330
    };
    const Case cases[] = {
        {"desktop",
         0,
         runner::os_macosx,
         "WASD",
         {"you have completed", "the purple world", "press any key", "to continue"}},
        {"gamepad", 3, runner::os_windows, "gamepad", {"the orange world", "press start"}},
        {"touch", 0, runner::os_android, "WASD", {"tap to continue"}},
        {"night world",
         7,
         runner::os_macosx,
         "WASD",
         {"thank you so much", "for playing tarvolin", "you did great", "I really appreciate it",
          "press any key"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(c.world, c.os);
        s.control()->var(var::input_method) = c.method;
        s.frames(330);
        const std::set<std::string> drawn = s.texts();
        for (const std::string& line : c.lines) EXPECT_TRUE(drawn.count(line)) << line;
        EXPECT_EQ(drawn.count("to continue") + drawn.count("tap to continue"), 1u);
    }
    Screen night(7);
    night.frames(161);
    night.press('Z');
    EXPECT_LT(night.slot(15), 1);
    EXPECT_EQ(night.count(g::oTransition), 1);
    Screen linux(0, runner::os_linux);
    linux.frames(330);
    EXPECT_EQ(linux.texts().count("press any key") + linux.texts().count("tap to continue"), 0u);
}

// The road itself: the last level of the purple world played through its recorded solution
// leads to the world-complete screen, and a key from there to the menu on the green world's cell.
TEST(WorldComplete, FromTheLastLevelToTheNextWorld) {
    GameRun run;
    run.enterRoom(kLastLevelOfWorld0);
    run.first(g::oControl)->var(var::start_in_level) = 0;
    runner::InputScript solution;
    std::string error;
    ASSERT_TRUE(solution.load(std::string(TARVOLIN_SOURCE_DIR "/data/solutions/") +
                                  run.runtime().roomDef().name + ".input",
                              error))
        << error;
    for (std::uint64_t f = 0; f < 1200 && run.runtime().room() != kWorldCompleteRoom; ++f) {
        solution.apply(f, run.runtime().input());
        run.frames(1);
    }
    ASSERT_EQ(run.runtime().room(), kWorldCompleteRoom);
    run.runtime().input().releaseAll();
    EXPECT_EQ(run.global(var::worlds_unlocked).num(), 2);
    run.frames(250);
    run.runtime().input().setKey('Z', true);
    run.frames(1);
    run.runtime().input().setKey('Z', false);
    run.frames(60);
    ASSERT_EQ(run.runtime().room(), kMenuRoom);
    const CInstance* menu = run.first(g::oMenu);
    EXPECT_EQ(std::string(menu->get(var::state).text()), "worlds");
    EXPECT_EQ(menu->get(var::world_select).num(), 1);
    EXPECT_EQ(run.first(g::oControl)->get(var::current_world).num(), 1);
    EXPECT_EQ(run.global(var::levels_complete).at(0).num(), 21);
}

// Rockets and confetti in a level of world `world`, on the effects layer.
class Sky {
  public:
    explicit Sky(double world) {
        run.enterRoom(kFirstLevel);
        run.first(g::oControl)->var(var::current_world) = world;
        layer_ = run.runtime().createLayer(-1000, "effects");
    }
    CInstance* make(int object, double x, double y) {
        return run.runtime().createInstance(x, y, object, -1000, layer_);
    }
    GameRun run;

  private:
    int layer_;
};

// A rocket from row 190 bursts after its count of steps, yspeed pixels a step higher each,
// into eight pieces of confetti there; the pink and red worlds' confetti differ from their
// rockets.
TEST(Fireworks, BurstHeightsAndColours) {
    struct Case {
        double bang, speed, burstY;
        double world;
        runner::Colour rocket, confetti;
    };
    const Case cases[] = {
        {30, 1, 160, 0, runner::make_color_rgb(188, 36, 125), runner::make_color_rgb(188, 36, 125)},
        {60, 1.5, 100, 4, runner::make_color_rgb(255, 36, 45),
         runner::make_color_rgb(244, 60, 172)},
        {90, 2, 10, 5, runner::make_color_rgb(178, 0, 3), runner::make_color_rgb(255, 236, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bang << " steps at " << c.speed);
        Sky sky(c.world);
        CInstance* rocket = sky.make(g::oFirework, 100, 190);
        const int id = rocket->id;
        rocket->var(var::bang_alarm) = c.bang;
        rocket->var(var::yspeed) = c.speed;
        EXPECT_EQ(rocket->get(var::firew_color).num(), c.rocket);
        sky.run.frames(static_cast<int>(c.bang) - 1);
        ASSERT_NE(sky.run.runtime().resolve(id), nullptr);
        EXPECT_NEAR(rocket->y, 190 - (c.bang - 1) * c.speed, 1e-9);
        EXPECT_EQ(sky.run.runtime().count(g::oConfetti), 0);
        sky.run.frames(1);
        EXPECT_EQ(sky.run.runtime().resolve(id), nullptr);
        ASSERT_EQ(sky.run.runtime().count(g::oConfetti), 8);
        const CInstance* piece = sky.run.first(g::oConfetti);
        EXPECT_NEAR(piece->ystart, c.burstY, 1e-9);
        EXPECT_EQ(piece->get(var::my_color).num(), c.confetti);
    }
}

// A piece slows sideways by 0.05 a frame to rest (39 px of drift from 2 px a frame, 9.5 from
// 1), falls ever faster up to 6 px a frame, and goes after the frame it is drawn below row 200.
TEST(Confetti, DriftsAndFalls) {
    for (const double xspeed : {2.0, -1.0}) {
        SCOPED_TRACE(xspeed);
        Sky sky(0);
        CInstance* piece = sky.make(g::oConfetti, 100, 20);
        const int id = piece->id;
        piece->var(var::xspeed) = xspeed;
        piece->var(var::yspeed) = -3;
        sky.run.frames(60);
        EXPECT_NEAR(piece->x - 100, xspeed > 0 ? 39 : -9.5, 1e-9);
        EXPECT_NEAR(piece->get(var::xspeed).num(), 0, 1e-9);
        double y = piece->y;
        while (y <= 200) {
            sky.run.frames(1);
            ASSERT_NE(sky.run.runtime().resolve(id), nullptr) << y;
            y = piece->y;
        }
        sky.run.frames(1);  // drawn and moved once more below 200, then gone
        EXPECT_EQ(sky.run.runtime().resolve(id), nullptr);
    }
}

}  // namespace
