// Touch rectangles (scrTouch_region) and the gamepad's any-button test (scrGamepad_anykey),
// called on the controller as their callers do once per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
using namespace runner;

// The rectangle the tests poll: x 100-140, y 50-70.
constexpr double kX = 100, kY = 50, kW = 40, kH = 20;

CInstance* control(GameRun& run) {
    return run.first(binding::oControl);
}

void region(GameRun& run, double index, double x = kX, double y = kY) {
    game::call(gml_Script_scrTouch_region, control(run), control(run), {x, y, kW, kH, index});
}

// inregion and the region's check, press and released flags, e.g. "1110".
std::string flags(GameRun& run, double index) {
    CInstance* c = control(run);
    std::string s;
    s += std::to_string(static_cast<int>(c->get(var::inregion).num()));
    for (int slot :
         {var::touch_button_check, var::touch_button_press, var::touch_button_released}) {
        s += std::to_string(static_cast<int>(c->get(slot).at(index).num()));
    }
    return s;
}

Colour drawColour(GameRun& run) {
    return run.session().gfx().state().colour;
}

// The pointer at a point, the finger down or up, for one frame.
void pointer(GameRun& run, bool down, double x, double y) {
    run.runtime().input().setMousePosition(x, y);
    run.runtime().input().setMouseButton(mb_left, down);
    run.frames(1);
}

// A finger held still at each point: inside only strictly within the rectangle.
TEST(TouchRegion, EdgesAreOutside) {
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {120, 60, true},         {100, 60, false},         {140, 60, false},
        {120, 50, false},        {120, 70, false},         {100.001, 50.001, true},
        {139.999, 69.999, true}, {100 + 1e-11, 60, false}, {90, 60, false},
        {120, 80, false},
    };
    GameRun run(GameRun::onPlatform(os_ios));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        pointer(run, true, c.x, c.y);
        pointer(run, true, c.x, c.y);
        region(run, 16);
        EXPECT_EQ(flags(run, 16), c.inside ? "1100" : "0000");
        EXPECT_EQ(drawColour(run), c.inside ? c_white : c_red);
        pointer(run, false, c.x, c.y);
    }
}

// Gestures frame by frame: the flags and the draw colour each call leaves.
TEST(TouchRegion, GesturesAndColours) {
    struct Frame {
        bool down;
        double x, y;
        const char* flags;
        Colour colour;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"held inside",
         {{false, 120, 60, "1000", c_green},
          {true, 120, 60, "1110", c_lime},
          {true, 121, 61, "1100", c_white},
          {false, 121, 61, "1001", c_blue},
          {false, 121, 61, "1000", c_green}}},
        {"begun inside, lifted outside",
         {{true, 120, 60, "1110", c_lime},
          {true, 150, 60, "0000", c_red},
          {false, 150, 60, "0000", c_red}}},
        {"begun outside, lifted inside",
         {{true, 90, 60, "0000", c_red},
          {true, 120, 60, "1100", c_white},
          {false, 120, 60, "1001", c_blue}}},
    };
    GameRun run(GameRun::onPlatform(os_ios));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            const Frame& fr = c.frames[f];
            pointer(run, fr.down, fr.x, fr.y);
            region(run, 16);
            EXPECT_EQ(flags(run, 16), fr.flags) << "frame " << f;
            EXPECT_EQ(drawColour(run), fr.colour) << "frame " << f;
        }
    }
}

TEST(TouchRegion, DesktopsOnlyTellInside) {
    GameRun run;
    pointer(run, true, 120, 60);
    region(run, 16);
    EXPECT_EQ(flags(run, 16), "1000");
    EXPECT_EQ(drawColour(run), c_red);
}

// Each region id keeps its own flags; the integer part of the id picks the entry.
TEST(TouchRegion, RegionsKeepTheirOwnFlags) {
    GameRun run(GameRun::onPlatform(os_ios));
    pointer(run, true, 120, 60);
    region(run, 32.7);
    region(run, 666, 0, 0);  // elsewhere
    EXPECT_EQ(flags(run, 32), "0110");
    pointer(run, true, 120, 60);
    region(run, 16);
    EXPECT_EQ(flags(run, 32), "1110");  // inregion is the last call's; 32 is as it was
    EXPECT_EQ(flags(run, 666), "1000");
}

// The developer overlay: the outline in the state colour, then the flags and the id in red at
// absolute room positions by id.
TEST(TouchRegion, DeveloperOverlay) {
    GameRun run(GameRun::onPlatform(os_ios));
    game::G(var::touch_region_test) = 1;
    gml::draw_set_halign(fa_right);
    pointer(run, true, 120, 60);
    DrawRecorder& rec = run.session().gfx().recorder();
    rec.clear();
    rec.setEnabled(true);
    region(run, 16);
    rec.setEnabled(false);
    ASSERT_EQ(rec.calls().size(), 3u);
    const DrawCall& box = rec.calls()[0];
    EXPECT_EQ(box.kind, DrawKind::Rectangle);
    EXPECT_TRUE(box.outline);
    EXPECT_EQ(box.colour, c_lime);
    EXPECT_EQ((std::vector<double>{box.x, box.y, box.x2, box.y2}),
              (std::vector<double>{100, 50, 140, 70}));
    const DrawCall& state = rec.calls()[1];
    const DrawCall& id = rec.calls()[2];
    EXPECT_EQ(state.text, "110");
    EXPECT_EQ(id.text, "16");
    EXPECT_EQ((std::vector<double>{state.x, state.y, id.x, id.y}),
              (std::vector<double>{4, 164, 24, 164}));
    EXPECT_EQ(state.colour, c_red);
    EXPECT_EQ(state.state.halign, fa_left);
    EXPECT_EQ(drawColour(run), c_red);
}

// Any of the 16 buttons of gamepad 0 counts, once; the sticks never do.
TEST(GamepadAnyKey, ButtonsHeldAndPressed) {
    struct Frame {
        std::vector<int> buttons;
        double stick;
        bool held, pressed;
    };
    struct Case {
        const char* name;
        bool connected;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"no gamepad", false, {{{gp_face1, gp_start}, 0, false, false}}},
        {"two held, then a third",
         true,
         {{{gp_face1, gp_padu}, 0, true, true},
          {{gp_face1, gp_padu}, 0, true, false},
          {{gp_face1, gp_padu, gp_stickr}, 0, true, true},
          {{}, 0, false, false}}},
        {"sticks only", true, {{{}, 1, false, false}}},
        {"every button of the set",
         true,
         {{{gp_select}, 0, true, true},
          {{gp_shoulderrb}, 0, true, true},
          {{gp_padr}, 0, true, true},
          {{gp_stickl}, 0, true, true},
          {{gp_face4}, 0, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run;
        InputState& input = run.runtime().input();
        input.setGamepadConnected(c.connected);
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            for (int b = gp_face1; b <= gp_padr; ++b) {  // held in this frame or not
                const std::vector<int>& held = c.frames[f].buttons;
                input.setGamepadButton(b, std::find(held.begin(), held.end(), b) != held.end());
            }
            input.setGamepadAxis(gp_axislh, c.frames[f].stick);
            input.setGamepadAxis(gp_axisrv, c.frames[f].stick);
            run.frames(1);
            CInstance* self = control(run);
            game::call(gml_Script_scrGamepad_anykey, self, self);
            EXPECT_EQ(self->get(var::gamepad_anykey).num(), c.frames[f].held ? 1 : 0) << f;
            EXPECT_EQ(self->get(var::gamepad_anykey_press).num(), c.frames[f].pressed ? 1 : 0) << f;
        }
    }
}

}  // namespace
