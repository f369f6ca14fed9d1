// Start-up, the boot room, the save store and the game controller, on the real game.
#include <gtest/gtest.h>

#include <map>

#include "core/prelude.h"
#include "runner/services/base64.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
using testkit::saveFile;

// Builds a stored value from plain text so cases need no literal Base64; the callers add the
// surrounding quotes that the file format uses.
std::string b64(const std::string& text) {
    return runner::base64Encode(text);
}

// Reads a slot of the first oControl instance as a number, so an oControl must exist in the run.
double controlVar(GameRun& run, int slot) {
    return run.first(binding::oControl)->get(slot).num();
}

// With no save on disk, start-up writes the whole file and ends in room 3.
TEST(Boot, FirstRunWritesTheFullFileAndGoesToTheFirstLevel) {
    GameRun run;
    ASSERT_TRUE(run.saveExists());
    const std::string text = run.saveText();
    // 331 lines, each ended by CR LF, both sections, the first-run values.
    int lines = 0;
    // Advances by 2 past each CR LF found, so each line ending is counted once.
    for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, 331);
    // The first LF must come right after the first CR, so the first line cannot end in a bare LF.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    // rfind starting at position 0 can only match at 0, so this checks that the text begins with
    // the OPTIONS header.
    EXPECT_EQ(text.rfind("[OPTIONS]\r\n", 0), 0u);
    for (const char* line :
         {"music_volume=\"NQ==\"", "sfx_volume=\"NQ==\"", "sshake_volume=\"MQ==\"",
          "screen_setting=\"NA==\"", "fullscreen=\"MQ==\"", "level_unlock_setting=\"MA==\"",
          "[PROGRESS]", "in_level=\"MA==\"", "current_world=\"MA==\"",
          "current_world_page=\"MA==\"", "current_level=\"MA==\"", "world_unlock=\"MQ==\"",
          "level_unlock9=\"MA==\"", "level_ticked9lvl29=\"MA==\"", "secret7=\"MA==\""}) {
        // Each expected line must be followed by CR LF, so a value with extra text before the line
        // end fails the match.
        EXPECT_NE(text.find(std::string(line) + "\r\n"), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("google_login_status"), std::string::npos);  // not on a desktop

    EXPECT_EQ(run.runtime().room(), 3);
    EXPECT_EQ(run.global(var::in_level_load).num(), 0);
    EXPECT_EQ(controlVar(run, var::current_world), 0);
    EXPECT_EQ(controlVar(run, var::current_level), 0);
    for (int w = 0; w < 10; ++w) EXPECT_EQ(run.global(var::levels_complete).at(w).num(), 1);
    EXPECT_EQ(run.global(var::worlds_unlocked).num(), 1);
    EXPECT_EQ(run.global(var::google_login_status).num(), 1);
    EXPECT_TRUE(run.runtime().exists(binding::oIntro));
    EXPECT_EQ(run.first(binding::oIntro)->depth(), -100000);
}

TEST(Boot, TouchDevicesWriteTheSignInKey) {
    // On iOS the run sets on_mobile, and the sign-in key that a desktop run leaves out is written.
    GameRun run(GameRun::onPlatform(runner::os_ios));
    EXPECT_EQ(run.global(var::on_mobile).num(), 1);
    EXPECT_NE(run.saveText().find("google_login_status=\"MQ==\"\r\n"), std::string::npos);
}

// Where the boot room resumes, by the saved place and the progress: only in a level the
// progress opens; otherwise the intro leads to the menu, on the world's level page at its
// highest open level, or for a locked world on the first page with the last open world.
TEST(Boot, ResumesOnlyInAnOpenLevel) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> progress;
        const char* unlockAll;  // the option that opens every level
        int room;
        double world, level, inLevelLoad, startInLevel;
    };
    // Shared progress for most cases: in_level set, two worlds unlocked, 21 levels recorded in
    // world 0 and 2 in world 1.
    const std::map<std::string, std::string> twoWorlds = {
        {"in_level", "1"}, {"world_unlock", "2"}, {"level_unlock0", "21"}, {"level_unlock1", "2"}};
    // insert does not overwrite keys that are already present, so the case's own current_world and
    // current_level are kept, and so is any shared key the case set itself.
    auto with = [&](std::map<std::string, std::string> place) {
        place.insert(twoWorlds.begin(), twoWorlds.end());
        return place;
    };
    // Expected rooms follow 3 + world·20 + level. For example, world 5 level 3 with every level
    // open gives 106, and world 9 clamped to 7 gives 3 + 140 + 3. A world-0 level of 20 becomes
    // 19, giving room 22. Locked places fall back to world 1 level 1, room 24.
    const Case cases[] = {
        {"open", with({{"current_world", "1"}, {"current_level", "1"}}), "0", 3 + 20 + 1, 1, 1, 1,
         0},
        {"open in a finished world", with({{"current_world", "0"}, {"current_level", "15"}}), "0",
         3 + 15, 0, 15, 1, 0},
        {"a finished world stands at 20: its last level, via the menu",
         with({{"current_world", "0"}, {"current_level", "20"}}), "0", 3 + 19, 0, 19, 0, 0},
        {"locked by level: the world's level page",
         with({{"current_world", "1"}, {"current_level", "15"}}), "0", 3 + 20 + 1, 1, 1, 0, 1},
        {"locked by world: the menu", with({{"current_world", "5"}, {"current_level", "3"}}), "0",
         3 + 20 + 1, 1, 1, 0, 0},
        {"locked, but the option opens every level",
         with({{"current_world", "5"}, {"current_level", "3"}}), "1", 3 + 100 + 3, 5, 3, 1, 0},
        {"out of range: world 9 is the last, locked",
         with({{"current_world", "9"}, {"current_level", "3"}}), "0", 3 + 20 + 1, 1, 1, 0, 0},
        {"out of range, all open", with({{"current_world", "9"}, {"current_level", "3"}}), "1",
         3 + 140 + 3, 7, 3, 1, 0},
        {"out of range: level past 20 and a negative world",
         {{"current_world", "-3"},
          {"current_level", "25"},
          {"in_level", "0"},
          {"level_unlock0", "21"}},
         "0",
         3 + 19,
         0,
         19,
         0,
         0},
        {"nothing saved but the place: the first level of the first world",
         {{"current_world", "3"}, {"current_level", "7"}, {"in_level", "1"}},
         "0",
         3,
         0,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new run from a save built with the unlock option and that case's
        // progress.
        GameRun run(
            GameRun::withSave(saveFile({{"level_unlock_setting", c.unlockAll}}, c.progress)));
        EXPECT_EQ(run.runtime().room(), c.room);
        EXPECT_EQ(controlVar(run, var::current_world), c.world);
        EXPECT_EQ(controlVar(run, var::current_level), c.level);
        EXPECT_EQ(run.global(var::in_level_load).num(), c.inLevelLoad);
        EXPECT_EQ(controlVar(run, var::start_in_level), c.startInLevel);
    }
}

// What a load gives for stored, missing and damaged texts; and every save the game can read
// starts the game and runs it.
TEST(SaveStore, LoadClampsDefaultsAndDamagedValues) {
    // element picks where the loaded value lives: ≥0 indexes an array global, -1 is a plain
    // global, -2 is a variable of oControl.
    struct Case {
        const char* section;
        const char* key;
        std::string stored;  // the raw text in the file; empty: the key is missing
        int slot;
        int element;  // -1: a plain global, -2: a variable of the controller
        double expected;
    };
    constexpr int kControl = -2;
    // Missing or unreadable values fall back to defaults: world_unlock is raised from 0 to 1 and
    // capped at 8, and level_unlock is capped at 21. Fractions are cut to whole numbers (2.5 → 2,
    // 7.9 → 7, in_level 0.5 → 0). Volumes are held in 0..10, screen shake in 0..1, screen_setting
    // in 0..4, and the unlock option at most 1. Text that is not Base64 or not a number gives the
    // default, while a value without padding or without quotes still loads.
    const Case cases[] = {
        {"PROGRESS", "world_unlock", "\"" + b64("0") + "\"", var::worlds_unlocked, -1, 1},
        {"PROGRESS", "world_unlock", "\"" + b64("12") + "\"", var::worlds_unlocked, -1, 8},
        {"PROGRESS", "level_unlock3", "\"" + b64("0") + "\"", var::levels_complete, 3, 1},
        {"PROGRESS", "level_unlock3", "\"" + b64("25") + "\"", var::levels_complete, 3, 21},
        {"PROGRESS", "level_unlock3", "\"" + b64("21") + "\"", var::levels_complete, 3, 21},
        {"PROGRESS", "in_level", "", var::in_level_load, -1, 1},
        {"OPTIONS", "music_volume", "", var::music_volume, -1, 5},
        {"OPTIONS", "screen_setting", "", var::screen_setting, -1, 4},
        {"OPTIONS", "sfx_volume", "\"NQ\"", var::sfx_volume, -1, 5},   // no padding
        {"OPTIONS", "sfx_volume", "NQ==", var::sfx_volume, -1, 5},     // no quotes
        {"OPTIONS", "sfx_volume", "\"!!!\"", var::sfx_volume, -1, 5},  // not Base64: default
        {"OPTIONS", "sfx_volume", "\"" + b64("loud") + "\"", var::sfx_volume, -1, 5},  // no number
        {"OPTIONS", "sfx_volume", "\"" + b64("7.5") + "\"", var::sfx_volume, -1, 7.5},
        {"PROGRESS", "secret4", "\"" + b64("1") + "\"", var::secret_collect, 4, 1},
        // Indices and counts are whole numbers in range: a world of 0.5 matches no world.
        {"PROGRESS", "current_world", "\"" + b64("0.5") + "\"", var::current_world, kControl, 0},
        {"PROGRESS", "current_world", "\"" + b64("2.5") + "\"", var::current_world, kControl, 2},
        {"PROGRESS", "current_world", "\"" + b64("-1") + "\"", var::current_world, kControl, 0},
        {"PROGRESS", "current_level", "\"" + b64("7.9") + "\"", var::current_level, kControl, 7},
        {"PROGRESS", "world_unlock", "\"" + b64("2.5") + "\"", var::worlds_unlocked, -1, 2},
        {"PROGRESS", "level_unlock3", "\"" + b64("3.7") + "\"", var::levels_complete, 3, 3},
        {"PROGRESS", "in_level", "\"" + b64("0.5") + "\"", var::in_level_load, -1, 0},
        // Every option within its range.
        {"OPTIONS", "music_volume", "\"" + b64("99999999999999") + "\"", var::music_volume, -1, 10},
        {"OPTIONS", "sfx_volume", "\"" + b64("99999999999999") + "\"", var::sfx_volume, -1, 10},
        {"OPTIONS", "sfx_volume", "\"" + b64("-3") + "\"", var::sfx_volume, -1, 0},
        {"OPTIONS", "sshake_volume", "\"" + b64("5") + "\"", var::sshake_volume, -1, 1},
        {"OPTIONS", "screen_setting", "\"" + b64("7") + "\"", var::screen_setting, -1, 4},
        {"OPTIONS", "screen_setting", "\"" + b64("-2") + "\"", var::screen_setting, -1, 0},
        {"OPTIONS", "screen_setting", "\"" + b64("2.5") + "\"", var::screen_setting, -1, 2},
        {"OPTIONS", "fullscreen", "\"" + b64("-1") + "\"", var::fullscreen, -1, 0},
        {"OPTIONS", "level_unlock_setting", "\"" + b64("9") + "\"", var::level_unlock_setting, -1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        // Both section headers are always written, OPTIONS first, even when a section holds no
        // key.
        std::string text = "[OPTIONS]\r\n";
        // The saved place is resumed only where the progress opens it.
        const bool place =
            std::string(c.key) == "current_world" || std::string(c.key) == "current_level";
        // Adds the level_unlock_setting line for the place keys, so that the loaded place is kept
        // rather than replaced by the fallback for a place the default progress leaves locked.
        if (place) text += "level_unlock_setting=\"MQ==\"\r\n";
        if (std::string(c.section) == "OPTIONS" && !c.stored.empty())
            text += std::string(c.key) + "=" + c.stored + "\r\n";
        text += "[PROGRESS]\r\n";
        if (std::string(c.section) == "PROGRESS" && !c.stored.empty())
            text += std::string(c.key) + "=" + c.stored + "\r\n";
        GameRun run(GameRun::withSave(text));
        // Reads the value from oControl, a plain global or an array element, according to element.
        const double loaded = c.element == kControl ? controlVar(run, c.slot)
                              : c.element < 0       ? run.global(c.slot).num()
                                                    : run.global(c.slot).at(c.element).num();
        EXPECT_EQ(loaded, c.expected);
        // Every loaded save must also run two frames without throwing.
        EXPECT_NO_THROW(run.frames(2));
    }
}

// Every value the save holds, by its key, as the game holds it (`in_level` as loaded).
std::map<std::string, double> savedValues(GameRun& run) {
    // Keys match the names in the save file, for example level_ticked9lvl29, so a map lookup can
    // compare one run's values with another's.
    std::map<std::string, double> v;
    for (const auto& [key, slot] : {std::pair{"music_volume", var::music_volume},
                                    {"sfx_volume", var::sfx_volume},
                                    {"sshake_volume", var::sshake_volume},
                                    {"screen_setting", var::screen_setting},
                                    {"fullscreen", var::fullscreen},
                                    {"level_unlock_setting", var::level_unlock_setting},
                                    {"in_level", var::in_level_load},
                                    {"world_unlock", var::worlds_unlocked}}) {
        v[key] = run.global(slot).num();
    }
    v["current_world"] = controlVar(run, var::current_world);
    v["current_level"] = controlVar(run, var::current_level);
    // Ten worlds, each with 30 ticked slots, plus 8 secrets, as the loops below read them.
    for (int i = 0; i < 10; ++i) {
        v["level_unlock" + std::to_string(i)] = run.global(var::levels_complete).at(i).num();
        for (int j = 0; j < 30; ++j) {
            v["level_ticked" + std::to_string(i) + "lvl" + std::to_string(j)] =
                run.global(var::levels_ticked).at(i, j).num();
        }
    }
    for (int i = 0; i < 8; ++i) {
        v["secret" + std::to_string(i)] = run.global(var::secret_collect).at(i).num();
    }
    return v;
}

// A save and a load give back every value, each family with values of its own (so that a
// value written under another key, or a key not written at all, shows).
TEST(SaveStore, EveryValueComesBackFromASaveAndALoad) {
    // Every value is set away from its first-run default, so a value that is not saved or not
    // loaded shows as a mismatch.
    GameRun first;
    using game::G;
    G(var::music_volume) = 3;
    G(var::sfx_volume) = 7;
    G(var::sshake_volume) = 0;
    G(var::screen_setting) = 2;
    G(var::fullscreen) = 0;
    G(var::level_unlock_setting) = 1;
    G(var::in_level_save) = 1;  // the first-run file holds 0
    CInstance* control = first.first(binding::oControl);
    control->var(var::current_world) = 5;
    control->var(var::current_level) = 13;
    G(var::worlds_unlocked) = 6;
    // A different count for each world, so values swapped between worlds show.
    const double unlocked[] = {4, 9, 21, 2, 17, 13, 8, 11, 5, 19};
    for (int i = 0; i < 10; ++i) {
        G(var::levels_complete).set(i, unlocked[i]);
        for (int j = 0; j < 30; ++j) {  // ticks in four worlds, neighbours unlike
            // Only worlds 0, 3, 6 and 9 get ticks, and a level j is ticked when (7i + 3j) mod 5 <
            // 2. In world 0 this ticks j=0 and j=2 but not j=1, so neighbouring slots differ.
            G(var::levels_ticked).set(i, j, i % 3 == 0 && (i * 7 + j * 3) % 5 < 2 ? 1 : 0);
        }
    }
    const double secrets[] = {1, 0, 1, 1, 0, 0, 1, 0};
    for (int i = 0; i < 8; ++i) G(var::secret_collect).set(i, secrets[i]);
    // Captured before the save, from the values just set.
    std::map<std::string, double> saved = savedValues(first);
    saved["in_level"] = 1;  // saved from in_level_save, loaded into in_level_load
    // Writes the file with the controller as self and other; the second run reads this text.
    game::call(gml_Script_scrSave, control, control);

    GameRun second(GameRun::withSave(first.saveText()));
    const std::map<std::string, double> loaded = savedValues(second);
    for (const auto& [key, value] : saved) EXPECT_EQ(loaded.at(key), value) << key;
    // Resumes in world 5 level 13 (3 + 100 + 13 = 116) because level_unlock_setting 1 opens every
    // level, even though world 5 records only 13.
    EXPECT_EQ(second.runtime().room(), 3 + 5 * 20 + 13);
}

TEST(SaveStore, ResetWritesTheResetValuesAndRestarts) {
    // Starts from a save with non-default options and progress, so the reset has values to
    // overwrite.
    GameRun run(GameRun::withSave(saveFile({{"google_login_status", "0"}, {"screen_setting", "4"}},
                                           {{"current_world", "3"}, {"secret2", "1"}})));
    CInstance* ctl = run.first(binding::oControl);
    // Checks the file text right after the reset call and checks the loaded state only after the
    // next frame.
    game::call(gml_Script_scrResetSave, ctl, ctl);
    const std::string text = run.saveText();
    EXPECT_NE(text.find("screen_setting=\"Mg==\""), std::string::npos);
    EXPECT_NE(text.find("current_world=\"MA==\""), std::string::npos);
    EXPECT_NE(text.find("secret2=\"MA==\""), std::string::npos);
    EXPECT_NE(text.find("google_login_status=\"MA==\""), std::string::npos);  // kept as stored
    run.frames(1);  // the restart happens after the frame's Step
    EXPECT_EQ(controlVar(run, var::current_world), 0);
    // After the restart the game holds the reset screen_setting of 2, not the 4 that was loaded at
    // first.
    EXPECT_EQ(run.global(var::screen_setting).num(), 2);
}

TEST(SaveStore, SavesInTheRoomsTwentyNinthFrame) {
    GameRun run;
    // Removes the file written at start-up, so only the in-room save can create it again.
    std::filesystem::remove(run.savePath());
    // After 28 frames in the room nothing is written yet; the 29th frame writes it.
    run.frames(28);
    EXPECT_FALSE(run.saveExists());
    run.frames(1);
    ASSERT_TRUE(run.saveExists());
    const std::string text = run.saveText();
    EXPECT_NE(text.find("level_unlock0=\"MQ==\""), std::string::npos);  // the loaded 1
    EXPECT_NE(text.find("in_level=\"MQ==\""), std::string::npos);       // made in a level room
    std::filesystem::remove(run.savePath());
    // Sixty more frames in the same room do not write it again.
    run.frames(60);
    EXPECT_FALSE(run.saveExists());  // once per room entry
}

TEST(StartUp, DefaultDepthTable) {
    GameRun run;
    CInstance* self = run.first(binding::oControl);
    struct Case {
        double object;
        double depth;
    };
    // An unknown object (-1) and objects without their own entry give depth 0.
    const Case cases[] = {
        {binding::oBackground, 1000},
        {binding::oTransition, -100},
        {binding::oPlr, -10},
        {binding::oLift, -10},
        {binding::oIntro, 0},
        {binding::oConfetti, 0},
        {-1, 0},
        {binding::oGoal, 0},
    };
    for (const Case& c : cases) {
        // Called as a script with self as both self and other; the expected depth is the table's
        // default for each object.
        EXPECT_EQ(game::call(gml_Script_object_get_depth, self, self, {c.object}).num(), c.depth)
            << c.object;
    }
    EXPECT_EQ(run.global(var::__objectID2Depth).arrayLength(), 63);  // up to oGoal
    // (the wipe's and the lift's own Creates move them; the player keeps its default depth)
    const double id =
        game::call(gml_Script_instance_create, self, self, {0, 0, binding::oPlr}).num();
    EXPECT_EQ(run.runtime().resolve(static_cast<int>(id))->depth(), -10);
}

// Rooms follow 3 + world·20 + level: world 7 level 19 is 162. Indices past the table, such as (7,
// 20) or (99, 99), give 166. World names past index 7 read as the placeholder text.
TEST(Controller, LevelTableAndWorldNames) {
    GameRun run;
    const RValue& levels = run.first(binding::oControl)->get(var::level_array);
    EXPECT_EQ(levels.at(0, 0).num(), 3);
    EXPECT_EQ(levels.at(7, 19).num(), 162);
    EXPECT_EQ(levels.at(7, 20).num(), 166);
    EXPECT_EQ(levels.at(99, 99).num(), 166);
    const RValue& names = run.first(binding::oControl)->get(var::lname);
    EXPECT_EQ(names.at(0).text(), "the purple world");
    EXPECT_EQ(names.at(7).text(), "the night world");
    EXPECT_EQ(names.at(8).text(), "placeholder not set");
}

TEST(Controller, GridFlagCameraShakeAndWorldClamp) {
    GameRun run;
    runner::Runtime& rt = run.runtime();
    // Enters the current room again so the controller runs from a fresh room entry before players
    // are removed.
    run.enterRoom(rt.room());
    CInstance* ctl = run.first(binding::oControl);
    // Destroys every oPlr, so the first frame sees no player and player_rounded reads 0.
    rt.with(binding::oPlr, nullptr, nullptr,
            [&](CInstance* p, CInstance*) { rt.destroyInstance(p); });
    run.frames(1);
    EXPECT_EQ(run.global(var::player_rounded).num(), 0);  // no player

    // A player in the room: on the grid or not.
    CInstance* plr = rt.createInstance(48, 96, binding::oPlr, 0);
    run.frames(1);
    EXPECT_EQ(run.global(var::player_rounded).num(), 1);
    plr->x = 32.5;
    run.frames(1);
    EXPECT_EQ(run.global(var::player_rounded).num(), 0);

    // Shake decays by 0.5 a step and moves the camera within its amplitude.
    ctl->var(var::screen_shake) = 10;
    run.frames(1);
    EXPECT_EQ(ctl->get(var::screen_shake).num(), 9.5);
    EXPECT_LE(std::abs(rt.view(0).cameraX), 9.5);
    // With shake turned off in the options, the shake is zeroed in one step and the camera returns
    // to (0, 0).
    rt.global().var(var::sshake_volume) = 0;  // shake off in the options
    run.frames(1);
    EXPECT_EQ(ctl->get(var::screen_shake).num(), 0);
    EXPECT_EQ(rt.view(0).cameraX, 0);
    EXPECT_EQ(rt.view(0).cameraY, 0);

    // A world index of 8 is clamped to 7 on the next step, and in_level_save is 1 here because the
    // room is a level room.
    ctl->var(var::current_world) = 8;
    run.frames(1);
    EXPECT_EQ(ctl->get(var::current_world).num(), 7);
    EXPECT_EQ(run.global(var::in_level_save).num(), 1);
}

}  // namespace
