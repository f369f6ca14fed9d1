// The way into the game through the program itself, as a player takes it: the intro, the menu,
// a level and back, on a desktop and on a touch screen, from a fresh save folder or a saved game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/game_run.h"
#include "tests/support/program_run.h"
#include "tests/support/state_dump.h"

namespace {

using testkit::Program;
using testkit::StateDump;

constexpr const char* kTitleKey = "260 press z\n";  // the title is fully shown from frame 242
constexpr const char* kTitleTap = "250 mouse 160 90\n260 mousedown\n262 mouseup\n";

// A first run ends on the main menu on a desktop, on the world page on a touch screen; before
// any input the title waits.
TEST_F(Program, AFirstRunOpensTheMenu) {
    struct Case {
        const char* name;
        std::string args;
        std::string input;
        int room;
        testkit::Json state;  // the menu's page; null without a menu
    };
    const Case cases[] = {
        {"desktop, no input", "", "", 3, nullptr},
        {"desktop", "", kTitleKey, 2, "main_menu"},
        {"touch screen", "--os-type 3", kTitleTap, 2, "worlds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path("save"));
        write("in.input", c.input);
        ASSERT_EQ(run(c.args + " --headless --frames 400 --input " + path("in.input") +
                      " --dump-state " + path("d.json"))
                      .exitCode,
                  0);
        const StateDump dump(path("d.json"));
        EXPECT_EQ(dump.room(), c.room);
        EXPECT_EQ(dump.value("oMenu", "state"), c.state);
        EXPECT_EQ(dump.value("oIntro", "stage"), c.room == 3 ? testkit::Json(1) : nullptr);
    }
}

// Confirm presses alone lead from the title through the main, world and level pages into the
// first level, where the player rolls; on a touch screen taps lead there.
TEST_F(Program, ConfirmsAloneLeadIntoTheFirstLevel) {
    struct Case {
        const char* name;
        std::string args;
        std::string input;
        std::string roll;
    };
    const Case cases[] = {
        {"desktop", "", std::string(kTitleKey) + "330 press z\n360 press z\n390 press z\n",
         "520 hold right 20\n"},
        {"touch screen", "--os-type 3",
         std::string(kTitleTap) + "400 mouse 40 80\n401 mousedown\n403 mouseup\n" +
             "440 mouse 30 35\n441 mousedown\n443 mouseup\n460 mousedown\n462 mouseup\n",
         "520 mouse 100 100\n521 mousedown\n522 mouse 160 100\n"},  // a swipe to the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path("save"));
        write("still.input", c.input);
        write("roll.input", c.input + c.roll);
        for (const char* f : {"still", "roll"}) {
            ASSERT_EQ(
                run(c.args + " --headless --frames 600 --input " + path(std::string(f) + ".input") +
                    " --dump-state " + path(std::string(f) + ".json"))
                    .exitCode,
                0);
        }
        const StateDump still(path("still.json")), rolled(path("roll.json"));
        EXPECT_EQ(still.room(), 3);
        EXPECT_TRUE(still.instance("oIntro").is_null());
        ASSERT_FALSE(still.instance("oPlr").is_null());
        EXPECT_NE(rolled.value("oPlr", "x"), still.value("oPlr", "x"));
    }
}

// A save made in play resumes there: the intro slides onto the saved level and it plays.
TEST_F(Program, ASaveMadeInPlayResumesInItsLevel) {
    write("save/tarvolin_savedata", testkit::saveFile({}, {{"in_level", "1"},
                                                           {"current_world", "0"},
                                                           {"current_level", "1"},
                                                           {"level_unlock0", "2"}}));
    write("still.input", kTitleKey);
    write("roll.input", std::string(kTitleKey) + "400 hold right 20\n");
    for (const char* f : {"still", "roll"}) {
        ASSERT_EQ(run("--headless --frames 440 --input " + path(std::string(f) + ".input") +
                      " --dump-state " + path(std::string(f) + ".json"))
                      .exitCode,
                  0);
    }
    const StateDump still(path("still.json")), rolled(path("roll.json"));
    EXPECT_EQ(still.room(), 4);
    EXPECT_TRUE(still.instance("oIntro").is_null());
    EXPECT_NEAR(still.value("oControl", "intro_offset").get<double>(), 0, 1e-10);
    EXPECT_EQ(still.value("oControl", "start_in_level"), 1);
    ASSERT_FALSE(still.instance("oPlr").is_null());
    EXPECT_NE(rolled.value("oPlr", "x"), still.value("oPlr", "x"));
}

// --room enters a level ready to play, so a recorded solution replays from the command line
// and ends in the next level. Quitting to the menu through the pause menu then opens the level
// page with the first level done and the second open and selected: a confirm enters it.
TEST_F(Program, AFinishedLevelOpensTheNextOnTheLevelPage) {
    std::ifstream solution(TARVOLIN_SOURCE_DIR "/data/solutions/first_steps.input");
    std::stringstream input;
    input << solution.rdbuf();
    // In the second level: pause, two to the right ("quit to menu"), confirm; then, on the
    // level page, confirm.
    input << "420 press p\n440 press right\n445 press right\n450 press z\n";
    write("in.input", input.str());
    ASSERT_EQ(run("--headless --frames 530 --room first_steps --input " + path("in.input") +
                  " --dump-state " + path("menu.json"))
                  .exitCode,
              0);
    const StateDump menu(path("menu.json"));
    EXPECT_EQ(menu.room(), 2);
    EXPECT_EQ(menu.value("oMenu", "state"), "levels");
    EXPECT_EQ(menu.value("oMenu", "level_selectx"), 1);
    const std::string save = read("save/tarvolin_savedata");
    EXPECT_NE(save.find("level_ticked0lvl1=\"MQ==\""), std::string::npos);  // 1
    EXPECT_NE(save.find("level_unlock0=\"Mg==\""), std::string::npos);      // 2

    input << "540 press z\n";
    write("in.input", input.str());
    ASSERT_EQ(run("--headless --frames 620 --room first_steps --input " + path("in.input") +
                  " --dump-state " + path("level.json"))
                  .exitCode,
              0);
    const StateDump level(path("level.json"));
    EXPECT_EQ(level.room(), 4);
    EXPECT_EQ(level.value("oControl", "current_level"), 1);
}

// The pause menu's options change the music's volume; after going on playing and quitting to
// the menu the save file holds it.
TEST_F(Program, AnOptionChangedInThePauseMenuIsSaved) {
    write("in.input",
          "30 press p\n"                   // the pause menu, on "continue"
          "45 press right\n50 press z\n"   // options
          "75 press right\n80 press x\n"   // music volume 5 -> 6; back
          "105 press left\n110 press z\n"  // continue
          "140 press p\n160 press right\n165 press right\n170 press z\n");  // quit to menu
    ASSERT_EQ(run("--headless --frames 260 --room first_steps --input " + path("in.input") +
                  " --dump-state " + path("d.json"))
                  .exitCode,
              0);
    EXPECT_EQ(StateDump(path("d.json")).room(), 2);
    EXPECT_NE(read("save/tarvolin_savedata").find("music_volume=\"Ng==\""), std::string::npos);
}

}  // namespace
