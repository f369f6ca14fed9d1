// The options and credits screens, hosted by the main menu (and by the pause menu where the
// host matters), and the side buttons of touch screens on the world page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/datafile/datafile.h"
#include "runner/host.h"
#include "runner/services/store.h"
#include "runner/services/url.h"
#include "tests/game/screen_host.h"

namespace {

using testkit::ScreenHost;
using Host = ScreenHost::Host;
namespace g = binding;

// Each row edits its option by one a press and stops at its ends; a held key changes a value
// once; the credits row ignores left and right; up and down wrap round the six rows.
TEST(OptionsScreen, RowsStopAtTheirEndsAndTheListWraps) {
    struct Case {
        const char* name;
        int row, option;
        double start;
        int key;
        double expected;
    };
    const Case cases[] = {
        {"music up", 0, var::music_volume, 5, runner::vk_right, 6},
        {"music at its top", 0, var::music_volume, 10, runner::vk_right, 10},
        {"sfx at its bottom", 1, var::sfx_volume, 0, runner::vk_left, 0},
        {"screen size at full screen", 2, var::screen_setting, 4, runner::vk_right, 4},
        {"screen size at the smallest", 2, var::screen_setting, 0, runner::vk_left, 0},
        {"screen shake off", 3, var::sshake_volume, 1, runner::vk_left, 0},
        {"screen shake at on", 3, var::sshake_volume, 1, runner::vk_right, 1},
        {"levels unlocked on", 4, var::level_unlock_setting, 0, runner::vk_right, 1},
        {"the credits row", 5, var::music_volume, 5, runner::vk_left, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHost s;
        s.open("options");
        s.host()->var(var::options_select) = c.row;
        s.global(c.option) = c.start;
        s.hold(c.key, true);
        s.frames(30);  // held long past the key repeat
        s.hold(c.key, false);
        EXPECT_EQ(s.global(c.option).num(), c.expected);
    }

    ScreenHost s;
    s.open("options");
    const struct {
        int key;
        double row;
    } moves[] = {{runner::vk_up, 5}, {runner::vk_down, 0}, {runner::vk_down, 1}};
    for (const auto& m : moves) {
        s.press(m.key);
        s.frames(1);
        EXPECT_EQ(s.var(var::options_select), m.row);
    }
}

// The marker points at the middle of the selected row: its ink is centred on the white edge
// bar drawn down the row's left side.
TEST(OptionsScreen, TheMarkerPointsAtTheMiddleOfItsRow) {
    static const runner::GameData data = runner::loadDataFile(TARVOLIN_BINARY_DIR "/game.ios");
    for (double row : {0.0, 3.0, 5.0}) {
        SCOPED_TRACE(row);
        ScreenHost s;
        s.open("options");
        s.host()->var(var::options_select) = row;
        s.frames(1);
        const std::vector<runner::DrawCall> marker = s.sprites(g::sOptions_marker);
        ASSERT_EQ(marker.size(), 1u);
        const runner::Picture& art = data.sprites.at(g::sOptions_marker)
                                         .frames.at(static_cast<std::size_t>(marker[0].frame));
        int top = art.height, bottom = -1;
        for (int y = 0; y < art.height; ++y) {
            for (int x = 0; x < art.width; ++x) {
                if ((art.rgbaAt(x, y) & 0xFF) == 0) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        const runner::DrawCall* bar = nullptr;
        for (const runner::DrawCall& d : s.gfx().recorder().calls()) {
            if (d.kind == runner::DrawKind::Rectangle && d.x == s.viewX() && d.x2 == d.x + 7)
                bar = &d;
        }
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(marker[0].y + (top + bottom) / 2.0, (bar->y + bar->y2) / 2);
    }
}

// While the page is fully shown the window follows the screen setting: a window of 1 to 4
// times the view, or full screen. Asked every frame, it changes only once.
TEST(OptionsScreen, TheWindowFollowsTheScreenSetting) {
    struct Case {
        double setting, sizeTest;
        int w, h;
        bool fullscreen;
    };
    const Case cases[] = {
        {0, 0, 320, 180, false},
        {1, 0, 640, 360, false},
        {2, 0, 960, 540, false},
        {3, 0, 1280, 720, false},
        {4, 0, 1280, 720, true},
        {2, 1, 0, 0, true},  // the developer's screen-size test applies no window (it stays full)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << " test " << c.sizeTest);
        ScreenHost s;
        s.global(var::screen_setting) = c.setting;
        s.global(var::screen_size_test) = c.sizeTest;
        s.open("options");
        runner::Graphics& gfx = s.gfx();
        EXPECT_EQ(gfx.window_get_fullscreen(), c.fullscreen);
        if (!c.fullscreen) {
            EXPECT_EQ(gfx.window_get_width(), c.w);
            EXPECT_EQ(gfx.window_get_height(), c.h);
        }
        const runner::Graphics::WindowChanges before = gfx.windowChanges();
        s.frames(12);
        EXPECT_EQ(gfx.windowChanges().resizes, before.resizes);
        EXPECT_EQ(gfx.windowChanges().modeSwitches, before.modeSwitches);
    }
}

// The key that crossed between full screen and a window holds the switch back until it is
// let go; the gamepad's change switches in the next frame.
TEST(OptionsScreen, AHeldKeyHoldsTheFullScreenSwitch) {
    ScreenHost s;
    s.open("options");
    s.host()->var(var::options_select) = 2;
    ASSERT_TRUE(s.gfx().window_get_fullscreen());
    s.hold(runner::vk_left, true);
    s.frames(10);
    EXPECT_EQ(s.global(var::screen_setting).num(), 3);
    EXPECT_TRUE(s.gfx().window_get_fullscreen());
    s.hold(runner::vk_left, false);
    s.frames(1);
    EXPECT_FALSE(s.gfx().window_get_fullscreen());
    EXPECT_EQ(s.gfx().window_get_width(), 1280);

    s.hold('D', true);
    s.frames(3);
    EXPECT_FALSE(s.gfx().window_get_fullscreen());  // D is the right key of WASD
    s.hold('D', false);
    s.frames(1);
    EXPECT_TRUE(s.gfx().window_get_fullscreen());

    s.rt().input().setGamepadConnected(true);
    s.rt().input().setGamepadButton(runner::gp_padl, true);
    s.frames(1);
    s.rt().input().setGamepadButton(runner::gp_padl, false);
    s.frames(1);
    EXPECT_FALSE(s.gfx().window_get_fullscreen());
}

// On desktops the page saves in its first fully shown frame and every sixth after it, never
// while fading; touch screens save only when the page is left, as desktops also do, so that a
// change of the last frames is not lost.
TEST(OptionsScreen, SavesWhileShownAndWhenLeft) {
    struct Case {
        const char* name;
        Host host;
        int os;
        std::vector<int> saves;  // frames after the first fully shown one; the back press at 15
    };
    const Case cases[] = {
        {"desktop menu", Host::Menu, runner::os_macosx, {0, 6, 12, 15}},
        {"desktop pause menu", Host::Pause, runner::os_macosx, {0, 6, 12, 15}},
        {"touch screen", Host::Menu, runner::os_ios, {15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHost s(c.host, c.os);
        s.frames(40);  // the controller's own save at the room's start is done
        s.host()->var(var::state) = "options";
        // Back: X acts when pressed, Backspace (touch screens) when let go.
        const bool desktop = c.os == runner::os_macosx;
        const int key = desktop ? 'X' : runner::vk_backspace;
        const int downAt = desktop ? 15 : 14;
        int shown = -1;
        std::vector<int> saves;
        for (int f = 0; f < 60; ++f) {
            std::filesystem::remove(s.run().savePath());
            s.hold(key, shown >= 0 && f - shown == downAt);
            s.frames(1);
            if (shown < 0 && s.var(var::options_alpha) > 0.99) shown = f;
            if (s.run().saveExists()) saves.push_back(shown < 0 ? -1 : f - shown);
        }
        ASSERT_GE(shown, 0);
        EXPECT_EQ(saves, c.saves);
        EXPECT_NE(s.state(), "options");
    }
}

// Touch screens: five cells, four toggling their option between off and on when a finger
// lands, the fifth leading to the credits; volumes between off and full become full.
TEST(OptionsScreen, TouchCellsToggle) {
    ScreenHost s(Host::Menu, runner::os_ios);
    s.global(var::music_volume) = 5;
    s.open("options");
    EXPECT_EQ(s.global(var::music_volume).num(), 10);
    const double vxc = s.viewX() + s.viewW() / 2, vyc = s.viewY() - 4 + s.viewH() / 2;
    auto cell = [&](int c) { s.tap(vxc - 150 + 60 * c + 30, vyc); };
    const struct {
        int cell, option;
        double expected;
    } taps[] = {{0, var::music_volume, 0},         {0, var::music_volume, 10},
                {1, var::sfx_volume, 0},           {2, var::sshake_volume, 0},
                {3, var::level_unlock_setting, 1}, {3, var::level_unlock_setting, 0}};
    for (const auto& t : taps) {
        cell(t.cell);
        EXPECT_EQ(s.global(t.option).num(), t.expected) << "cell " << t.cell;
    }
    EXPECT_EQ(s.sprites(g::sMobile_option_off).size(), 3u);  // music stays on
    cell(4);
    EXPECT_EQ(s.state(), "credits");
}

// Two columns of links in two rows, each wrapping; a confirm opens the notice under the
// selection, one that ships beside the program. Touch screens open a link where the finger
// lands. Back returns to the options.
TEST(CreditsScreen, LinksOpenTheNoticesBesideTheProgram) {
    ScreenHost s;
    s.open("credits");
    const runner::UrlOpener& urls = s.run().session().host().url();
    const struct {
        int key;
        double column, row;
        const char* notice;  // opened by a confirm there
    } steps[] = {{0, 0, 0, "credits.txt"},
                 {runner::vk_right, 1, 0, "libraries.txt"},
                 {runner::vk_up, 1, 1, "vorbis.txt"},
                 {runner::vk_left, 0, 1, "music.txt"},
                 {runner::vk_left, 1, 1, nullptr},
                 {runner::vk_right, 0, 1, nullptr},
                 {runner::vk_up, 0, 0, nullptr},
                 {runner::vk_down, 0, 1, nullptr}};
    for (const auto& step : steps) {
        if (step.key) s.press(step.key);
        s.frames(1);
        EXPECT_EQ(s.var(var::credits_select), step.column);
        EXPECT_EQ(s.var(var::credits_selecty), step.row);
        if (!step.notice) continue;
        s.press('Z');
        ASSERT_FALSE(urls.recorded().empty());
        const std::string url = urls.recorded().back();
        const std::string expected =
            "file://" + std::string(TARVOLIN_BINARY_DIR) + "/notices/" + step.notice;
        EXPECT_EQ(url, expected);
        EXPECT_TRUE(std::filesystem::is_regular_file(url.substr(7))) << url;
    }
    s.press('X');
    EXPECT_EQ(s.state(), "options");

    ScreenHost touch(Host::Menu, runner::os_android);
    touch.open("credits");
    const double vxc = touch.viewX() + touch.viewW() / 2;
    const double vy = touch.viewY() + touch.viewH() / 2 - 90;
    touch.tap(vxc - 129 + 48 + 20, vy + 37 + 18);  // row 0, column 1
    const auto& opened = touch.run().session().host().url().recorded();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with("/notices/libraries.txt"));
}

// Each link's icon carries its caption within it. A link that cannot be opened (here: no
// program on the desktop to open files with) says so on the panel with the file's path, until
// another link is chosen or the page is left; one that opens says nothing.
TEST(CreditsScreen, CaptionedLinksSayWhenTheyCannotOpen) {
    ScreenHost s;
    s.open("credits");
    const double vxc = s.viewX() + s.viewW() / 2, vy = s.viewY() + s.viewH() / 2 - 90;
    const struct {
        const char* caption;
        double left, top;  // the icon's corner
    } icons[] = {{"credits", vxc - 129, vy + 37},
                 {"libraries", vxc - 81, vy + 37},
                 {"music", vxc - 129, vy + 101},
                 {"vorbis", vxc - 81, vy + 101}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.caption);
        const runner::DrawCall* caption = nullptr;
        for (const runner::DrawCall& d : s.gfx().recorder().calls()) {
            if (d.kind == runner::DrawKind::Text && d.text == icon.caption) caption = &d;
        }
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->state.halign, runner::fa_center);
        EXPECT_EQ(caption->x, icon.left + 22);
        EXPECT_GT(caption->y, icon.top);
        EXPECT_LE(caption->y + 10, icon.top + 36);
    }

    // The path as the panel shows it: the lines under the message's first, put together again.
    auto shownPath = [&s]() {
        std::string path;
        const runner::DrawCall* message = nullptr;
        for (const runner::DrawCall& d : s.gfx().recorder().calls()) {
            if (d.kind != runner::DrawKind::Text) continue;
            if (message && d.x == message->x && d.y > message->y) path += d.text;
            if (d.text == "could not open the file at") message = &d;
        }
        return message ? path : std::string("(no message)");
    };
    runner::UrlOpener& urls = s.run().session().host().url();
    const testkit::TempDir folder("opener");
    const std::filesystem::path& desktop = folder.path();
    const std::filesystem::path opener = desktop / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

    urls.setSearchPath(desktop.string() + "-none");  // no opener anywhere
    s.press(runner::vk_right);                       // libraries
    s.press('Z');
    s.frames(1);
    EXPECT_EQ(shownPath(), TARVOLIN_BINARY_DIR "/notices/libraries.txt");
    EXPECT_EQ(urls.refused().size(), 1u);
    s.frames(30);
    EXPECT_EQ(shownPath(), TARVOLIN_BINARY_DIR "/notices/libraries.txt");
    s.press(runner::vk_up);  // another link: the message goes
    s.frames(1);
    EXPECT_EQ(shownPath(), "(no message)");
    s.press('Z');
    s.frames(1);
    EXPECT_EQ(shownPath(), TARVOLIN_BINARY_DIR "/notices/vorbis.txt");
    s.press('X');  // back to the options, and in again
    s.open("credits");
    EXPECT_EQ(shownPath(), "(no message)");

    urls.setSearchPath(desktop.string());
    s.press('Z');
    s.frames(1);
    EXPECT_EQ(shownPath(), "(no message)");
    EXPECT_EQ(urls.refused().size(), 2u);
    std::filesystem::remove_all(desktop);
}

// The side buttons of touch screens, on the world page only: options, the achievements list
// (grey while signed out, when a release signs in) and, on Android, the sign-in toggle.
TEST(MobileButtons, OnTheWorldPageOfTouchScreens) {
    struct Case {
        const char* name;
        int os, displayW, displayH;
        int buttons;
        double left;  // the row's first x, from the view's left edge
    };
    const Case cases[] = {
        {"desktop", runner::os_macosx, 1920, 1080, 0, 0},
        {"iOS", runner::os_ios, 1920, 1080, 2, 4},
        {"notched iOS", runner::os_ios, 2436, 1125, 2, 20},
        {"Android", runner::os_android, 2436, 1125, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHost s(Host::Menu, c.os, c.displayW, c.displayH);
        s.frames(2);
        const int sprites[] = {g::sOptions_button, g::sAchievements_button, g::sSignin_button};
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(s.sprites(sprites[b]).size(), b < c.buttons ? 2u : 0u) << b;
        }
        if (c.buttons == 0) continue;
        runner::MobileAchievements& store = s.run().session().host().mobile();
        store.achievement_logout();
        s.frames(1);
        const std::vector<runner::DrawCall> options = s.sprites(g::sOptions_button);
        EXPECT_EQ(options[1].x, s.viewX() + c.left);
        const runner::DrawCall ribbon = s.sprites(g::sAchievements_button)[1];
        EXPECT_EQ(ribbon.colour, 8421504u);  // signed out: grey

        s.tap(ribbon.x + 16, ribbon.y + 16);  // signs in
        s.frames(1);
        EXPECT_TRUE(store.achievement_login_status());
        s.tap(ribbon.x + 16, ribbon.y + 16);  // signed in: the list
        EXPECT_EQ(store.timesShown(), 1);
        EXPECT_EQ(s.sprites(g::sAchievements_button)[1].colour, runner::c_white);

        s.tap(options[1].x + 16, options[1].y + 16);
        s.frames(1);
        EXPECT_EQ(s.state(), "options");
        EXPECT_TRUE(s.sprites(g::sOptions_button).empty());
    }
}

}  // namespace
