// The controller's HUD on the real game: the level banner, the death prompt, the pause keys and
// buttons, the touch restart and the secrets counter, checked through the recorded draw calls
// and the instances they create.
#include <gtest/gtest.h>

#include <vector>

#include "core/prelude.h"
#include "tests/support/game_run.h"

namespace {

using runner::DrawCall;
using runner::DrawKind;
using testkit::GameRun;

// A level in play: the intro is gone, and the drawing is recorded.
class Hud {
  public:
    // Options with start switched off let the display size be set before the runtime starts, so
    // the start already sees it. The control instance is looked up after the start, the touch
    // flags are cleared, and recording is turned on last, so that only frames run through the test
    // are recorded.
    explicit Hud(int os = runner::os_macosx, int displayW = 1920, int displayH = 1080)
        : run_(options(os)) {
        run_.session().gfx().setDisplaySize(displayW, displayH);
        run_.runtime().start();
        ctl_ = run_.first(binding::oControl);
        run_.enterRoom(run_.runtime().room());
        // Region 0 matches neither button, so every check, press and released flag of both regions
        // becomes 0 and no button reads as held before the first finger().
        setTouchFlags(0, false);
        run_.session().gfx().recorder().setEnabled(true);
    }

    GameRun& run() { return run_; }
    runner::Runtime& rt() { return run_.runtime(); }
    CInstance* ctl() { return ctl_; }

    // Runs frames; the calls of the last one stay recorded.
    void frames(int n) {
        // The recorder is cleared before each frame, not after it, so the calls of the last frame
        // survive the loop; frames(0) leaves the recorder as it was.
        for (int k = 0; k < n; ++k) {
            run_.session().gfx().recorder().clear();
            run_.frames(1);
        }
    }
    // The key is down for exactly one frame; its release is seen only by the next frame any test
    // runs.
    void pressKey(int key) {
        rt().input().setKey(key, true);
        frames(1);
        rt().input().setKey(key, false);
    }
    void pressButton(int button) {
        // The gamepad is marked connected before its button is pressed, and the button is down for
        // exactly one frame.
        rt().input().setGamepadConnected(true);
        rt().input().setGamepadButton(button, true);
        frames(1);
        rt().input().setGamepadButton(button, false);
    }
    // A finger held on a touch button (region 16 restart, 32 pause) or lifted from it. The
    // touch regions read the finger as the mouse; the test also sets the flags they give, so
    // that the HUD sees them whether or not the regions are polled for real.
    void finger(int region, bool down) {
        // The point aimed at is 16 pixels in from each button's left edge. For a view at x 0 and
        // 320 wide with no notch, the restart finger lands at x 20 and the pause finger at x 302,
        // both at y 20.
        const double vx = rt().view(0).cameraX, vy = rt().view(0).cameraY;
        const RValue& notch = ctl_->var(var::iphonex_offset);  // unset before the first frame
        // An unset iphonex_offset counts as 0, so finger() can be used before the first frame.
        const double x = region == kRestart ? vx + 4 + (notch.isUnset() ? 0 : notch.num()) + 16
                                            : vx + rt().view(0).cameraW - 34 + 16;
        rt().input().setMousePosition(x, vy + 20);
        rt().input().setMouseButton(runner::mb_left, down);
        setTouchFlags(region, down);
    }
    // Region numbers, also used as the index into the controller's touch_button arrays.
    static constexpr int kRestart = 16, kPause = 32;

    // Plain and extended sprite draws with the given sprite, in the order the last frame recorded
    // them.
    std::vector<DrawCall> sprites(int sprite) {
        return calls([sprite](const DrawCall& d) {
            return (d.kind == DrawKind::Sprite || d.kind == DrawKind::SpriteExt) &&
                   d.sprite == sprite;
        });
    }
    // The first text draw of the last frame with exactly this string, or null; the tests read null
    // as "not drawn".
    const DrawCall* text(const std::string& t) {
        for (const DrawCall& d : run_.session().gfx().recorder().calls()) {
            if (d.kind == DrawKind::Text && d.text == t) return &d;
        }
        return nullptr;
    }
    double var(int slot) { return ctl_->get(slot).num(); }
    int pauses() { return rt().count(binding::oPause); }

  private:
    // Check and press are 1 only for the named region while the finger is down; released is 1 only
    // for the named region when it is lifted. Press stays 1 for as long as the finger is held,
    // since these flags are set directly.
    void setTouchFlags(int region, bool down) {
        for (int r : {kRestart, kPause}) {
            ctl_->var(var::touch_button_check).set(r, down && r == region ? 1 : 0);
            ctl_->var(var::touch_button_press).set(r, down && r == region ? 1 : 0);
            ctl_->var(var::touch_button_released).set(r, !down && r == region ? 1 : 0);
        }
    }
    static GameRun::Options options(int os) {
        GameRun::Options o = GameRun::onPlatform(os);
        o.start = false;
        return o;
    }
    template <typename Pred>
    std::vector<DrawCall> calls(Pred pred) {
        std::vector<DrawCall> out;
        for (const DrawCall& d : run_.session().gfx().recorder().calls()) {
            if (pred(d)) out.push_back(d);
        }
        return out;
    }

    GameRun run_;
    CInstance* ctl_ = nullptr;
};

constexpr const char* kBanner = "the purple world 1/20";

TEST(HudBanner, StaysThenFadesOut) {
    Hud hud;
    struct Step {
        int frames;
        double alpha;  // the alpha the banner is drawn with
    };
    // From 4 at Room Start, less 0.05 a frame: opaque for 60 frames, gone after 80.
    const Step steps[] = {{1, 1}, {58, 1}, {1, 1}, {10, 0.5}, {9, 0.05}, {1, 0}, {5, 0}};
    // Steps add up: after 1, 59, 60, 70, 79, 80 and 85 frames the alpha is 4 less 0.05 a frame,
    // drawn no higher than 1: 3.95 and 1.05 draw as 1, then 1, 0.5, 0.05, 0, and the banner is
    // still drawn at 0.
    for (const Step& s : steps) {
        hud.frames(s.frames);
        const DrawCall* banner = hud.text(kBanner);
        ASSERT_NE(banner, nullptr);
        EXPECT_NEAR(banner->alpha, s.alpha, 1e-9) << hud.rt().frameCount();
        EXPECT_EQ(banner->x, 8);
        EXPECT_EQ(banner->y, 180 - 19);
        EXPECT_EQ(banner->colour, runner::c_white);
    }
    // The fade has ended and the variable stays at or below 0; it does not go back up.
    EXPECT_LE(hud.var(var::levelname_alpha), 1e-9);
}

// While a transition exists the alpha stays at 4, and current_level 2 is shown as level 3, so the
// number drawn is current_level + 1.
TEST(HudBanner, WaitsForTheIntroAndTheTransitionAndShowsTheLevel) {
    Hud hud;
    hud.ctl()->var(var::current_world) = 0;
    hud.ctl()->var(var::current_level) = 2;
    hud.rt().createInstance(0, 0, binding::oTransition, -100);
    hud.frames(5);
    EXPECT_EQ(hud.var(var::levelname_alpha), 4);
    ASSERT_NE(hud.text("the purple world 3/20"), nullptr);

    hud.rt().destroyInstance(hud.run().first(binding::oTransition));
    hud.rt().createInstance(0, 0, binding::oIntro, 0);  // the view pushed one width aside
    hud.frames(1);
    EXPECT_EQ(hud.var(var::levelname_alpha), 4);
    EXPECT_EQ(hud.var(var::intro_offset), 320);  // the banner goes along with the level
    // The banner's x is cameraX + 8, less the intro offset of 320.
    EXPECT_EQ(hud.text("the purple world 3/20")->x, hud.rt().view(0).cameraX + 8 - 320);
}

// The pause page's title stands where the banner does: the banner is not drawn while the menu
// is up, and fades on unseen.
TEST(HudBanner, PauseCutsItToOneAndTheFadeGoesOnUnseen) {
    Hud hud;
    // 4 less 10 frames of 0.05 leaves 3.5, which the pause then cuts to 1.
    hud.frames(10);     // 3.5
    hud.pressKey('P');  // in the same frame, after the pause menu is made
    EXPECT_EQ(hud.pauses(), 1);
    EXPECT_NEAR(hud.var(var::levelname_alpha), 1, 1e-9);
    EXPECT_EQ(hud.text(kBanner), nullptr);
    hud.frames(10);
    // Ten paused frames take it from 1 down to 0.5, while the banner itself is not drawn.
    EXPECT_NEAR(hud.var(var::levelname_alpha), 0.5, 1e-9);
    EXPECT_EQ(hud.text(kBanner), nullptr);
    ASSERT_NE(hud.text("pause menu"), nullptr);
}

TEST(HudBanner, NeverInTheWorldCompleteRoomNorTheMenu) {
    Hud hud;
    // Room 166 is the world-complete room, by the desktop pause test below.
    hud.rt().gotoRoom(166);
    hud.frames(2);  // the change, then a frame in the room
    EXPECT_EQ(hud.var(var::levelname_alpha), 0);
    // There the banner is still drawn, but with alpha 0.
    EXPECT_NEAR(hud.text(kBanner)->alpha, 0, 1e-12);

    // player_die is set on both sides of the room change, so a death prompt would be due in the
    // menu room; 40 frames outlast its 20-frame wait and 10-frame fade-in, yet no prompt is drawn.
    hud.ctl()->var(var::player_die) = 1;
    hud.rt().gotoRoom(2);
    hud.frames(1);
    hud.ctl()->var(var::player_die) = 1;
    hud.frames(40);
    // In the menu only the secrets counter is drawn.
    EXPECT_EQ(hud.text(kBanner), nullptr);
    EXPECT_EQ(hud.text("press r to restart"), nullptr);
    EXPECT_NE(hud.text("0/8"), nullptr);
}

// The death prompt after a death, by platform and input device.
TEST(HudDeathPrompt, FadesInWithTheDevicesRestartKey) {
    struct Case {
        int os;
        const char* method;
        bool mobileTest;
        const char* text;  // null: no text
        bool highlight;
    };
    // A keyboard on a desktop gives the R prompt and a gamepad the Y prompt; touch platforms, or
    // mobile_test on a desktop, draw no text and draw the highlight rings instead.
    const Case cases[] = {
        {runner::os_macosx, "WASD", false, "press r to restart", false},
        {runner::os_windows, "arrows", false, "press r to restart", false},
        {runner::os_linux, "gamepad", false, "press y to restart", false},
        {runner::os_macosx, "WASD", true, nullptr, true},
        {runner::os_ios, "WASD", false, nullptr, true},
        {runner::os_android, "gamepad", false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "os " << c.os << " " << c.method);
        Hud hud(c.os);
        hud.ctl()->var(var::input_method) = c.method;
        hud.ctl()->var(var::mobile_test) = c.mobileTest ? 1 : 0;
        hud.frames(1);
        hud.ctl()->var(var::player_die) = 1;

        // Invisible for 20 frames, then in over 10.
        for (const auto& [frames, alpha] : {std::pair{20, 0.0}, {5, 0.5}, {5, 1.0}, {10, 1.0}}) {
            hud.frames(frames);
            EXPECT_NEAR(hud.var(var::player_die_alpha), alpha, 1e-9);
            if (c.text) {
                const DrawCall* prompt = hud.text(c.text);
                ASSERT_NE(prompt, nullptr);
                EXPECT_NEAR(prompt->alpha, alpha, 1e-9);
                EXPECT_EQ(prompt->x, 8);
                EXPECT_EQ(prompt->y, 160);
            } else {
                EXPECT_EQ(hud.text("press r to restart"), nullptr);
                EXPECT_EQ(hud.text("press y to restart"), nullptr);
            }
            const std::vector<DrawCall> rings = hud.sprites(binding::sRestart_highlight);
            // Five rings, sprite frames 0 to 4 in order, each at x 12 and each at a fifth of the
            // prompt's alpha.
            ASSERT_EQ(rings.size(), c.highlight ? 5u : 0u);
            for (std::size_t k = 0; k < rings.size(); ++k) {
                EXPECT_EQ(rings[k].frame, static_cast<double>(k));
                EXPECT_EQ(rings[k].x, 12);
                EXPECT_NEAR(rings[k].alpha, alpha / 5, 1e-9);
            }
        }
    }
}

TEST(HudDeathPrompt, HaltsWhilePaused) {
    Hud hud(runner::os_ios);
    hud.ctl()->var(var::player_die) = 1;
    // 25 frames leave the prompt halfway in, at 0.5, so a freeze shows as an unchanged mid value.
    hud.frames(25);
    hud.pressKey(runner::vk_backspace);  // pauses on touch devices, also after a death
    ASSERT_EQ(hud.pauses(), 1);
    const double alpha = hud.var(var::player_die_alpha);
    hud.frames(10);
    EXPECT_EQ(hud.var(var::player_die_alpha), alpha);
    EXPECT_TRUE(hud.sprites(binding::sRestart_highlight).empty());
    EXPECT_TRUE(hud.sprites(binding::sRestart_button).empty());  // no touch buttons either
    EXPECT_TRUE(hud.sprites(binding::sPause_button).empty());
}

// Which keys and buttons open the pause menu, by platform and state.
TEST(HudPause, KeysByPlatform) {
    // key and button are alternatives: a 0 in either means it is not pressed.
    struct Case {
        int os;
        int key;     // a key, or
        int button;  // a gamepad button
        bool opens;
    };
    // P, Escape and the pad's start open the menu on macOS and Windows; none of them does on
    // Linux; backspace opens it only on iOS and Android.
    const Case cases[] = {
        {runner::os_macosx, 'P', 0, true},
        {runner::os_macosx, runner::vk_escape, 0, true},
        {runner::os_macosx, 0, runner::gp_start, true},
        {runner::os_windows, 'P', 0, true},
        {runner::os_macosx, runner::vk_backspace, 0, false},
        {runner::os_macosx, 0, runner::gp_select, false},
        {runner::os_linux, 'P', 0, false},
        {runner::os_linux, runner::vk_escape, 0, false},
        {runner::os_linux, 0, runner::gp_start, false},
        {runner::os_linux, runner::vk_backspace, 0, false},
        {runner::os_ios, runner::vk_backspace, 0, true},
        {runner::os_android, runner::vk_backspace, 0, true},
        {runner::os_ios, 'P', 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "os " << c.os << " key " << c.key << " button " << c.button);
        Hud hud(c.os);
        hud.frames(1);
        if (c.key) hud.pressKey(c.key);
        if (c.button) hud.pressButton(c.button);
        ASSERT_EQ(hud.pauses(), c.opens ? 1 : 0);
        if (c.opens) {
            const CInstance* pause = hud.run().first(binding::oPause);
            // The pause instance is made at depth -100000, at the controller's position.
            EXPECT_EQ(pause->depth(), -100000);
            EXPECT_EQ(pause->x, hud.ctl()->x);
            EXPECT_EQ(pause->y, hud.ctl()->y);
        }
    }
}

TEST(HudPause, DesktopKeysWaitForTheLevelToBeInPlay) {
    struct Case {
        const char* what;
        void (*set)(Hud&);
    };
    // Each set-up on its own keeps P from opening the menu on a desktop.
    const Case cases[] = {
        {"after a death", [](Hud& h) { h.ctl()->var(var::player_die) = 1; }},
        {"during a transition",
         [](Hud& h) { h.rt().createInstance(0, 0, binding::oTransition, -100); }},
        {"during the intro", [](Hud& h) { h.rt().createInstance(0, 0, binding::oIntro, 0); }},
        {"in the world-complete room", [](Hud& h) { h.rt().gotoRoom(166); }},
        {"in the menu", [](Hud& h) { h.rt().gotoRoom(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hud hud;
        c.set(hud);
        hud.frames(1);
        hud.pressKey('P');
        EXPECT_EQ(hud.pauses(), 0);
    }
}

TEST(HudPause, OnlyOneAtATime) {
    Hud hud;
    // The menu is made in the frame P is pressed; the extra frame lets it exist before the second
    // attempt.
    hud.pressKey('P');
    hud.frames(1);
    ASSERT_EQ(hud.pauses(), 1);
    hud.pressKey(runner::vk_escape);  // while a pause menu exists the keys open no other
    hud.pressKey('P');
    EXPECT_EQ(hud.pauses(), 1);
}

// The touch buttons: drawing, holding, the notch offset and the restart.
TEST(HudTouch, ButtonsSinkWhenHeldAndMoveForTheNotch) {
    struct Case {
        int os;
        int displayW, displayH;
        double simulateW, simulateH;
        double offset;
    };
    // The offset is 16 in the second and fourth rows and 0 in the other two; the pause button
    // never takes it.
    const Case cases[] = {
        {runner::os_ios, 1920, 1080, 1920, 1080, 0},
        {runner::os_ios, 2436, 1125, 1920, 1080, 16},
        {runner::os_android, 2436, 1125, 1920, 1080, 0},
        {runner::os_android, 1920, 1080, 2436, 1125, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "os " << c.os << " " << c.displayW << "x" << c.displayH);
        Hud hud(c.os, c.displayW, c.displayH);
        hud.rt().global().var(var::simulate_w) = c.simulateW;
        hud.rt().global().var(var::simulate_h) = c.simulateH;
        hud.frames(1);
        const double vx = hud.rt().view(0).cameraX, vy = hud.rt().view(0).cameraY;
        const double vw = hud.rt().view(0).cameraW;
        const std::vector<DrawCall> restart = hud.sprites(binding::sRestart_button);
        ASSERT_EQ(restart.size(), 2u);
        // The shadow is drawn first, 2 pixels to the right, black at half alpha; the button
        // follows at vx + 4 + offset, vy + 4.
        EXPECT_EQ(restart[0].x, vx + 4 + c.offset + 2);  // the shadow
        EXPECT_EQ(restart[0].colour, runner::c_black);
        EXPECT_DOUBLE_EQ(restart[0].alpha, 0.5);
        EXPECT_EQ(restart[1].x, vx + 4 + c.offset);
        EXPECT_EQ(restart[1].y, vy + 4);
        const std::vector<DrawCall> pause = hud.sprites(binding::sPause_button);
        ASSERT_EQ(pause.size(), 2u);
        EXPECT_EQ(pause[1].x, vx + vw - 32 - 2);  // the notch does not move it
        EXPECT_EQ(pause[1].y, vy + 2);

        hud.finger(Hud::kRestart, true);
        hud.frames(1);
        // Held, the restart button sinks 1 pixel right and down toward its shadow, which stays
        // put.
        EXPECT_EQ(hud.sprites(binding::sRestart_button)[0].x, vx + 4 + c.offset + 2);
        EXPECT_EQ(hud.sprites(binding::sRestart_button)[1].x, vx + 4 + c.offset + 1);
        EXPECT_EQ(hud.sprites(binding::sRestart_button)[1].y, vy + 4 + 1);
        EXPECT_EQ(hud.sprites(binding::sPause_button)[1].x, vx + vw - 32 - 2);
        hud.finger(Hud::kPause, true);  // slides over without lifting
        hud.frames(1);
        // Sliding to the pause region releases the restart button to its resting place; the pause
        // button moves 2 pixels right and down onto its shadow at vx + vw - 32.
        EXPECT_EQ(hud.sprites(binding::sRestart_button)[1].x, vx + 4 + c.offset);
        EXPECT_EQ(hud.sprites(binding::sPause_button)[0].x, vx + vw - 32);
        EXPECT_EQ(hud.sprites(binding::sPause_button)[1].x, vx + vw - 32 - 2 + 2);
        EXPECT_EQ(hud.sprites(binding::sPause_button)[1].y, vy + 2 + 2);

        // After a death the highlight takes the same offset.
        hud.ctl()->var(var::player_die) = 1;
        hud.frames(1);
        // The highlight sits at vx + 12 + offset, so it moves with the notch as the button does.
        EXPECT_EQ(hud.sprites(binding::sRestart_highlight)[0].x, vx + 12 + c.offset);
    }
}

TEST(HudTouch, RestartButtonRestartsUnlessTheLevelIsOver) {
    struct Case {
        const char* what;
        void (*set)(Hud&);
        bool restarts;
    };
    // The restart is blocked by a reached goal, the world-complete screen, the intro or a pause,
    // but not by a death.
    const Case cases[] = {
        {"with the player alive", [](Hud&) {}, true},
        {"after a death", [](Hud& h) { h.ctl()->var(var::player_die) = 1; }, true},
        {"after the goal", [](Hud& h) { h.ctl()->var(var::goal_reach) = 1; }, false},
        {"beside the world-complete screen",
         [](Hud& h) { h.rt().createInstance(0, 0, binding::oWorld_complete, 0); }, false},
        {"during the intro", [](Hud& h) { h.rt().createInstance(0, 0, binding::oIntro, 0); },
         false},
        {"while paused", [](Hud& h) { h.rt().createInstance(0, 0, binding::oPause, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hud hud(runner::os_ios);
        c.set(hud);
        hud.finger(Hud::kRestart, true);
        hud.frames(1);
        EXPECT_EQ(hud.rt().count(binding::oTransition), 0);  // not while held
        hud.finger(Hud::kRestart, false);
        hud.frames(1);
        // The restart fires on lifting the finger and makes one transition with room_go 3.
        ASSERT_EQ(hud.rt().count(binding::oTransition), c.restarts ? 1 : 0);
        if (c.restarts) {
            EXPECT_EQ(hud.run().first(binding::oTransition)->get(var::room_go).num(), 3);
            hud.frames(1);  // a transition runs: no second one
            EXPECT_EQ(hud.rt().count(binding::oTransition), 1);
        }
    }
}

TEST(HudTouch, PauseButtonOpensThePauseMenuButNotDuringATransition) {
    Hud hud(runner::os_android);
    // The pause menu opens on lifting the finger, not while it is held; with a transition present
    // it does not open.
    hud.finger(Hud::kPause, true);
    hud.frames(1);
    hud.finger(Hud::kPause, false);
    hud.frames(1);
    EXPECT_EQ(hud.pauses(), 1);

    Hud during(runner::os_android);
    during.rt().createInstance(0, 0, binding::oTransition, -100);
    during.finger(Hud::kPause, true);
    during.frames(1);
    during.finger(Hud::kPause, false);
    during.frames(1);
    EXPECT_EQ(during.pauses(), 0);
}

TEST(HudTouch, RestartButtonBlinksOnceThePromptIsIn) {
    Hud hud(runner::os_ios);
    hud.ctl()->var(var::player_die) = 1;
    // After 30 frames the prompt is fully in, and restart_button_img reads 0.
    hud.frames(30);  // the prompt fades in
    EXPECT_EQ(hud.var(var::restart_button_img), 0);
    std::vector<int> looks;
    // Over the next 80 frames restart_spr alternates between the plain and blink sprites: plain at
    // 5 and 50, blink at 30 and at the last frame, about 40 blink frames in all.
    for (int k = 0; k < 80; ++k) {
        hud.frames(1);
        looks.push_back(static_cast<int>(hud.var(var::restart_spr)));
    }
    // About 20 frames of each look, in turn.
    const auto blinks = std::count(looks.begin(), looks.end(), binding::sRestart_button_blink);
    EXPECT_GE(blinks, 38);
    EXPECT_LE(blinks, 42);
    EXPECT_EQ(looks[5], binding::sRestart_button);
    EXPECT_EQ(looks[30], binding::sRestart_button_blink);
    EXPECT_EQ(looks[50], binding::sRestart_button);
    EXPECT_EQ(looks.back(), binding::sRestart_button_blink);
    // The blink sprite replaces the plain one for both the button and its shadow.
    EXPECT_EQ(hud.sprites(binding::sRestart_button_blink).size(), 2u);  // button and shadow
}

TEST(HudSecrets, CounterShowsAfterASecretAndFades) {
    Hud hud;
    // Three of the eight secrets are marked collected, so the counter reads 3/8.
    for (int w : {0, 3, 7}) hud.rt().global().var(var::secret_collect).set(w, 1);
    // secret_draw falls by 0.1 a frame and is drawn no higher than 1: 10 stays opaque until frame
    // 90, reads 0.5 at frame 95, and is drawn at 0 from frame 100.
    hud.ctl()->var(var::secret_draw) = 10;
    hud.frames(1);
    const DrawCall* counter = hud.text("3/8");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->x, 160);
    EXPECT_EQ(counter->y, 8);
    // The counter is centred on x 160, at y 8.
    EXPECT_EQ(counter->state.halign, runner::fa_center);
    EXPECT_DOUBLE_EQ(counter->alpha, 1);
    hud.frames(89);
    EXPECT_NEAR(hud.text("3/8")->alpha, 1, 1e-9);
    hud.frames(5);
    EXPECT_NEAR(hud.text("3/8")->alpha, 0.5, 1e-9);
    hud.frames(10);
    EXPECT_NEAR(hud.text("3/8")->alpha, 0, 1e-9);
    // A Room Start does not bring it back.
    hud.rt().gotoRoom(3);
    hud.frames(1);
    EXPECT_LE(hud.var(var::secret_draw), 1e-9);
}

TEST(Hud, LeavesWhiteLeftAlignedOpaqueDrawing) {
    Hud hud;
    // 25 frames leave the death prompt and the secrets counter both in the middle of their fades,
    // so their colours, alphas and alignment have all been used just before the state is checked.
    hud.ctl()->var(var::player_die) = 1;
    hud.ctl()->var(var::secret_draw) = 5;
    hud.frames(25);
    const runner::DrawState& state = hud.run().session().gfx().state();
    EXPECT_EQ(state.colour, runner::c_white);
    EXPECT_EQ(state.halign, runner::fa_left);
    EXPECT_EQ(state.alpha, 1);
}

}  // namespace
