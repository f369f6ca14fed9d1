// The pause menu in a level: its fades, its entries and the transitions they start, the
// screens it hosts and its sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runner/datafile/datafile.h"
#include "tests/game/scenario.h"
#include "tests/game/screen_host.h"

namespace {

using testkit::heard;
using testkit::ScreenHost;
using Host = ScreenHost::Host;
namespace g = binding;

int transitions(ScreenHost& s) {
    return s.rt().count(g::oTransition);
}

double roomGo(ScreenHost& s) {
    return s.run().first(g::oTransition)->get(var::room_go).num();
}

// The veil and the entries fade in over ten frames, during which keys do nothing; "continue"
// fades them out over ten more, and the menu goes. The veil is the world's dark colour from
// the view's corner to the room point (1000, 340).
TEST(PauseMenu, OpensAndClosesOverTenFrames) {
    ScreenHost s(Host::Menu);  // a level without a pause menu yet
    s.run().enterRoom(testkit::kFirstLevel);
    s.frames(1);
    s.press('P');
    ASSERT_EQ(s.rt().count(g::oPause), 1);
    CInstance* pause = s.run().first(g::oPause);
    EXPECT_EQ(pause->get(var::pause_select).num(), 1);  // "continue"
    for (int k = 1; k <= 10; ++k) {
        s.hold(runner::vk_right, k == 7);  // ignored while fading in
        s.frames(1);
        ASSERT_NEAR(pause->get(var::pause_alpha).num(), 0.1 * k, 1e-9) << k;
        ASSERT_NEAR(pause->get(var::fade_alpha).num(), 0.1 * k, 1e-9) << k;
    }
    EXPECT_EQ(pause->get(var::pause_select).num(), 1);
    bool veil = false;
    for (const runner::DrawCall& d : s.gfx().recorder().calls()) {
        if (d.kind == runner::DrawKind::Rectangle && d.x2 == 1000 && d.y2 == 340) {
            veil = d.colour == runner::make_color_rgb(57, 21, 93) && d.x == s.viewX() &&
                   std::abs(d.alpha - 0.8) < 1e-9;
        }
    }
    EXPECT_TRUE(veil);

    s.press('Z');  // continue
    for (int k = 1; k <= 10; ++k) {
        ASSERT_EQ(s.rt().count(g::oPause), 1) << k;
        s.frames(1);
        if (k < 10) {
            ASSERT_NEAR(pause->get(var::pause_alpha).num(), 1 - 0.1 * k, 1e-9) << k;
        }
    }
    EXPECT_EQ(s.rt().count(g::oPause), 0);
    s.press('P');
    EXPECT_EQ(s.rt().count(g::oPause), 1);
}

// Every key that opens the menu closes it again, and so does the back key; a key that is none
// of these leaves it open.
TEST(PauseMenu, TheKeysThatOpenItCloseIt) {
    struct Case {
        const char* name;
        int key;     // a key, or
        int button;  // a gamepad button
        double active;
    };
    const Case cases[] = {
        {"P", 'P', 0, 0},
        {"Escape", runner::vk_escape, 0, 0},
        {"start", 0, runner::gp_start, 0},
        {"back", 'X', 0, 0},
        {"Backspace", runner::vk_backspace, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHost s(Host::Pause);
        ASSERT_TRUE(s.host()->get(var::pause_alpha) == 1);
        if (c.key) {
            s.press(c.key);
        } else {
            s.rt().input().setGamepadConnected(true);
            s.rt().input().setGamepadButton(c.button, true);
            s.frames(1);
        }
        EXPECT_EQ(s.var(var::active), c.active);
        EXPECT_EQ(transitions(s), 0);
    }
}

// Each entry, chosen with the keys or touched: restart and quit start one transition (to the
// level again, to the menu), continue closes, options opens the options page. On touch screens
// Backspace quits too.
TEST(PauseMenu, EntriesAndTheirRooms) {
    struct Case {
        const char* name;
        int os;
        int entry;          // selected with the keys, or touched
        bool backspace;     // on the fully shown page
        double room;        // of the transition started; -1: none
        const char* state;  // the host's page after it
        double active;
    };
    const Case cases[] = {
        {"restart", runner::os_macosx, 0, false, testkit::kFirstLevel, "pause_menu", 1},
        {"continue", runner::os_macosx, 1, false, -1, "pause_menu", 0},
        {"options", runner::os_macosx, 2, false, -1, "options", 1},
        {"quit", runner::os_macosx, 3, false, testkit::kMenuRoom, "pause_menu", 1},
        {"touch restart", runner::os_ios, 0, false, testkit::kFirstLevel, "pause_menu", 1},
        {"touch continue", runner::os_ios, 1, false, -1, "pause_menu", 0},
        {"touch quit", runner::os_ios, 3, false, testkit::kMenuRoom, "pause_menu", 1},
        {"touch Backspace", runner::os_ios, -1, true, testkit::kMenuRoom, "pause_menu", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHost s(Host::Pause, c.os);
        ASSERT_TRUE(s.host()->get(var::pause_alpha) == 1);
        if (c.backspace) {
            s.press(runner::vk_backspace);
        } else if (c.os == runner::os_macosx) {
            s.host()->var(var::pause_select) = c.entry;
            s.press('Z');
        } else {
            const double cx = s.viewX() + s.viewW() / 2, cy = s.viewY() + s.viewH() / 2;
            s.tap(cx - 102 + 68 * c.entry, cy - 10);
        }
        EXPECT_EQ(transitions(s), c.room < 0 ? 0 : 1);
        if (c.room >= 0) {
            EXPECT_EQ(roomGo(s), c.room);
        }
        EXPECT_EQ(s.state(), c.state);
        EXPECT_EQ(s.var(var::active), c.active);
    }
}

// While a transition runs the page takes no input; whatever inputs come together, the menu
// starts one transition at most.
// The footer names each key beside its glyph with the same gap: the restart key stands as far
// from "quick restart" as the confirm key from "select".
TEST(PauseMenu, FooterKeysKeepTheirDistanceFromTheirWords) {
    static const runner::GameData data = runner::loadDataFile(TARVOLIN_BINARY_DIR "/game.ios");
    auto width = [](const std::string& text) {
        int w = -1;  // the advance holds a column of spacing after the last glyph
        for (const char c : text) {
            for (const runner::FontGlyph& g : data.fonts.at(0).glyphs) {
                if (g.codepoint == static_cast<std::uint32_t>(c)) w += g.advance;
            }
        }
        return w;
    };
    ScreenHost s(Host::Pause);
    s.frames(1);
    const double sheet = s.var(var::keyboard_icons);
    const double glyphW = data.sprites.at(static_cast<std::size_t>(sheet)).frames.at(0).width;
    auto gap = [&](double frame, const std::string& word) {
        double glyphRight = -1, wordLeft = -1;
        for (const runner::DrawCall& d : s.gfx().recorder().calls()) {
            if (d.kind == runner::DrawKind::Sprite && d.sprite == sheet && d.frame == frame) {
                glyphRight = d.x + glyphW;
            }
            if (d.kind == runner::DrawKind::Text && d.text == word) {
                wordLeft = d.state.halign == runner::fa_right ? d.x - width(word) : d.x;
            }
        }
        EXPECT_GE(glyphRight, 0) << word;
        EXPECT_GE(wordLeft, 0) << word;
        return wordLeft - glyphRight;
    };
    const double select = gap(4, "select");
    EXPECT_GE(select, 5);
    EXPECT_EQ(gap(6, "quick restart"), select);
}

TEST(PauseMenu, OneTransitionAtMost) {
    ScreenHost s(Host::Pause);
    s.hold('R', true);  // the controller's restart, which works while paused
    s.frames(1);
    s.hold('R', false);
    ASSERT_EQ(transitions(s), 1);
    s.press(runner::vk_right);
    s.host()->var(var::pause_select) = 3;
    s.press('Z');
    EXPECT_EQ(transitions(s), 1);
    EXPECT_EQ(s.var(var::pause_select), 3);
    EXPECT_EQ(roomGo(s), testkit::kFirstLevel);

    // A finger on "restart" and Backspace ("quit") in the same frame.
    ScreenHost touch(Host::Pause, runner::os_ios);
    const double cx = touch.viewX() + touch.viewW() / 2, cy = touch.viewY() + touch.viewH() / 2;
    touch.rt().input().setMousePosition(cx - 102, cy - 10);
    touch.rt().input().setMouseButton(runner::mb_left, true);
    touch.press(runner::vk_backspace);
    EXPECT_EQ(transitions(touch), 1);
    EXPECT_EQ(roomGo(touch), testkit::kFirstLevel);
}

// The hosted screens lead back to their host's page: the options to the main menu (desktops),
// the world page (touch screens) or the pause page, the credits to the options.
TEST(HostedScreens, BackLeadsToTheHostsPage) {
    struct Case {
        Host host;
        int os;
        const char* page;
        const char* back;
    };
    const Case cases[] = {
        {Host::Menu, runner::os_macosx, "options", "main_menu"},
        {Host::Menu, runner::os_ios, "options", "worlds"},
        {Host::Pause, runner::os_macosx, "options", "pause_menu"},
        {Host::Pause, runner::os_ios, "options", "pause_menu"},
        {Host::Menu, runner::os_macosx, "credits", "options"},
        {Host::Pause, runner::os_ios, "credits", "options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.host == Host::Menu ? "menu " : "pause ") << c.os << " " << c.page);
        ScreenHost s(c.host, c.os);
        if (std::string(c.page) == "credits") s.open("options");  // the way to the credits
        s.open(c.page);
        ASSERT_EQ(s.state(), c.page);
        if (c.os == runner::os_macosx) {
            s.press('X');
        } else {
            s.tap(s.viewX() + s.viewW() - 18, s.viewY() + 18);  // the back button
        }
        EXPECT_EQ(s.state(), c.back);
    }
}

// Moving the selection sounds; closing the menu with its keys is silent; back from a hosted
// page plays the back sound.
TEST(PauseMenu, Sounds) {
    ScreenHost s(Host::Pause);
    heard(g::sndMove);
    heard(g::sndBack);
    s.press(runner::vk_left);
    EXPECT_TRUE(heard(g::sndMove));
    s.press(runner::vk_right);  // back on "continue"
    s.press('X');               // the back key closes the menu
    EXPECT_EQ(s.var(var::active), 0);
    EXPECT_FALSE(heard(g::sndBack));

    ScreenHost o(Host::Pause);
    o.open("options");
    heard(g::sndBack);
    o.press('X');
    EXPECT_TRUE(heard(g::sndBack));
}

}  // namespace
