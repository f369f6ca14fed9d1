// The tutorial hints in a level: which platform draws which hint, what hides them, and the
// glyphs of the device in use.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/prelude.h"
#include "core/rooms.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
namespace g = binding;

constexpr int kFirstLevel = game::kFirstLevelRoom;

// A level with one hint placed in it, its drawing recorded.
class Hint {
  public:
    Hint(int object, int os) : run(GameRun::onPlatform(os)) {
        run.enterRoom(kFirstLevel);
        hint = run.runtime().createInstance(0, 0, object, 0);
        run.session().gfx().recorder().setEnabled(true);
    }
    void frame() {
        run.session().gfx().recorder().clear();
        run.frames(1);
    }
    // The pause hint is told by its key (the pause menu has a title of the same words).
    bool shows(const char* word) {
        return hint->object_index == g::oTutorial_pause ? sprite(g::sKey_pause) != nullptr
                                                        : drew(word);
    }
    bool drew(const std::string& text) {
        for (const runner::DrawCall& d : run.session().gfx().recorder().calls()) {
            if (d.kind == runner::DrawKind::Text && d.text == text) return true;
        }
        return false;
    }
    const runner::DrawCall* sprite(int sprite) {
        for (const runner::DrawCall& d : run.session().gfx().recorder().calls()) {
            if (d.kind == runner::DrawKind::Sprite && d.sprite == sprite) return &d;
        }
        return nullptr;
    }

    GameRun run;
    CInstance* hint;
};

// Each hint has its platform; an open pause menu, the intro and a lost level hide them all,
// and the finger stands still while hidden.
TEST(TutorialHints, WhenTheyShow) {
    struct Case {
        const char* name;
        int object, os;
        const char* word;  // drawn when the hint shows
        bool shows;
    };
    const Case cases[] = {
        {"move, desktop", g::oTutorial1, runner::os_macosx, "move", true},
        {"magnet, desktop", g::oTutorial2, runner::os_macosx, "magnet", true},
        {"keep moving, desktop", g::oTutorial3, runner::os_macosx, "swipe and hold", false},
        {"pause, desktop", g::oTutorial_pause, runner::os_macosx, "pause menu", true},
        {"move, touch", g::oTutorial1, runner::os_ios, "swipe to", true},
        {"magnet, touch", g::oTutorial2, runner::os_android, "use magnet", true},
        {"keep moving, touch", g::oTutorial3, runner::os_ios, "to keep moving", true},
        {"pause, touch", g::oTutorial_pause, runner::os_ios, "pause menu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hint h(c.object, c.os);
        h.frame();
        EXPECT_EQ(h.shows(c.word), c.shows);
        if (!c.shows) continue;

        struct Hider {
            const char* name;
            void (*hide)(Hint&);
        };
        const Hider hiders[] = {
            {"a pause menu",
             [](Hint& x) { x.run.runtime().createInstance(0, 0, g::oPause, -100000); }},
            {"the intro", [](Hint& x) { x.run.runtime().createInstance(0, 0, g::oIntro, 0); }},
            {"a lost level", [](Hint& x) { x.run.first(g::oControl)->var(var::player_die) = 1; }},
        };
        for (const Hider& hider : hiders) {
            SCOPED_TRACE(hider.name);
            Hint hidden(c.object, c.os);
            hidden.frame();
            const double finger = hidden.hint->get(var::finger_img).num();
            hider.hide(hidden);
            hidden.frame();
            EXPECT_FALSE(hidden.shows(c.word));
            EXPECT_EQ(hidden.hint->get(var::finger_img).num(), finger);
        }
    }
}

// A desktop hint stands on a translucent band across the bottom of the view, drawn under its
// rule and words and reaching from above the rule to the view's edges, so that the rule never
// reads as part of the level (a ledge, or a bridge over a pit).
TEST(TutorialHints, DesktopHintsStandOnAnOverlayBand) {
    for (const auto& [object, word] :
         {std::pair{g::oTutorial1, "move"}, std::pair{g::oTutorial2, "magnet"},
          std::pair{g::oTutorial_pause, "pause menu"}}) {
        SCOPED_TRACE(word);
        Hint h(object, runner::os_macosx);
        h.frame();
        const auto& view = h.run.runtime().view(0);
        const auto& calls = h.run.session().gfx().recorder().calls();
        int band = -1, rule = -1, text = -1;
        for (int k = 0; k < static_cast<int>(calls.size()); ++k) {
            const runner::DrawCall& d = calls[static_cast<std::size_t>(k)];
            // The last filled rectangle before the rule (the backdrop's fill comes first).
            if (d.kind == runner::DrawKind::Rectangle && !d.outline && rule < 0) band = k;
            if (d.kind == runner::DrawKind::LineWidth) rule = k;
            if (d.kind == runner::DrawKind::Text && d.text == word) text = k;
        }
        ASSERT_GE(band, 0);
        ASSERT_GE(rule, 0);
        ASSERT_GE(text, 0);
        const runner::DrawCall& b = calls[static_cast<std::size_t>(band)];
        const runner::DrawCall& r = calls[static_cast<std::size_t>(rule)];
        EXPECT_LT(band, text);
        EXPECT_LE(b.x, view.cameraX);
        EXPECT_GE(b.x2, view.cameraX + view.cameraW);
        EXPECT_LT(b.y, r.y - r.size / 2);
        EXPECT_GE(b.y2, view.cameraY + view.cameraH);
        EXPECT_GT(b.alpha, 0.5);
        EXPECT_LT(b.alpha, 1);
        EXPECT_EQ(calls[static_cast<std::size_t>(text)].alpha, 1);
    }
}

// The glyphs follow the device last used: the key sheets, or the gamepad's; the pause hint
// shows P or the start button.
TEST(TutorialHints, GlyphsOfTheDeviceInUse) {
    const struct {
        const char* method;
        int sheet;
        double pauseFrame;
    } cases[] = {{"WASD", g::sKeys_wasd, 1},
                 {"arrows", g::sKeys_arrows, 1},
                 {"gamepad", g::sKeys_gamepad, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        Hint move(g::oTutorial1, runner::os_macosx);
        move.run.first(g::oControl)->var(var::input_method) = c.method;
        move.frame();
        EXPECT_NE(move.sprite(c.sheet), nullptr);

        Hint pause(g::oTutorial_pause, runner::os_macosx);
        pause.run.first(g::oControl)->var(var::input_method) = c.method;
        pause.frame();
        const runner::DrawCall* key = pause.sprite(g::sKey_pause);
        EXPECT_EQ(key ? key->frame : -1, c.pauseFrame);
    }
}

}  // namespace
