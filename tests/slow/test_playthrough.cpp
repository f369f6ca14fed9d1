// Playthroughs: the game played the way a player goes through it, with the levels' recorded
// solutions (data/solutions/<room>.input) as the player's hands. Each solution starts in the
// first frame in which the level takes the player's input after the game's own way in (the
// intro's slide onto a saved level, the menu's wipe, the wipe from the level before), not from
// a room entered ready to play as the level replays do; the goal's countdown and the wipe then
// lead on. Menus and the world-complete screens are passed by key presses, each made once the
// screen shows what it waits for.
//   - One world: from a save whose progress opens the world and was made in its first level,
//     the twenty levels in order, the world-complete screen and back to the menu, where the
//     next world is open; the world's ticks and the unlock are in the game and the save file.
//   - The whole game: a fresh save folder, the intro and the menus, all the worlds in turn,
//     ending on the night world's thank-you with every level ticked and every world open.
// A world with a placeholder level is skipped, naming it. Frames and wall time are printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/prelude.h"
#include "core/rooms.h"
#include "core/timing.h"
#include "runner/input_script.h"
#include "tests/support/game_run.h"
#include "tools/solver/level_sources.h"

namespace {

namespace fs = std::filesystem;
using namespace binding;
using game::G;
using game::kLevelsPerWorld;
using game::kMenuRoom;
using game::kWorldCompleteRoom;
using game::kWorldCount;

constexpr int kKeyZ = 'Z';        // the confirm key of the menus; any key on the other screens
constexpr int kWaitLimit = 2000;  // frames any screen may take to show what it waits for

const fs::path kSource = TARVOLIN_SOURCE_DIR;

// The first placeholder among the level rooms of worlds first..last, if any.
std::optional<std::string> firstPlaceholder(int first, int last) {
    for (const solver::RoomSource& r : solver::roomSources(kSource / "data" / "rooms")) {
        if (game::isLevelRoom(r.room) && r.placeholder && game::worldOf(r.room) >= first &&
            game::worldOf(r.room) <= last) {
            return r.name;
        }
    }
    return std::nullopt;
}

// A stored value of the save file's progress, decoded; -1 when the key is missing.
double savedValue(const std::string& text, const std::string& key) {
    return testkit::savedValue(text, "PROGRESS", key);
}

std::string tickKey(int world, int level) {
    return "level_ticked" + std::to_string(world) + "lvl" + std::to_string(level + 1);
}

// The game run frame by frame, with what the player sees and does.
class Player {
  public:
    explicit Player(std::string saveText) : run_(testkit::GameRun::withSave(std::move(saveText))) {}

    runner::Runtime& rt() { return run_.runtime(); }
    testkit::GameRun& run() { return run_; }
    std::uint64_t frames() const { return frames_; }

    void frame() {
        rt().frame();
        ++frames_;
    }
    // Frames until `shown` holds; false (and a failure naming `what`) when it never does.
    bool waitFor(const char* what, const std::function<bool()>& shown) {
        for (int n = 0; n < kWaitLimit; ++n) {
            if (shown()) return true;
            frame();
        }
        ADD_FAILURE() << "no " << what << " after " << kWaitLimit << " frames (room "
                      << rt().roomDef().name << ")";
        return false;
    }
    // A key pressed for one frame.
    void press(int key) {
        rt().input().setKey(key, true);
        frame();
        rt().input().setKey(key, false);
        frame();
    }

    CInstance* first(int object) { return run_.first(object); }
    bool exists(int object) { return rt().count(object) > 0; }
    bool noWipe() { return !exists(oTransition); }

    // The title's prompt: the intro waits for a key.
    bool titleShown() {
        const CInstance* intro = first(oIntro);
        return intro && intro->get(var::stage) == 1 && intro->get(var::stage_alpha).at(1) == 1;
    }
    // A page of the main menu fully shown, no wipe over it.
    bool pageShown(const char* page, int alpha) {
        const CInstance* menu = first(oMenu);
        return rt().room() == kMenuRoom && noWipe() && menu && menu->get(var::state) == page &&
               menu->get(alpha) == 1;
    }
    // The world-complete screen's prompt (after the night world, its thanks) fully shown.
    bool worldCompleteWaits() {
        const CInstance* screen = first(oWorld_complete);
        return rt().room() == kWorldCompleteRoom && noWipe() && screen &&
               screen->get(var::txt_alpha).at(7) == 1;
    }
    // A level that takes the player's input: no wipe, intro or pause menu in the way.
    bool levelTakesInput() {
        return game::isLevelRoom(rt().room()) && exists(oPlr) && noWipe() && !exists(oIntro) &&
               !exists(oPause);
    }

    // From the world page (the world selected) through the level page into the first level.
    void enterWorldFromTheMenu(int world) {
        if (!waitFor("world page", [&] { return pageShown("worlds", var::world_alpha); })) return;
        const CInstance* menu = first(oMenu);
        const int cell = static_cast<int>(menu->get(var::world_select).num());
        EXPECT_EQ(cell + 3 * menu->get(var::world_page).num(), world) << "world selected";
        EXPECT_TRUE(menu->get(var::button_kind).at(cell) == "world")
            << "world " << world << " is locked";
        press(kKeyZ);
        if (!waitFor("level page", [&] { return pageShown("levels", var::level_alpha); })) return;
        EXPECT_EQ(menu->get(var::level_selectx), 0);
        EXPECT_EQ(menu->get(var::level_selecty), 0);
        press(kKeyZ);
        waitFor("first level", [&] { return levelTakesInput(); });
    }

    // The level's recorded solution, from the first frame the level takes input, until the
    // game has led out of it. Fails on a death, a restart, or no way out in time.
    void playLevel() {
        const int room = rt().room();
        const std::string name = rt().roomDef().name;
        SCOPED_TRACE(name);
        ASSERT_TRUE(levelTakesInput());
        ASSERT_EQ(game::worldOf(room), first(oControl)->get(var::current_world).num());
        ASSERT_EQ(game::levelOf(room), first(oControl)->get(var::current_level).num());
        runner::InputScript script;
        std::string error;
        ASSERT_TRUE(
            script.load((kSource / "data" / "solutions" / (name + ".input")).string(), error))
            << error;
        // (+1: the wipe is made in a Step and first drawn in the next frame's Draw, at the latest)
        const std::uint64_t limit = script.lastFrame() + testkit::settleFrames(rt()) +
                                    static_cast<std::uint64_t>(game::timing::kGoalCountdown) +
                                    testkit::wipeFramesToChange() + 1;
        std::uint64_t f = 0;
        for (; rt().room() == room && f <= limit; ++f) {
            script.apply(f, rt().input());
            frame();
            const std::string lost = testkit::levelLost(rt(), room);
            ASSERT_TRUE(lost.empty()) << lost << " in frame " << f;
        }
        rt().input().releaseAll();  // a key the solution holds on past its goal
        ASSERT_NE(rt().room(), room) << "the solution did not finish the level by frame " << f;
        ASSERT_EQ(rt().room(), testkit::roomAfterLevel(room));
    }

    // A world's twenty levels in turn, each entered by the game from the one before.
    void playWorld(int world) {
        for (int level = 0; level < kLevelsPerWorld; ++level) {
            if (level > 0 && !waitFor("next level", [&] { return levelTakesInput(); })) return;
            ASSERT_EQ(rt().room(), game::kFirstLevelRoom + world * kLevelsPerWorld + level);
            playLevel();
            if (testing::Test::HasFatalFailure()) return;
        }
    }

    // The world-complete screen waits for a key; it leads to the menu.
    void passWorldComplete() {
        if (!waitFor("world-complete prompt", [&] { return worldCompleteWaits(); })) return;
        press(kKeyZ);
    }

    // Called as a room begins: the save file the room's own save writes.
    std::string savedInThisRoom() {
        fs::remove(run_.savePath());
        for (int n = 0; n <= game::timing::kSaveAlarm && !run_.saveExists(); ++n) frame();
        EXPECT_TRUE(run_.saveExists()) << "no save in room " << rt().roomDef().name;
        return run_.saveText();
    }

  private:
    testkit::GameRun run_;
    std::uint64_t frames_ = 0;
};

// The progress of worlds before `world` done, the world open, the save made in its first level.
std::string saveInFirstLevelOf(int world) {
    std::map<std::string, std::string> progress = {{"in_level", "1"},
                                                   {"current_world", std::to_string(world)},
                                                   {"current_level", "0"},
                                                   {"world_unlock", std::to_string(world + 1)}};
    for (int w = 0; w < kWorldCount; ++w) {
        progress["level_unlock" + std::to_string(w)] = w < world ? "21" : w == world ? "1" : "0";
        for (int l = 0; l < kLevelsPerWorld; ++l) progress[tickKey(w, l)] = w < world ? "1" : "0";
    }
    return testkit::saveFile({}, progress);
}

void report(const char* what, std::uint64_t frames, std::chrono::steady_clock::time_point start) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %llu frames in %.1f s\n", what, static_cast<unsigned long long>(frames),
                seconds);
}

class WorldPlaythrough : public testing::TestWithParam<int> {};

TEST_P(WorldPlaythrough, FromItsFirstLevelToTheNextWorldOpen) {
    const int world = GetParam();
    if (const auto placeholder = firstPlaceholder(world, world)) {
        GTEST_SKIP() << "world " << world << " has a placeholder level: " << *placeholder;
    }
    const auto start = std::chrono::steady_clock::now();
    Player p(saveInFirstLevelOf(world));
    // The intro over the saved level: a key on the title, and the camera slides onto it.
    ASSERT_TRUE(p.waitFor("title", [&] { return p.titleShown(); }));
    p.press(kKeyZ);
    ASSERT_TRUE(p.waitFor("first level", [&] { return p.levelTakesInput(); }));
    ASSERT_EQ(p.rt().room(), game::kFirstLevelRoom + world * kLevelsPerWorld);

    p.playWorld(world);
    if (HasFailure()) return;
    p.passWorldComplete();
    ASSERT_TRUE(p.waitFor("menu", [&] { return p.rt().room() == kMenuRoom; }));
    const std::string save = p.savedInThisRoom();
    if (world + 1 < kWorldCount) {
        // Back in the menu on the next world: its cell on the world page, selected and open,
        // or (the first time in the menu since the intro's resume) its level page.
        ASSERT_TRUE(p.waitFor("menu page", [&] {
            return p.pageShown("worlds", var::world_alpha) ||
                   p.pageShown("levels", var::level_alpha);
        }));
        EXPECT_EQ(p.first(oControl)->get(var::current_world), world + 1);
        const CInstance* menu = p.first(oMenu);
        if (menu->get(var::state) == "worlds") {
            const int cell = static_cast<int>(menu->get(var::world_select).num());
            EXPECT_EQ(cell + 3 * menu->get(var::world_page).num(), world + 1);
            EXPECT_TRUE(menu->get(var::button_kind).at(cell) == "world");
        }
    }
    EXPECT_GE(G(var::worlds_unlocked).num(), world + 2);
    EXPECT_EQ(G(var::levels_complete).at(world).num(), 21);
    for (int l = 0; l < kLevelsPerWorld; ++l) {
        EXPECT_EQ(G(var::levels_ticked).at(world, l + 1).num(), 1) << "level " << l + 1;
    }
    EXPECT_GE(savedValue(save, "world_unlock"), world + 2);
    EXPECT_EQ(savedValue(save, "level_unlock" + std::to_string(world)), 21);
    for (int l = 0; l < kLevelsPerWorld; ++l) {
        EXPECT_EQ(savedValue(save, tickKey(world, l)), 1) << "level " << l + 1;
    }
    report(("world " + std::to_string(world)).c_str(), p.frames(), start);
}

INSTANTIATE_TEST_SUITE_P(EachWorld, WorldPlaythrough, testing::Range(0, kWorldCount),
                         [](const testing::TestParamInfo<int>& param) {
                             return "world" + std::to_string(param.param);
                         });

TEST(GamePlaythrough, FromAFreshSaveToTheNightWorldsThankYou) {
    if (const auto placeholder = firstPlaceholder(0, kWorldCount - 1)) {
        GTEST_SKIP() << "the game has a placeholder level: " << *placeholder;
    }
    const auto start = std::chrono::steady_clock::now();
    Player p("");  // a fresh save folder: the game writes its first-run save
    ASSERT_TRUE(p.waitFor("title", [&] { return p.titleShown(); }));
    p.press(kKeyZ);
    ASSERT_TRUE(
        p.waitFor("main menu", [&] { return p.pageShown("main_menu", var::main_menu_alpha); }));
    p.press(kKeyZ);  // "play"
    for (int world = 0; world < kWorldCount; ++world) {
        SCOPED_TRACE("world " + std::to_string(world));
        p.enterWorldFromTheMenu(world);
        if (HasFailure()) return;
        p.playWorld(world);
        if (HasFailure()) return;
        if (world + 1 < kWorldCount) p.passWorldComplete();
    }
    // The save made on the thank-you's screen; the thanks fully shown.
    const std::string save = p.savedInThisRoom();
    ASSERT_TRUE(p.waitFor("thank-you", [&] {
        return p.worldCompleteWaits() &&
               p.first(oWorld_complete)->get(var::txt_alpha).at(15) == 1;  // and its prompt
    }));
    EXPECT_EQ(p.first(oControl)->get(var::current_world), kWorldCount - 1);
    EXPECT_GE(savedValue(save, "world_unlock"), kWorldCount);
    for (int w = 0; w < kWorldCount; ++w) {
        for (int l = 0; l < kLevelsPerWorld; ++l) {
            EXPECT_EQ(savedValue(save, tickKey(w, l)), 1) << "world " << w << " level " << l + 1;
        }
    }
    report("the whole game", p.frames(), start);
}

}  // namespace
