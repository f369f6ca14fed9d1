// The program as CI or a player runs it: arguments, files, exit codes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "binding/open_game.h"
#include "runner/app.h"
#include "runner/files/ini_document.h"
#include "runner/services/base64.h"
#include "tests/support/game_run.h"
#include "tests/support/program_run.h"
#include "tests/support/state_dump.h"

namespace {

namespace fs = std::filesystem;
using testkit::Program;
using testkit::Result;
using testkit::StateDump;

// Bad arguments and files are told at the start, in one line naming the file, before any frame
// runs: a screenshot of a frame the run never reaches, or a state dump, into a folder that is not
// there, too.
TEST_F(Program, BadArgumentsAndFilesGiveOneLineAndExitCode2) {
    write("corrupt.ios", std::string("TRVLDAT\x1a\x01\x00", 10));
    write("words.txt", "root:x:0:0:root:/root:/bin/bash\n");
    write("bad.input", "0 down right\nfive up right\n");
    const std::string nowhere = path("nowhere");
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--bogus", "tarvolin: unknown argument '--bogus' (try --help)\n"},
        {"--frames", "tarvolin: --frames needs a value\n"},
        {"--data " + path("missing.ios"),
         "tarvolin: cannot read the data file " + path("missing.ios") + ": no such file\n"},
        // Only regular files are read: a folder, a device or a pipe is refused, never waited on.
        {"--data " + path(""),
         "tarvolin: cannot read the data file " + path("") + ": not a regular file\n"},
        {"--data /dev/zero", "tarvolin: cannot read the data file /dev/zero: not a regular file\n"},
        {"--data " + path("pipe"),
         "tarvolin: cannot read the data file " + path("pipe") + ": not a regular file\n"},
        {"--headless --frames 1 --input " + path(""),
         "tarvolin: cannot read input script " + path("") + ": not a regular file\n"},
        {"--headless --frames 1 --input /dev/zero",
         "tarvolin: cannot read input script /dev/zero: not a regular file\n"},
        {"--data " + path("corrupt.ios"), "tarvolin: " + path("corrupt.ios") + ": truncated\n"},
        {"--data " + path("words.txt"),
         "tarvolin: " + path("words.txt") + ": not a tarvolin data file\n"},
        {"--headless --frames 1 --input " + path("bad.input"),
         "tarvolin: " + path("bad.input") + " line 2: expected a frame number, found 'five'\n"},
        {"--headless --frames 1 --room nowhere", "tarvolin: there is no room named nowhere\n"},
        {"--headless --frames 1 --screenshot 500:" + nowhere + "/a.png",
         "tarvolin: cannot write the screenshot " + nowhere + "/a.png: there is no folder " +
             nowhere + "\n"},
        {"--headless --frames 1 --screenshot 1:" + dir_.string(),
         "tarvolin: cannot write the screenshot " + dir_.string() + ": it is a folder\n"},
        {"--headless --frames 1 --dump-state " + nowhere + "/d.json",
         "tarvolin: cannot write the state dump " + nowhere + "/d.json: there is no folder " +
             nowhere + "\n"},
        {"--headless --frames 1 --save-dir " + path("words.txt"),
         "tarvolin: cannot keep saves in " + path("words.txt") + ": it is not a folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.message);
    }
}

// The same input gives the same game, and the input is what changed it: the run without it
// differs, beginning with the controller's reading of the keys held.
TEST_F(Program, HeadlessRunsAreRepeatable) {
    write("walk.input", "0 down right\n30 press z\n");
    const std::string args = "--headless --frames 60 --dump-state ";
    const std::string input = " --input " + path("walk.input");
    ASSERT_EQ(run(args + path("a.json") + input).exitCode, 0);
    fs::remove_all(path("save"));  // each run starts as afresh as the first
    ASSERT_EQ(run(args + path("b.json") + input).exitCode, 0);
    fs::remove_all(path("save"));
    ASSERT_EQ(run(args + path("still.json")).exitCode, 0);
    EXPECT_EQ(read("a.json"), read("b.json"));
    const StateDump a(path("a.json")), still(path("still.json"));
    EXPECT_EQ(a.frame(), 60);
    EXPECT_NE(a.json(), still.json()) << "the input changed nothing";
    EXPECT_EQ(a.global("right_input_check"), 1);
    EXPECT_EQ(still.global("right_input_check"), 0);
}

TEST_F(Program, FirstRunWritesTheSaveFileAndEntersTheFirstLevel) {
    ASSERT_EQ(run("--headless --frames 60 --dump-state " + path("d.json")).exitCode, 0);
    EXPECT_TRUE(fs::exists(path("save/tarvolin_savedata")));
    EXPECT_EQ(StateDump(path("d.json")).room(), 3);
}

// A disk that fills up while the state is written (here a limit on the size of files) leaves
// the old file whole, never half a file.
TEST_F(Program, AStateDumpIsWrittenWholeOrNotAtAll) {
    write("d.json", "{\"old\": true}\n");
    const Result r = run("--headless --frames 3 --dump-state " + path("d.json"),
                         "trap '' XFSZ; ulimit -f 2;");  // two blocks; a dump is larger
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("could not save " + path("d.json") + ": cannot write: File too large\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read("d.json"), "{\"old\": true}\n");
}

// A save written by hand (its own line ends, no quotes, a comment), every value of its own:
// the game resumes in the saved level and, at its save there, writes every value back as it was,
// in the game's own form; keys the game does not use travel along.
TEST_F(Program, ResumesAHandWrittenSaveAndWritesEveryValueBack) {
    std::string hand = "; written by hand\n[OPTIONS]\n";
    auto key = [&](const std::string& name, int value) {
        hand += name + "=" + runner::base64Encode(std::to_string(value)) + "\n";
    };
    key("google_login_status", 0);
    key("music_volume", 3);
    key("sfx_volume", 7);
    key("sshake_volume", 0);
    key("screen_setting", 2);
    key("fullscreen", 0);
    key("level_unlock_setting", 1);
    hand += "[PROGRESS]\n";
    key("in_level", 1);
    key("current_world", 5);
    key("current_world_page", 1);
    key("current_level", 13);
    key("world_unlock", 6);
    const int unlocked[] = {4, 9, 21, 2, 17, 13, 8, 11, 5, 19};
    for (int i = 0; i < 10; ++i) key("level_unlock" + std::to_string(i), unlocked[i]);
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 30; ++j) {
            key("level_ticked" + std::to_string(i) + "lvl" + std::to_string(j),
                i % 3 == 0 && (i * 7 + j * 3) % 5 < 2 ? 1 : 0);
        }
    }
    const int secrets[] = {1, 0, 1, 1, 0, 0, 1, 0};
    for (int i = 0; i < 8; ++i) key("secret" + std::to_string(i), secrets[i]);
    fs::create_directories(path("save"));
    write("save/tarvolin_savedata", hand);

    ASSERT_EQ(run("--headless --frames 40 --dump-state " + path("d.json")).exitCode, 0);
    EXPECT_NE(read("d.json").find("\"room\": " + std::to_string(3 + 5 * 20 + 13) + ","),
              std::string::npos);
    const std::string written = read("save/tarvolin_savedata");
    EXPECT_NE(written, hand);  // rewritten by the game's save in the level
    EXPECT_EQ(written, runner::IniDocument::parse(hand).serialise());
}

bool isSave(const std::string& text) {
    return runner::IniDocument::parse(text).get("PROGRESS", "world_unlock").has_value();
}

// Nothing outside the save folder is written through a link to a file the game did not read as
// its save, and no folder is made there: a link to some other file, or to nothing, gives way to
// a regular save in the folder. A player's own save linked from elsewhere is saved through the
// link.
TEST_F(Program, SavesThroughALinkOnlyToTheGamesOwnSave) {
    const std::string decoy = "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/bin/sh\n";
    const std::string handSave = "[PROGRESS]\nworld_unlock=\"Mw==\"\nlevel_unlock0=\"MjE=\"\n";
    struct Case {
        const char* name;
        std::string target;  // where the link points, under the test's folder
        std::string text;    // what is there; none: nothing
        bool followed;
    };
    const Case cases[] = {
        {"a link to another file", "elsewhere/passwd", decoy, false},
        {"a link to nothing", "elsewhere/deep/file", "", false},
        {"the player's save, linked", "elsewhere/my_save", handSave, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path("save"));
        fs::remove_all(path("elsewhere"));
        fs::create_directories(path("save"));
        if (!c.text.empty()) write(c.target, c.text);
        fs::create_symlink(path(c.target), path("save/tarvolin_savedata"));

        const Result r = run("--headless --frames 40");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        if (c.followed) {
            EXPECT_TRUE(fs::is_symlink(path("save/tarvolin_savedata")));
            const std::string saved = read(c.target);
            EXPECT_NE(saved, handSave);  // written by the game, in its own form
            EXPECT_EQ(testkit::savedValue(saved, "PROGRESS", "world_unlock"), 3);
            EXPECT_FALSE(fs::exists(path("save/tarvolin_savedata.unreadable")));
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path("save/tarvolin_savedata"))));
        EXPECT_TRUE(isSave(read("save/tarvolin_savedata")));
        if (c.text.empty()) {
            EXPECT_FALSE(fs::exists(path("elsewhere"))) << "made outside the save folder";
            EXPECT_EQ(r.err, "tarvolin: " + path("save/tarvolin_savedata") + " is a link to " +
                                 path(c.target) +
                                 ", which the game did not read as its own; it saves to a file "
                                 "of its own in the save folder instead and leaves " +
                                 path(c.target) + " alone\n");
        } else {
            EXPECT_EQ(read(c.target), c.text);
            // The link itself is kept aside, still naming the file.
            EXPECT_EQ(fs::read_symlink(path("save/tarvolin_savedata.unreadable")), path(c.target));
        }
    }
}

// A save file that opens but holds no save is kept aside byte for byte and a new save started:
// junk, zeros, a save with four worlds of progress re-encoded as UTF-16. Each one kept aside
// stays: the next goes beside it under a name of its own.
TEST_F(Program, AFileHoldingNoSaveIsKeptAsideByteForByte) {
    std::string progress = "[PROGRESS]\r\nworld_unlock=\"NA==\"\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char ch : progress) {
        utf16 += ch;
        utf16 += '\0';
    }
    std::string junk;
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919 + 13) & 0xFF);
    struct Case {
        const char* name;
        std::string text;
        std::string aside;
    };
    const Case cases[] = {
        {"binary junk", junk, "save/tarvolin_savedata.unreadable"},
        {"zeros", std::string(8600, '\0'), "save/tarvolin_savedata.unreadable-2"},
        {"a save in UTF-16", utf16, "save/tarvolin_savedata.unreadable-3"},
        {"text without a section of the game's", "[s1]\n[s2]\n" + std::string(70000, 'A'),
         "save/tarvolin_savedata.unreadable-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("save/tarvolin_savedata", c.text);
        const Result r = run("--headless --frames 40");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("it is kept as " + path(c.aside)), std::string::npos) << r.err;
        EXPECT_EQ(read(c.aside), c.text);
        EXPECT_TRUE(isSave(read("save/tarvolin_savedata")));
    }
    EXPECT_EQ(read("save/tarvolin_savedata.unreadable"), junk);  // the first is still there
}

// A second copy of the game on the same save folder does not save, and says so where a player
// sees it: in its window's title.
TEST_F(Program, ASecondCopySaysInItsTitleThatItDoesNotSave) {
    testkit::GameRun::Options options;
    options.saveDir = path("save");
    options.start = false;
    testkit::GameRun first(options);
    testing::internal::CaptureStderr();
    testkit::GameRun second(options);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.session().gfx().windowTitle(), "tarvolin");
    EXPECT_EQ(second.session().gfx().windowTitle(),
              "tarvolin (not saving: another copy is running)");
}

TEST_F(Program, StartsInANamedRoom) {
    ASSERT_EQ(
        run("--headless --frames 2 --room rWorld_complete --dump-state " + path("d.json")).exitCode,
        0);
    EXPECT_NE(read("d.json").find("\"room\": 166"), std::string::npos);
}

TEST_F(Program, PretendsADisplay) {
    ASSERT_EQ(
        run("--headless --frames 1 --os-type 3 --display 2436x1125 --dump-state " + path("d.json"))
            .exitCode,
        0);
    EXPECT_NE(read("d.json").find("\"screen_width\": 390"), std::string::npos);
}

// Without a display the game does not run on unseen: one line says what is missing and how to
// run without a window.
TEST_F(Program, NoDisplayIsOneLineAndAnError) {
    if (fs::exists("/dev/dri")) GTEST_SKIP() << "a graphics console may show the window here";
    const Result r = run("--frames 1", "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER;");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "tarvolin: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not "
              "set); --headless runs without one\n");
}

// Without a sound card the game says so in one line of its own: the sound library's own
// complaints (eight lines from ALSA) stay out of the way. With one, nothing is said.
TEST_F(Program, NoSoundIsOneLine) {
    const Result r = run("--frames 1", "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa;");
    EXPECT_EQ(r.exitCode, 0);
    if (!r.err.empty()) {
        EXPECT_EQ(r.err.rfind("tarvolin: no sound: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// A pad plugged in before launch is seen by the game's start-up: the input method starts as
// "gamepad". Run in this process, windowed on SDL's dummy drivers, with a virtual pad.
TEST_F(Program, PadPluggedInAtLaunchIsSeenAtStartUp) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "a pad" : "no pad");
        int device = -1;
        if (pad) {
            SDL_VirtualJoystickDesc desc{};
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            device = SDL_JoystickAttachVirtualEx(&desc);
            ASSERT_GE(device, 0) << SDL_GetError();
        }
        const int exitCode = runner::runProgram(
            {"--save-dir", path("save"), "--data", TARVOLIN_BINARY_DIR "/game.ios", "--frames", "1",
             "--dump-state", path("d.json")},
            game::openGame);
        if (pad) SDL_JoystickDetachVirtual(device);
        ASSERT_EQ(exitCode, 0);
        const std::string expected =
            pad ? "\"input_method\": \"gamepad\"" : "\"input_method\": \"WASD\"";
        EXPECT_NE(read("d.json").find(expected), std::string::npos);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
