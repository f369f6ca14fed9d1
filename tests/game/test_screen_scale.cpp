// Fitting the view to touch screens, the controller's refit at every room start, and the
// developer's screen-size simulator, on the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/prelude.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;

// A save that keeps the game in a 960 x 540 window rather than full screen.
GameRun::Options windowed() {
    return GameRun::withSave("[OPTIONS]\r\nscreen_setting=\"Mg==\"\r\n[PROGRESS]\r\n");
}

struct ViewSize {
    double w, h;
};

ViewSize cameraSize(GameRun& run) {
    const runner::ViewDef& v = run.runtime().view(0);
    return {v.cameraW, v.cameraH};
}

void press(GameRun& run, int key) {
    run.runtime().input().setKey(key, true);
    run.frames(1);
    run.runtime().input().setKey(key, false);
    run.frames(1);
}

// Enters the current room again, as a restart does: the controller's Room Start runs.
void reenterRoom(GameRun& run) {
    run.runtime().gotoRoom(run.runtime().room());
    run.runtime().settleRoomChange();
}

TEST(ScreenScale, FitsEveryScreenShape) {
    struct Case {
        double w, h;
        double pin;
        ViewSize view;
    };
    const Case cases[] =
        {
            {1920, 1080, 180, {320, 180}}, {2436, 1125, 180, {390, 180}},
            {1334, 750, 180, {320, 180}},  {1136, 640, 180, {320, 180}},
            {2732, 2048, 240, {320, 240}}, {2224, 1668, 240, {320, 240}},
            {2048, 1536, 240, {320, 240}}, {1920, 1200, 220, {352, 220}},
            {1824, 1200, 220, {335, 220}}, {1515, 1080, 240, {337, 240}},
            {1750, 1000, 180, {315, 180}},  // exactly 1.75 keeps the pin at 180
            {1500, 1000, 220, {330, 220}},  // exactly 1.5 gets 220
            {1125, 2436, 240, {180, 240}},  // portrait: the loop stops at once
            {2646, 1488, 180, {320, 180}},  // the height comes out a hair under 180
        };
    GameRun run(windowed());
    runner::Graphics& gfx = run.session().gfx();
    CInstance* ctl = run.first(binding::oControl);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        game::call(gml_Script_scrScreenScale_new, ctl, ctl, {c.w, c.h});
        EXPECT_EQ(ctl->get(var::pin_height).num(), c.pin);
        EXPECT_DOUBLE_EQ(ctl->get(var::check_ratio).num(), c.w / c.h);
        const ViewSize view = cameraSize(run);
        EXPECT_EQ(view.w, c.view.w);
        EXPECT_NEAR(view.h, c.view.h, 1e-9);  // script_h / (script_h / pin), a hair off at times
        EXPECT_EQ(run.runtime().view(0).portW, c.view.w);
        EXPECT_EQ(gfx.surfaceWidth(), c.view.w);
        EXPECT_EQ(gfx.surfaceHeight(), c.view.h);
        EXPECT_EQ(run.session().gfx().window_get_width(), c.view.w);
        EXPECT_EQ(run.session().gfx().window_get_height(), c.view.h);
    }
    // The 321 case leaves the scaled view a pixel short of the screen.
    game::call(gml_Script_scrScreenScale_new, ctl, ctl, {1334, 750});
    EXPECT_EQ(std::lround(ctl->get(var::screen_width).num() * ctl->get(var::screen_ratio).num()),
              1333);
}

TEST(ScreenScale, ScreensWithoutAreaAreNotFitted) {
    GameRun run;
    CInstance* ctl = run.first(binding::oControl);
    for (const ViewSize s :
         {ViewSize{1920, 0}, ViewSize{0, 1080}, ViewSize{-1920, 1080}, ViewSize{1920, -1080}}) {
        game::call(gml_Script_scrScreenScale_new, ctl, ctl, {s.w, s.h});
        EXPECT_EQ(cameraSize(run).w, 320);
        EXPECT_EQ(cameraSize(run).h, 180);
    }
}

// The first rule: height 180 whatever the shape, no whole-pixel rounding, no 321 correction;
// touch platforms only.
TEST(ScreenScale, OlderRuleKeepsTheHeight) {
    struct Case {
        int os;
        ViewSize view;
    };
    for (const Case& c : {Case{runner::os_ios, {321, 180}}, Case{runner::os_macosx, {320, 180}}}) {
        GameRun::Options o = GameRun::onPlatform(c.os);
        o.start = false;
        GameRun run(o);
        run.session().gfx().setDisplaySize(1334, 750);
        run.runtime().start();
        CInstance* ctl = run.first(binding::oControl);
        run.session().gfx().setDisplaySize(2048, 1536);  // a tablet: still 180 high
        game::call(gml_Script_scrScreenScaleInit, ctl, ctl);
        if (c.os == runner::os_ios) {
            EXPECT_EQ(cameraSize(run).w, 240);
            EXPECT_NEAR(cameraSize(run).h, 180, 1e-9);
        }
        run.session().gfx().setDisplaySize(1334, 750);
        game::call(gml_Script_scrScreenScaleInit, ctl, ctl);
        EXPECT_EQ(cameraSize(run).w, c.view.w);
        EXPECT_NEAR(cameraSize(run).h, c.view.h, 1e-9);
    }
}

// Which display each room start fits the view to, by platform and the simulator switch.
TEST(ScreenScale, RoomStartFitsTouchScreensAndTheSimulatedScreen) {
    struct Case {
        int os;
        bool simulator;
        ViewSize view;
    };
    const Case cases[] = {
        {runner::os_macosx, false, {320, 180}},  // a desktop keeps the room's view
        {runner::os_linux, false, {320, 180}},
        {runner::os_macosx, true, {352, 220}},  // the simulated 1920 x 1200
        {runner::os_ios, false, {390, 180}},    // the display, 2436 x 1125
        {runner::os_android, false, {390, 180}},
        {runner::os_ios, true, {390, 180}},  // both run; the display comes last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "os " << c.os << " simulator " << c.simulator);
        GameRun::Options o = GameRun::onPlatform(c.os);
        o.start = false;
        GameRun run(o);
        run.session().gfx().setDisplaySize(2436, 1125);
        run.runtime().start();
        if (c.simulator) {
            run.runtime().global().var(var::screen_size_test) = 1;
            run.runtime().global().var(var::simulate_w) = 1920;
            run.runtime().global().var(var::simulate_h) = 1200;
            reenterRoom(run);
        }
        EXPECT_EQ(cameraSize(run).w, c.view.w);
        EXPECT_NEAR(cameraSize(run).h, c.view.h, 1e-9);
        // The next room starts from its own view and is fitted again.
        reenterRoom(run);
        EXPECT_EQ(cameraSize(run).w, c.view.w);
    }
}

std::vector<std::string> textsDrawn(GameRun& run) {
    std::vector<std::string> texts;
    for (const runner::DrawCall& d : run.session().gfx().recorder().calls()) {
        if (d.kind == runner::DrawKind::Text) texts.push_back(d.text);
    }
    return texts;
}

bool drew(GameRun& run, const std::string& text) {
    const auto texts = textsDrawn(run);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(ScreenSizeSimulator, OffByDefault) {
    GameRun run(windowed());
    runner::DrawRecorder& rec = run.session().gfx().recorder();
    rec.setEnabled(true);
    for (int key : {'T', '2', 'Y'}) press(run, key);
    EXPECT_FALSE(drew(run, "--- iOS ---"));
    EXPECT_EQ(run.global(var::scrtest_active).num(), 0);
    EXPECT_EQ(run.global(var::simulate_w).num(), 1920);
    EXPECT_EQ(run.session().gfx().window_get_width(), 960);
}

TEST(ScreenSizeSimulator, PanelPicksAndAppliesADevice) {
    GameRun run(windowed());
    runner::DrawRecorder& rec = run.session().gfx().recorder();
    rec.setEnabled(true);
    run.runtime().global().var(var::screen_size_test) = 1;
    run.frames(1);
    EXPECT_FALSE(drew(run, "--- iOS ---"));  // hidden until T

    press(run, 'T');
    EXPECT_TRUE(drew(run, "--- iOS ---"));
    EXPECT_TRUE(drew(run, "--- android ---"));
    EXPECT_TRUE(drew(run, "1. HD (iPhone 8+, 7+, 6+, 6s+) - 1920 x 1080"));
    EXPECT_TRUE(drew(run, "10. 1.4 - 1515 x 1080"));
    EXPECT_TRUE(drew(run, "w: 960\nh: 540\n\nsimw: 1920\nsimh: 1080\nsimratio: 1.778"));
    // Row 7 sits below the android heading, 22 pixels further down.
    for (const runner::DrawCall& d : rec.calls()) {
        if (d.text.rfind("8. ", 0) == 0) {
            EXPECT_EQ(d.y, run.runtime().view(0).cameraY + 4 + 11 + 77 + 22);
            EXPECT_DOUBLE_EQ(d.alpha, 0.4);
        }
        if (d.text.rfind("1. ", 0) == 0) {
            EXPECT_DOUBLE_EQ(d.alpha, 0.8);
        }
    }

    press(run, '1');  // already on the first row
    EXPECT_EQ(run.global(var::scrtest_setting).num(), 0);
    press(run, '2');
    EXPECT_EQ(run.global(var::scrtest_setting).num(), 1);
    EXPECT_EQ(run.global(var::simulate_w).num(), 2436);
    EXPECT_EQ(run.global(var::simulate_h).num(), 1125);
    EXPECT_EQ(run.session().gfx().window_get_width(), 960);  // picked, not applied

    press(run, 'Y');
    EXPECT_EQ(run.session().gfx().window_get_width(), 390);
    EXPECT_EQ(run.session().gfx().window_get_height(), 180);
    EXPECT_EQ(cameraSize(run).w, 390);

    for (int k = 0; k < 12; ++k) press(run, '2');
    EXPECT_EQ(run.global(var::scrtest_setting).num(), 9);

    // Hidden again, the choice stays and the next room is fitted to it.
    press(run, 'T');
    rec.clear();
    run.frames(1);
    EXPECT_FALSE(drew(run, "--- iOS ---"));
    reenterRoom(run);
    EXPECT_EQ(cameraSize(run).w, 337);
    EXPECT_EQ(cameraSize(run).h, 240);
    // The HUD leaves white, left-aligned drawing behind.
    EXPECT_EQ(run.session().gfx().state().halign, runner::fa_left);
}

}  // namespace
