// The controller's input flags and input method, on the real game: keys, gamepad buttons, the
// left stick, and taps and swipes on touch devices.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "runner/input_script.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
using namespace runner;

// Every flag by a short name, for tables and messages.
const std::map<std::string, int>& flagSlots() {
    static const std::map<std::string, int> slots = {
        {"up_press", var::up_input_press},
        {"up_check", var::up_input_check},
        {"up_released", var::up_input_released},
        {"down_press", var::down_input_press},
        {"down_check", var::down_input_check},
        {"down_released", var::down_input_released},
        {"left_press", var::left_input_press},
        {"left_check", var::left_input_check},
        {"left_released", var::left_input_released},
        {"right_press", var::right_input_press},
        {"right_check", var::right_input_check},
        {"right_released", var::right_input_released},
        {"button1_press", var::button1_input_press},
        {"button1_check", var::button1_input_check},
        {"button1_released", var::button1_input_released},
        {"button2_press", var::button2_input_press},
        {"button2_check", var::button2_input_check},
        {"button2_released", var::button2_input_released},
        {"buttonr_press", var::buttonr_input_press},
        {"buttonr_check", var::buttonr_input_check},
        {"buttonr_released", var::buttonr_input_released},
    };
    return slots;
}

// The names of the flags that are 1 now.
std::set<std::string> raised(GameRun& run) {
    std::set<std::string> on;
    for (const auto& [name, slot] : flagSlots()) {
        const double v = run.global(slot).num();
        EXPECT_TRUE(v == 0 || v == 1) << name << " = " << v;
        if (v == 1) on.insert(name);
    }
    return on;
}

std::string method(GameRun& run) {
    return std::string(run.first(binding::oControl)->get(var::input_method).text());
}

void setMethod(GameRun& run, const char* m) {
    run.first(binding::oControl)->var(var::input_method) = m;
}

// Keys and gamepad buttons held in one frame, and what that frame raises; letting go of them
// raises the matching released flags.
TEST(InputFlags, KeysAndButtonsOnADesktop) {
    struct Case {
        std::vector<int> keys;
        std::vector<int> buttons;
        std::set<std::string> held;  // each raises its press and check, then its released
        std::set<std::string> extraPress;
        const char* method;
    };
    const Case cases[] = {
        {{'W'}, {}, {"up"}, {}, "WASD"},
        {{vk_up}, {}, {"up"}, {}, "arrows"},
        {{'W', vk_up}, {}, {"up"}, {}, "arrows"},
        {{'A', vk_down}, {}, {"left", "down"}, {}, "arrows"},
        {{vk_left, 'S'}, {}, {"left", "down"}, {}, "arrows"},  // arrows win whatever the order
        {{'D'}, {}, {"right"}, {}, "WASD"},
        {{vk_right}, {}, {"right"}, {}, "arrows"},
        {{'K'}, {}, {"button1"}, {}, "WASD"},
        {{'X'}, {}, {"button1"}, {}, "arrows"},
        {{'L'}, {}, {"button2"}, {}, "WASD"},
        {{'Z'}, {}, {"button2"}, {}, "arrows"},
        {{'R'}, {}, {}, {}, "start"},  // the restart key is read by the restart itself
        {{'W'}, {gp_padl}, {"up", "left"}, {}, "gamepad"},
        {{vk_up}, {gp_padu}, {"up"}, {}, "gamepad"},
        {{}, {gp_padd}, {"down"}, {}, "gamepad"},
        {{}, {gp_padr}, {"right"}, {}, "gamepad"},
        {{}, {gp_face1}, {"button2"}, {}, "gamepad"},
        // In play the back button fires the magnet too.
        {{}, {gp_face2}, {"button1"}, {"button2_press"}, "gamepad"},
        {{}, {gp_face4}, {"buttonr"}, {}, "start"},
        {{}, {gp_face3}, {}, {"button2_press"}, "start"},
        {{}, {gp_shoulderl}, {}, {"button2_press"}, "start"},
        {{}, {gp_shoulderrb}, {}, {"button2_press"}, "start"},
        {{}, {gp_start, gp_select, gp_stickl}, {}, {}, "start"},
    };
    GameRun run;
    InputState& input = run.runtime().input();
    input.setGamepadConnected(true);
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(testing::Message() << "case " << n);
        setMethod(run, "start");
        for (int k : c.keys) input.setKey(k, true);
        for (int b : c.buttons) input.setGamepadButton(b, true);
        run.frames(1);
        std::set<std::string> expected = c.extraPress;
        for (const std::string& d : c.held) expected.insert({d + "_press", d + "_check"});
        EXPECT_EQ(raised(run), expected);
        EXPECT_EQ(method(run), c.method);

        run.frames(1);  // held: check flags only
        std::set<std::string> holding;
        for (const std::string& d : c.held) holding.insert(d + "_check");
        EXPECT_EQ(raised(run), holding);

        input.releaseAll();
        run.frames(1);
        std::set<std::string> released;
        for (const std::string& d : c.held) released.insert(d + "_released");
        EXPECT_EQ(raised(run), released);
        run.frames(1);
        EXPECT_TRUE(raised(run).empty());
    }
}

// The back button fires the magnet only in play: not in the menu room, not under the pause menu.
TEST(InputFlags, BackButtonIsNoMagnetInTheMenuOrThePause) {
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu room" : "pause menu");
        GameRun run;
        if (menu) {
            run.runtime().gotoRoom(2);
            run.runtime().settleRoomChange();
            ASSERT_EQ(run.runtime().room(), 2);
        } else {
            run.runtime().createInstance(0, 0, binding::oPause, 0);
        }
        InputState& input = run.runtime().input();
        input.setGamepadConnected(true);
        input.setGamepadButton(gp_face2, true);
        input.setGamepadButton(gp_shoulderr, true);
        run.frames(1);
        EXPECT_EQ(raised(run), (std::set<std::string>{"button1_press", "button1_check"}));
    }
}

// The left stick: a press when it leaves the dead zone, the check while it stays out.
TEST(InputFlags, LeftStick) {
    struct Frame {
        double h, v;
        std::set<std::string> flags;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        const char* method = "gamepad";
    };
    std::vector<Frame> heldLeft(10, Frame{-1, 0, {"left_check"}});
    heldLeft[0].flags.insert("left_press");
    const Case cases[] = {
        {"held left ten frames", heldLeft},
        {"inside the dead zone", {{0.3, -0.39, {}}, {-0.3, 0.3, {}}}, "WASD"},
        {"right, back to the middle, right again",
         {{0.5, 0, {"right_press", "right_check"}},
          {0.9, 0, {"right_check"}},
          {0, 0, {}},
          {0.5, 0, {"right_press", "right_check"}}}},
        {"straight from right to left presses nothing",
         {{1, 0, {"right_press", "right_check"}}, {-1, 0, {"left_check"}}}},
        {"down, then up within one frame",
         {{0, 1, {"down_press", "down_check"}}, {0, -1, {"up_check"}}}},
        {"up from the middle", {{0, 0, {}}, {0, -0.8, {"up_press", "up_check"}}}},
        {"a diagonal", {{0.7, 0.7, {"right_press", "right_check", "down_press", "down_check"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run;
        InputState& input = run.runtime().input();
        input.setGamepadConnected(true);
        setMethod(run, "WASD");
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            input.setGamepadAxis(gp_axislh, c.frames[f].h);
            input.setGamepadAxis(gp_axislv, c.frames[f].v);
            run.frames(1);
            EXPECT_EQ(raised(run), c.frames[f].flags) << "frame " << f;
        }
        EXPECT_EQ(method(run), c.method);
    }
}

// The input script's way: right held from frame 10 to 19 gives one press and one release.
TEST(InputFlags, HeldThenReleasedGivesOnePressAndOneRelease) {
    GameRun run;
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("10 down right\n20 up right\n", "test", error)) << error;
    std::vector<int> presses, checks, releases;
    for (int f = 0; f < 30; ++f) {
        script.apply(static_cast<std::uint64_t>(f), run.runtime().input());
        run.frames(1);
        if (run.global(var::right_input_press) == 1) presses.push_back(f);
        if (run.global(var::right_input_check) == 1) checks.push_back(f);
        if (run.global(var::right_input_released) == 1) releases.push_back(f);
    }
    EXPECT_EQ(presses, std::vector<int>{10});
    EXPECT_EQ(releases, std::vector<int>{20});
    EXPECT_EQ(checks.size(), 10u);
    EXPECT_EQ(checks.front(), 10);
}

// A key, pad button or finger that goes down and up again between two frames (a tap quicker
// than a frame) still counts in the next frame: its press and its release, though not held. A
// quick touch is a tap where it was made, not only near the room's corner. The R key, read by
// the controller itself, and the pad's Y restart the level.
TEST(InputFlags, TapBetweenTwoFramesCounts) {
    struct Case {
        const char* name;
        int os;
        std::function<void(InputState&, bool down)> set;
        std::set<std::string> flags;
        bool restarts;
    };
    const auto key = [](int k) { return [k](InputState& in, bool down) { in.setKey(k, down); }; };
    const auto button = [](int b) {
        return [b](InputState& in, bool down) { in.setGamepadButton(b, down); };
    };
    const auto touch = [](double x, double y) {
        return [x, y](InputState& in, bool down) {
            in.setMousePosition(x, y);
            in.setMouseButton(mb_left, down);
        };
    };
    const Case cases[] = {
        {"Z", os_macosx, key('Z'), {"button2_press", "button2_released"}, false},
        {"left arrow", os_macosx, key(vk_left), {"left_press", "left_released"}, false},
        {"R", os_macosx, key('R'), {}, true},
        {"pad A", os_macosx, button(gp_face1), {"button2_press", "button2_released"}, false},
        {"pad Y", os_macosx, button(gp_face4), {"buttonr_press", "buttonr_released"}, true},
        {"touch mid-screen", os_ios, touch(200, 120), {"button2_press"}, false},
        {"touch over the HUD", os_ios, touch(200, 30), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run(GameRun::onPlatform(c.os));
        run.runtime().destroyInstance(run.first(binding::oIntro));
        InputState& input = run.runtime().input();
        input.setGamepadConnected(true);
        run.frames(1);
        c.set(input, true);
        c.set(input, false);
        run.frames(1);
        EXPECT_EQ(raised(run), c.flags);
        EXPECT_EQ(run.runtime().count(binding::oTransition), c.restarts ? 1 : 0);
        run.frames(1);
        EXPECT_TRUE(raised(run).empty());
    }
}

// ---- touch ----

struct Touch {
    bool down;
    double x, y;
};

// A finger held for n frames at a point, or lifted (the position stays where it was).
void hold(std::vector<Touch>& t, int n, double x, double y) {
    t.insert(t.end(), n, Touch{true, x, y});
}
void lift(std::vector<Touch>& t, int n = 1) {
    const Touch last = t.empty() ? Touch{false, 0, 0} : t.back();
    t.insert(t.end(), n, Touch{false, last.x, last.y});
}

// What a frame raised, in short: T tap (confirm), R/L press right/left, r/l check right/left.
std::string touchFlags(GameRun& run) {
    std::string s;
    if (run.global(var::button2_input_press) == 1) s += "T";
    if (run.global(var::right_input_press) == 1) s += "R";
    if (run.global(var::right_input_check) == 1) s += "r";
    if (run.global(var::left_input_press) == 1) s += "L";
    if (run.global(var::left_input_check) == 1) s += "l";
    return s;
}

// Runs the frames and gives what each frame raised, by frame, leaving out frames of nothing.
std::map<int, std::string> runTouches(GameRun& run, const std::vector<Touch>& touches) {
    InputState& input = run.runtime().input();
    std::map<int, std::string> seen;
    for (std::size_t f = 0; f < touches.size(); ++f) {
        input.setMousePosition(touches[f].x, touches[f].y);
        input.setMouseButton(mb_left, touches[f].down);
        run.frames(1);
        if (std::string s = touchFlags(run); !s.empty()) seen[static_cast<int>(f)] = s;
    }
    return seen;
}

std::vector<Touch> tap(int heldFrames, double x, double y, double liftY) {
    std::vector<Touch> t;
    hold(t, heldFrames, x, y);
    t.push_back({false, x, liftY});
    lift(t);
    return t;
}

// A swipe 40 pixels right, held, then dragged back past the start to 40 pixels left, lifted.
std::vector<Touch> swipeRightThenLeft() {
    std::vector<Touch> t;
    hold(t, 2, 100, 100);  // frames 0-1
    hold(t, 3, 140, 130);  // 2-4: more than 32 pixels right
    hold(t, 1, 120, 100);  // 5: back within 32 pixels
    hold(t, 2, 60, 100);   // 6-7: more than 32 pixels left
    lift(t);               // 8
    return t;
}

TEST(TouchInput, TapsAndSwipes) {
    std::vector<Touch> moved;  // moved 40 pixels and back: no tap any more
    hold(moved, 2, 100, 100);
    hold(moved, 1, 100, 140);
    hold(moved, 2, 100, 100);
    lift(moved);
    std::vector<Touch> slow;  // moved only 32 pixels: still a tap
    hold(slow, 2, 100, 100);
    hold(slow, 2, 132, 100);
    lift(slow);

    struct Case {
        const char* name;
        std::vector<Touch> touches;
        std::map<int, std::string> expected;
    };
    const Case cases[] = {
        {"20 frames down: a tap", tap(20, 100, 100, 100), {{20, "T"}}},
        {"48 frames down: still a tap", tap(48, 100, 100, 100), {{48, "T"}}},
        {"49 frames down: too long", tap(49, 100, 100, 100), {}},
        {"lifted at y 30, over the HUD", tap(5, 100, 100, 30), {}},
        {"lifted at y 34 exactly", tap(5, 100, 100, 34), {}},
        {"lifted at y 35", tap(5, 100, 100, 35), {{5, "T"}}},
        {"moved more than 32 pixels and back", moved, {}},
        {"moved 32 pixels", slow, {{4, "T"}}},
        {"swipe right, then left",
         swipeRightThenLeft(),
         {{2, "Rr"}, {3, "r"}, {4, "r"}, {6, "l"}, {7, "l"}}},
    };
    GameRun run(GameRun::onPlatform(os_ios));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runTouches(run, c.touches), c.expected);
    }
}

// Touch acts only on touch devices in play; keys and buttons never act on touch devices.
TEST(TouchInput, WhereTouchDoesNothing) {
    struct Case {
        const char* name;
        int os;
        int room;
        bool pause;
    };
    const Case cases[] = {
        {"desktop", os_macosx, 3, false},
        {"menu room", os_ios, 2, false},
        {"pause menu", os_android, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run(GameRun::onPlatform(c.os));
        if (c.room != 3) {
            run.runtime().gotoRoom(c.room);
            run.runtime().settleRoomChange();
        }
        if (c.pause) run.runtime().createInstance(0, 0, binding::oPause, 0);
        EXPECT_TRUE(runTouches(run, tap(5, 100, 100, 100)).empty());
        EXPECT_TRUE(runTouches(run, swipeRightThenLeft()).empty());
    }

    GameRun phone(GameRun::onPlatform(os_ios));
    InputState& input = phone.runtime().input();
    input.setGamepadConnected(true);
    for (int k : {int{'W'}, vk_left, int{'L'}, int{'Z'}, int{'K'}}) input.setKey(k, true);
    for (int b : {gp_face1, gp_face2, gp_face4, gp_padu}) input.setGamepadButton(b, true);
    input.setGamepadAxis(gp_axislh, 1);
    const std::string before = method(phone);
    phone.frames(1);
    EXPECT_TRUE(raised(phone).empty());
    EXPECT_EQ(method(phone), before);
}

// A finger already down in the game's first frame can swipe (it has no earlier lift that
// would have cleared the swipe state).
TEST(TouchInput, FingerDownFromTheFirstFrame) {
    GameRun run(GameRun::onPlatform(os_ios));
    std::vector<Touch> t;
    hold(t, 1, 100, 100);
    hold(t, 2, 150, 100);
    EXPECT_EQ(runTouches(run, t), (std::map<int, std::string>{{1, "Rr"}, {2, "r"}}));
}

}  // namespace
