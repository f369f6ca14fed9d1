// The program as CI or a player runs it: arguments, files, exit codes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "generated/handover.h"
#include "runner/app.h"
#include "runner/handover.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode = -1;
    std::string err;
};

class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tarvolin_program_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // `env`: variables set for the program, as "NAME=value ...".
    Result run(const std::string& args, const std::string& env = "") const {
        const std::string cmd = env + " " + TARVOLIN_BINARY_DIR "/tarvolin --save-dir " +
                                path("save") + " " + args + " 2>" + path("stderr") + " >/dev/null";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read("stderr")};
    }

    fs::path dir_;
};

// Bad arguments and files are told at the start, in one line naming the file, before any frame
// runs: a screenshot of a frame the run never reaches, or a state dump, into a folder that is not
// there, too.
TEST_F(Program, BadArgumentsAndFilesGiveOneLineAndExitCode2) {
    write("corrupt.ios", std::string("TRVLDAT\x1a\x01\x00", 10));
    write("words.txt", "root:x:0:0:root:/root:/bin/bash\n");
    write("bad.input", "0 down right\nfive up right\n");
    const std::string nowhere = path("nowhere");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--bogus", "tarvolin: unknown argument '--bogus' (try --help)\n"},
        {"--frames", "tarvolin: --frames needs a value\n"},
        {"--data " + path("missing.ios"),
         "tarvolin: cannot read the data file " + path("missing.ios") + "\n"},
        {"--data " + path("corrupt.ios"), "tarvolin: " + path("corrupt.ios") + ": truncated\n"},
        {"--data " + path("words.txt"),
         "tarvolin: " + path("words.txt") + ": not a tarvolin data file\n"},
        {"--headless --frames 1 --input " + path("bad.input"),
         "tarvolin: " + path("bad.input") + " line 2: expected a frame number, found 'five'\n"},
        {"--headless --frames 1 --input " + nowhere + "/a.input",
         "tarvolin: cannot read input script " + nowhere + "/a.input\n"},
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

TEST_F(Program, HeadlessRunsAreRepeatable) {
    write("walk.input", "0 hold right 20\n30 press z\n");
    const std::string args =
        "--headless --frames 60 --input " + path("walk.input") + " --dump-state ";
    ASSERT_EQ(run(args + path("a.json")).exitCode, 0);
    fs::remove_all(path("save"));  // the second run starts as afresh as the first
    ASSERT_EQ(run(args + path("b.json")).exitCode, 0);
    const std::string a = read("a.json");
    EXPECT_EQ(a, read("b.json"));
    EXPECT_NE(a.find("\"frame\": 60"), std::string::npos);
}

TEST_F(Program, FirstRunWritesTheSaveFileAndEntersTheFirstLevel) {
    ASSERT_EQ(run("--headless --frames 60 --dump-state " + path("d.json")).exitCode, 0);
    EXPECT_TRUE(fs::exists(path("save/tarvolin_savedata")));
    EXPECT_NE(read("d.json").find("\"room\": 3,"), std::string::npos);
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

// Without a sound card the game says so in one line of its own: the sound library's own
// complaints (eight lines from ALSA) stay out of the way. With one, nothing is said.
TEST_F(Program, NoSoundIsOneLine) {
    const Result r = run("--frames 1", "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa");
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
    SLLVMVars vars{};
    InitLLVM(&vars);
    runner::GameCode code;
    std::string error;
    ASSERT_TRUE(runner::takeHandOver(vars, code, error)) << error;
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
            code);
        if (pad) SDL_JoystickDetachVirtual(device);
        ASSERT_EQ(exitCode, 0);
        const std::string expected =
            pad ? "\"input_method\": \"gamepad\"" : "\"input_method\": \"WASD\"";
        EXPECT_NE(read("d.json").find(expected), std::string::npos);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
