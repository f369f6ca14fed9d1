// The main menu on the real game: the page machine's fades, the key repeat, the main and quit
// pages, the world cells and the level grid, driven by keys and checked through the menu's
// variables, what it draws and the transitions it starts.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "core/rooms.h"
#include "tests/support/game_run.h"

namespace {

using runner::DrawCall;
using runner::DrawKind;
using testkit::GameRun;
namespace g = binding;

using game::kMenuRoom;

class Menu {
  public:
    explicit Menu(const GameRun::Options& options = {}) : run(options) {
        run.enterRoom(kMenuRoom);
        run.session().gfx().recorder().setEnabled(true);
    }

    GameRun run;

    CInstance* menu() { return run.first(g::oMenu); }
    double var(int slot) { return menu()->get(slot).num(); }
    std::string state() { return std::string(menu()->get(var::state).text()); }
    CInstance* control() { return run.first(g::oControl); }

    // Runs frames; the draw calls of the last one stay recorded.
    void frames(int n) {
        for (int k = 0; k < n; ++k) {
            run.session().gfx().recorder().clear();
            run.frames(1);
        }
    }
    void hold(int key, bool down) { run.runtime().input().setKey(key, down); }
    void press(int key) {
        hold(key, true);
        frames(1);
        hold(key, false);
    }
    // Presses a key and lets every fade it starts run out.
    void go(int key) {
        press(key);
        frames(25);
    }
    void worlds() { go('Z'); }  // "play" is selected when the menu opens
    void levels() {
        worlds();
        go('Z');
    }

    std::vector<DrawCall> sprites(int sprite) {
        std::vector<DrawCall> found;
        for (const DrawCall& d : run.session().gfx().recorder().calls()) {
            if ((d.kind == DrawKind::Sprite || d.kind == DrawKind::SpriteExt) &&
                d.sprite == sprite) {
                found.push_back(d);
            }
        }
        return found;
    }
    std::set<std::string> texts() {
        std::set<std::string> found;
        for (const DrawCall& d : run.session().gfx().recorder().calls()) {
            if (d.kind == DrawKind::Text) found.insert(d.text);
        }
        return found;
    }
    int transitions() { return run.runtime().count(g::oTransition); }
};

void setGlobal(GameRun& run, int slot, RValue v) {
    run.runtime().global().var(slot) = std::move(v);
}
void setLevelsComplete(GameRun& run, int world, double n) {
    run.runtime().global().var(var::levels_complete).set(world, n);
}
void tick(GameRun& run, int world, int level) {
    run.runtime().global().var(var::levels_ticked).set(world, level, 1);
}

// A desktop menu opens on the main page, which fades in over ten frames and takes input from
// the frame its alpha reaches 1. Ten steps of 0.1 make 0.9999999999999999: the page must count
// that as fully shown, or it would never take input.
TEST(MenuPages, TheMainPageTakesInputOnceFullyShown) {
    for (const int pressAt : {9, 10}) {
        SCOPED_TRACE(pressAt);
        Menu m;
        EXPECT_EQ(m.state(), "main_menu");
        m.frames(pressAt - 1);
        m.press('Z');
        EXPECT_NEAR(m.var(var::main_menu_alpha), 0.1 * pressAt, 1e-9);
        EXPECT_EQ(m.state(), pressAt == 10 ? "worlds" : "main_menu");
    }
    Menu m;
    m.frames(10);
    EXPECT_LT(m.var(var::main_menu_alpha), 1.0);  // not exactly 1 ...
    EXPECT_TRUE(m.menu()->get(var::main_menu_alpha) ==
                1);  // ... but equal to it as the game compares
}

// A page set in frame F: the leaving page falls in frames F+1 to F+10; the arriving page rises
// for ten frames from F+10 when it comes later in the cross-fade's order, from F+11 when it
// comes earlier (it waits for the leaving page's last fall).
TEST(MenuPages, TheLeavingPageFadesOutAndTheArrivingOneIn) {
    struct Case {
        const char* name;
        std::function<void(Menu&)> open;  // from the main page, fully shown
        int key;
        int leaving, arriving;
        int firstRise;
    };
    const Case cases[] = {
        {"main to worlds", [](Menu&) {}, 'Z', var::main_menu_alpha, var::world_alpha, 10},
        {"worlds back to main", [](Menu& m) { m.worlds(); }, 'X', var::world_alpha,
         var::main_menu_alpha, 11},
        {"worlds to levels", [](Menu& m) { m.worlds(); }, 'Z', var::world_alpha, var::level_alpha,
         10},
        {"levels back to worlds", [](Menu& m) { m.levels(); }, 'X', var::level_alpha,
         var::world_alpha, 11},
        {"main to quit", [](Menu& m) { m.go(runner::vk_right); }, 'Z', var::main_menu_alpha,
         var::quit_alpha, 10},
        {"quit back to main",
         [](Menu& m) {
             m.go(runner::vk_right);
             m.go('Z');
         },
         'X', var::quit_alpha, var::main_menu_alpha, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        m.frames(15);
        c.open(m);
        m.press(c.key);  // frame F
        for (int k = 1; k <= 22; ++k) {
            m.frames(1);
            const double rising = k < c.firstRise ? 0 : std::min(1.0, 0.1 * (k - c.firstRise + 1));
            ASSERT_NEAR(m.var(c.leaving), std::max(0.0, 1 - 0.1 * k), 1e-9) << "frame F+" << k;
            ASSERT_NEAR(m.var(c.arriving), rising, 1e-9) << "frame F+" << k;
        }
    }
}

// A held direction moves on its press, 12 frames later and then every 6 frames; a frame with
// nothing held starts the count afresh, a change of direction without one does not.
TEST(MenuPages, KeyRepeat) {
    struct Span {
        int key, from, to;  // held in frames from..to
    };
    struct Case {
        const char* name;
        std::vector<Span> held;
        std::vector<int> moves;  // frames in which the selection moves
    };
    const Case cases[] = {
        {"held", {{runner::vk_right, 0, 30}}, {0, 12, 18, 24, 30}},
        {"let go for a frame",
         {{runner::vk_right, 0, 13}, {runner::vk_right, 15, 30}},
         {0, 12, 15, 27}},
        {"right, then down without a gap",
         {{runner::vk_right, 0, 9}, {runner::vk_down, 10, 30}},
         {0, 10, 12, 18, 24, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        m.frames(15);
        m.levels();
        std::vector<int> moved;
        double cell = m.var(var::level_selectx) + 5 * m.var(var::level_selecty);
        for (int f = 0; f <= 30; ++f) {
            for (const Span& key : c.held) {  // held in this frame or not
                bool down = false;
                for (const Span& s : c.held) down |= s.key == key.key && s.from <= f && f <= s.to;
                m.hold(key.key, down);
            }
            m.frames(1);
            const double now = m.var(var::level_selectx) + 5 * m.var(var::level_selecty);
            if (now != cell) moved.push_back(f);
            cell = now;
        }
        EXPECT_EQ(moved, c.moves);
    }
}

// The main page's three entries and the quit page's two wrap round; "main menu" on the quit
// page and back both return to the main page, "quit game" ends the game.
TEST(MenuPages, MainAndQuitPages) {
    Menu m;
    m.frames(15);
    const struct {
        int key;
        double select;
    } round[] = {
        {runner::vk_right, 2}, {runner::vk_right, 0}, {runner::vk_left, 2}, {runner::vk_left, 1}};
    for (const auto& r : round) {
        m.press(r.key);
        EXPECT_EQ(m.var(var::main_menu_select), r.select);
        m.frames(1);
    }
    EXPECT_EQ(m.texts().count("play"), 1u);  // the label of the selected entry
    m.go(runner::vk_left);
    m.go('Z');
    EXPECT_EQ(m.state(), "options");
    m.menu()->var(var::state) = "main_menu";  // the options screen's back, written with it
    m.frames(25);

    m.go(runner::vk_right);
    m.go(runner::vk_right);
    m.go('Z');
    ASSERT_EQ(m.state(), "quit");
    EXPECT_EQ(m.var(var::quit_select), 0);  // "main menu" first
    m.go('Z');
    EXPECT_EQ(m.state(), "main_menu");
    EXPECT_EQ(m.var(var::main_menu_select), 2);  // kept while the menu lives

    m.go('Z');
    m.go(runner::vk_left);  // wraps to "quit game"
    EXPECT_EQ(m.var(var::quit_select), 1);
    m.go('X');
    EXPECT_EQ(m.state(), "main_menu");
    EXPECT_EQ(m.var(var::quit_select), 0);  // reset once the quit page is out
    EXPECT_FALSE(m.run.runtime().ended());

    m.go('Z');
    m.go(runner::vk_right);
    m.press('Z');
    EXPECT_TRUE(m.run.runtime().ended());
    EXPECT_EQ(m.run.runtime().exitCode(), 0);
}

// The kinds of the five cells by the open worlds, the unlock-all option and the page.
TEST(WorldPage, CellKinds) {
    struct Case {
        double unlocked, unlockAll, page;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {1, 0, 0, {"world", "locked", "locked", "locked", "next_page"}},
        {1, 0, 1, {"prev_page", "locked", "locked", "locked", "locked"}},
        {1, 1, 1, {"prev_page", "world", "world", "world", "world"}},
        {6, 0, 1, {"prev_page", "world", "world", "locked", "locked"}},
        {8, 0, 0, {"world", "world", "world", "world", "next_page"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.unlocked << " open, option " << c.unlockAll << ", page " << c.page);
        Menu m;
        setGlobal(m.run, var::worlds_unlocked, c.unlocked);
        setGlobal(m.run, var::level_unlock_setting, c.unlockAll);
        m.menu()->var(var::world_page) = c.page;
        m.menu()->var(var::state) = "worlds";
        m.frames(1);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(m.menu()->get(var::button_kind).at(i).text(), c.kinds[i]) << "cell " << i;
        }
        EXPECT_EQ(m.sprites(g::sLocked_button).size(),
                  static_cast<std::size_t>(std::count(c.kinds.begin(), c.kinds.end(), "locked")));
    }
}

// An open world not selected shows its progress as text: the levels played in order, or with
// every level open by the option, the ticked ones. The selected world shows it as a bar.
TEST(WorldPage, ProgressCounts) {
    struct Case {
        double complete;
        int ticks;
        double unlockAll;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, 0, "0/20"}, {8, 7, 0, "7/20"},  {21, 20, 0, "20/20"},
        {1, 5, 1, "5/20"}, {21, 3, 1, "3/20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Menu m;
        setGlobal(m.run, var::worlds_unlocked, 2);
        setGlobal(m.run, var::level_unlock_setting, c.unlockAll);
        for (int w : {0, 1}) {
            setLevelsComplete(m.run, w, c.complete);
            for (int n = 1; n <= c.ticks; ++n) tick(m.run, w, n);
        }
        m.menu()->var(var::state) = "worlds";
        m.frames(1);
        EXPECT_EQ(m.texts().count(c.text), 1u);  // world 1
        const std::vector<DrawCall> bar = m.sprites(g::sWorld_progress);
        ASSERT_EQ(bar.size(), 1u);  // world 0, selected
        EXPECT_EQ(bar[0].frame, std::stod(c.text));
    }
}

// The selection walks the cells one by one across both pages without wrapping; on desktops the
// world under it is the world behind the menu at once, and a confirm opens its level page.
TEST(WorldPage, SelectionAcrossThePages) {
    Menu m;
    setGlobal(m.run, var::worlds_unlocked, 8);
    m.frames(15);
    m.worlds();
    struct Step {
        int key;
        double page, select, world;
    };
    const Step steps[] = {
        {runner::vk_left, 0, 0, 0},  // nothing left of world 0
        {runner::vk_right, 0, 1, 1}, {runner::vk_right, 0, 2, 2}, {runner::vk_right, 0, 3, 3},
        {runner::vk_right, 0, 4, 3},  // the next-page cell: the world stays
        {runner::vk_right, 1, 0, 3},  // onto page 2, its previous-page cell
        {runner::vk_right, 1, 1, 4}, {runner::vk_right, 1, 2, 5}, {runner::vk_right, 1, 3, 6},
        {runner::vk_right, 1, 4, 7}, {runner::vk_right, 1, 4, 7},  // nothing right of world 7
        {runner::vk_left, 1, 3, 6},
    };
    for (const Step& s : steps) {
        m.press(s.key);
        m.frames(1);  // the world follows in the next frame
        EXPECT_EQ(m.var(var::world_page), s.page);
        EXPECT_EQ(m.var(var::world_select), s.select);
        EXPECT_EQ(m.control()->get(var::current_world).num(), s.world);
    }
    m.go('Z');
    EXPECT_EQ(m.state(), "levels");
    EXPECT_EQ(m.texts().count("the emerald world"), 1u);
    m.go('X');  // back lands on the world's own cell
    EXPECT_EQ(m.state(), "worlds");
    EXPECT_EQ(m.var(var::world_page), 1);
    EXPECT_EQ(m.var(var::world_select), 3);

    // A confirm on a locked world changes nothing.
    Menu locked;
    locked.frames(15);
    locked.worlds();
    locked.go(runner::vk_right);
    locked.go('Z');
    EXPECT_EQ(locked.state(), "worlds");
    EXPECT_EQ(locked.control()->get(var::current_world).num(), 0);
}

// The looks of the twenty cells: completed (1), open (0) or locked (3), by how far the world
// has been played, its ticks and the unlock-all option; the selected cell draws look + 4.
TEST(LevelPage, CellLooks) {
    struct Case {
        const char* name;
        double complete;
        std::vector<int> ticks;
        double unlockAll;
        std::vector<int> looks;  // of levels 1, 2, ...; the rest locked, or open with the option
    };
    const Case cases[] = {
        {"first level only", 1, {}, 0, {0}},
        {"two done, the third open", 3, {1, 2}, 0, {1, 1, 0}},
        {"a tick beyond the open levels", 2, {1, 5}, 0, {1, 0, 3, 3, 3}},
        {"finished", 21, {1, 2, 3}, 0, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"all open by the option", 1, {2}, 1, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        setLevelsComplete(m.run, 0, c.complete);
        setGlobal(m.run, var::level_unlock_setting, c.unlockAll);
        for (int n : c.ticks) tick(m.run, 0, n);
        m.frames(15);
        m.levels();
        std::vector<DrawCall> cells = m.sprites(g::sLevel_buttons);
        ASSERT_EQ(cells.size(), 20u);
        for (int n = 1; n <= 20; ++n) {
            const int look = n <= static_cast<int>(c.looks.size()) ? c.looks[n - 1] : 3;
            const DrawCall& cell = cells[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(cell.frame, look + (n == 1 ? 4 : 0)) << "level " << n;
            EXPECT_EQ(cell.x, 18 + 30 * ((n - 1) % 5)) << "level " << n;
            EXPECT_EQ(cell.y, 25 + 28 * ((n - 1) / 5)) << "level " << n;
        }
        // A preview of the selected level, unless it is locked.
        EXPECT_EQ(m.sprites(g::sLevel_previews0).size(), c.looks[0] == 3 ? 0u : 1u);
    }
}

// Moves off the grid's edges come back on the other side.
TEST(LevelPage, SelectionWraps) {
    struct Case {
        double x, y;
        int key;
        double toX, toY;
    };
    const Case cases[] = {
        {4, 0, runner::vk_right, 0, 1}, {4, 3, runner::vk_right, 0, 0},
        {0, 0, runner::vk_left, 4, 3},  {2, 0, runner::vk_up, 2, 3},
        {2, 3, runner::vk_down, 2, 0},  {0, 2, runner::vk_left, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " key " << c.key);
        Menu m;
        m.frames(15);
        m.levels();
        m.menu()->var(var::level_selectx) = c.x;
        m.menu()->var(var::level_selecty) = c.y;
        m.go(c.key);
        EXPECT_EQ(m.var(var::level_selectx), c.toX);
        EXPECT_EQ(m.var(var::level_selecty), c.toY);
    }
}

// A confirm on an open level tells the controller the level and sends one transition to its
// room; a confirm on a locked level does nothing.
TEST(LevelPage, ConfirmStartsTheLevelThroughOneTransition) {
    struct Case {
        double world;
        double x, y;
        bool open;
        double room;
    };
    const Case cases[] = {
        {0, 0, 0, true, 3},
        {2, 3, 1, true, 3 + 40 + 8},
        {7, 4, 3, true, 162},
        {0, 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " cell " << c.x << "," << c.y);
        Menu m;
        setGlobal(m.run, var::worlds_unlocked, 8);
        for (int w = 0; w < 8; ++w) setLevelsComplete(m.run, w, c.open ? 21 : 1);
        m.frames(15);
        m.worlds();
        m.control()->var(var::current_world) = c.world;
        m.menu()->var(var::world_select) = c.world > 3 ? c.world - 3 : c.world;
        m.menu()->var(var::world_page) = c.world > 3 ? 1 : 0;
        m.go('Z');
        m.menu()->var(var::level_selectx) = c.x;
        m.menu()->var(var::level_selecty) = c.y;
        for (int k = 0; k < 4; ++k) m.press(k % 2 ? 'L' : 'Z');  // a confirm every frame
        EXPECT_EQ(m.transitions(), c.open ? 1 : 0);
        if (!c.open) continue;
        EXPECT_EQ(m.control()->get(var::current_level).num(), c.x + 5 * c.y);
        EXPECT_EQ(m.run.first(g::oTransition)->get(var::room_go).num(), c.room);
        m.frames(60);
        EXPECT_EQ(m.run.runtime().room(), c.room);
    }
}

// Back in the menu from a level that play resumed in: the level page opens, and while the
// transition uncovers it the selection is the level just played.
TEST(LevelPage, BackFromALevelSelectsIt) {
    GameRun run;
    run.enterRoom(9);  // level 7 of the first world
    CInstance* ctl = run.first(g::oControl);
    EXPECT_EQ(ctl->get(var::start_in_level).num(), 1);
    const double tr =
        game::call(gml_Script_instance_create, ctl, ctl, {0, 0, g::oTransition}).num();
    game::set(tr, var::room_go, kMenuRoom);
    for (int f = 0; f < 80 && run.runtime().room() != kMenuRoom; ++f) run.frames(1);
    run.frames(40);
    CInstance* menu = run.first(g::oMenu);
    EXPECT_EQ(menu->get(var::state).text(), "levels");
    EXPECT_EQ(ctl->get(var::start_in_level).num(), 0);
    EXPECT_EQ(menu->get(var::level_selectx).num(), 1);
    EXPECT_EQ(menu->get(var::level_selecty).num(), 1);
}

// On a touch screen the menu opens on the world page; a tap on a world opens its level page,
// whose back button (or Backspace) leads back, and only that page shows the button.
TEST(MenuPages, TouchScreenWorldTapAndBackButton) {
    Menu m(GameRun::onPlatform(runner::os_ios));
    EXPECT_EQ(m.state(), "worlds");
    m.frames(25);
    EXPECT_TRUE(m.sprites(g::sBack_button).empty());
    runner::InputState& in = m.run.runtime().input();
    in.setMousePosition(40, 80);  // world 0's cell
    in.setMouseButton(runner::mb_left, true);
    m.frames(1);
    EXPECT_EQ(m.state(), "worlds");  // a cell acts when the finger is lifted
    in.setMouseButton(runner::mb_left, false);
    m.frames(25);
    ASSERT_EQ(m.state(), "levels");
    EXPECT_EQ(m.sprites(g::sBack_button).size(), 2u);  // its shadow and itself
    m.hold(runner::vk_backspace, true);
    m.frames(1);
    EXPECT_EQ(m.state(), "levels");  // held, like a finger on the button
    m.hold(runner::vk_backspace, false);
    m.frames(1);  // released: back
    EXPECT_EQ(m.state(), "worlds");
    EXPECT_TRUE(runner::audio_is_playing(g::sndBack));
}

// Sounds: a move, a confirm and a back each once; the main page takes no back.
TEST(MenuPages, Sounds) {
    Menu m;
    m.frames(15);
    auto playing = [](double sound) { return runner::audio_is_playing(sound); };
    m.press('X');
    EXPECT_FALSE(playing(g::sndBack));
    m.press(runner::vk_right);
    EXPECT_TRUE(playing(g::sndMove));
    m.frames(30);
    m.press(runner::vk_left);
    m.press('Z');
    EXPECT_TRUE(playing(g::sndSelect));
    m.frames(25);
    m.press('X');
    EXPECT_TRUE(playing(g::sndBack));
}

}  // namespace
