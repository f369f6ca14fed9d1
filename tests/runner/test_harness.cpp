/*
 * Tests the runner's harness: parsing input scripts and their error messages, replaying a script
 * into InputState frame by frame, parsing command-line options, replaying a whole game, and the
 * per-frame state trace. The replay helper builds a one-object game with GameBuilder, starts a
 * Runtime, parses the script, runs 40 frames through runFrames and returns dumpState's text, so
 * two runs can be compared as strings. The mover's step handler reaches input and the random
 * generator through Runtime::current(), which means it only works while a runtime is running a
 * frame. StateTrace keeps what it last recorded between calls to record, so each call after the
 * first writes only the differences.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "runner/cli.h"
#include "runner/frame_loop.h"
#include "runner/input_script.h"
#include "runner/runtime.h"
#include "runner/state_dump.h"
#include "tests/support/game_builder.h"

namespace {

using runner::EventKind;
using runner::InputScript;
using runner::Runtime;
using testkit::GameBuilder;

TEST(InputScript, BadLinesNameTheirLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"x down a", "t line 1: expected a frame number, found 'x'"},
        {"# ok\n5 down a\n3 up a", "t line 3: frame 3 comes after frame 5"},
        {"1 down", "t line 1: down takes one key"},
        {"1 down nokey", "t line 1: unknown key 'nokey'"},
        {"1 hold a 0", "t line 1: hold needs a frame count of at least 1"},
        {"1 mouse 3", "t line 1: mouse takes two numbers"},
        {"1 paddown face9", "t line 1: unknown gamepad button"},
        {"1 axis lh nan", "t line 1: axis takes lh, lv, rh or rv and a number"},
        {"1 jump", "t line 1: unknown action 'jump'"},
        // A word is shown cut short, with escapes for anything but plain printable text.
        {"1 down \x1b[2J\x07\\'", "t line 1: unknown key '\\x1b[2J\\x07\\\\\\''"},
        {"12" + std::string(10000, 'x') + " down a",
         "t line 1: expected a frame number, found '12" + std::string(30, 'x') +
             "...' (10002 bytes)"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        // Only the first 40 characters go into the failure message, because the long-word case is
        // over 10000 bytes.
        EXPECT_FALSE(script.parse(c.text, "t", error)) << c.text.substr(0, 40);
        EXPECT_EQ(error, c.error);
        // A failed parse leaves no changes at all, including those from valid earlier lines such
        // as "5 down a" in the ordering case.
        EXPECT_TRUE(script.changes().empty());
    }
    // A byte-order mark at the very start is passed over, as an editor may save one.
    InputScript marked;
    std::string markedError;
    ASSERT_TRUE(
        marked.parse("\xEF\xBB\xBF"
                     "0 down a\n",
                     "t", markedError))
        << markedError;
    ASSERT_EQ(marked.changes().size(), 1u);
    // The mark is dropped before numbers are read, so the frame is still 0.
    EXPECT_EQ(marked.changes()[0].frame, 0u);
    // Only regular files: a folder is refused, and a device is not read without end.
    for (const auto& [path, why] : {std::pair{"/nonexistent/script", "no such file"},
                                    {"/tmp", "not a regular file"},
                                    {"/dev/zero", "not a regular file"}}) {
        InputScript unreadable;
        std::string error;
        // "/dev/zero" is refused by its file type, before any read that would never reach an end.
        EXPECT_FALSE(unreadable.load(path, error));
        EXPECT_EQ(error, std::string("cannot read input script ") + path + ": " + why);
    }
}

TEST(InputScript, HeldKeyGivesOnePressAndOneRelease) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(
        script.parse("2 down right\n5 up right\n7 press z  # one frame\n"
                     "8 pad connect\n8 hold face1 2\n8 axis lh -0.5\n",
                     "t", error))
        << error;
    runner::InputState input;
    std::vector<std::string> seen;
    for (std::uint64_t f = 0; f < 12; ++f) {
        // The script is applied before beginFrame, so a change set for frame f shows up as pressed
        // or released in frame f itself.
        script.apply(f, input);
        input.beginFrame();
        std::string s;
        if (input.keyPressed(runner::vk_right)) s += "P";
        if (input.keyCheck(runner::vk_right)) s += "H";
        if (input.keyReleased(runner::vk_right)) s += "R";
        if (input.keyPressed('Z')) s += "z";
        if (input.keyReleased('Z')) s += "Z";
        if (input.gamepadPressed(0, runner::gp_face1)) s += "f";
        if (input.gamepadReleased(0, runner::gp_face1)) s += "F";
        if (input.gamepadAxis(0, runner::gp_axislh) < 0) s += "a";
        seen.push_back(s);
    }
    // Right goes down at 2 (PH), stays held to 4 and is released at 5 (R). The press of z lasts
    // one frame: z at 7, Z at 8. "hold face1 2" presses at 8 and releases at 10. The axis value
    // set at 8 keeps its value through frame 11.
    const std::vector<std::string> expected = {"", "",  "PH",  "H", "H",  "R",
                                               "", "z", "Zfa", "a", "Fa", "a"};
    EXPECT_EQ(seen, expected);
}

TEST(CommandLine, OptionsAndErrors) {
    runner::Options o;
    std::string error;
    ASSERT_TRUE(
        runner::parseOptions({"--headless", "--frames", "60", "--os-type", "3", "--screenshot",
                              "30:a.png", "--screenshot", "60:b.png", "--room", "level11",
                              "--save-dir", "/tmp/s", "--display", "2436x1125"},
                             o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.frames, 60u);
    EXPECT_EQ(*o.osType, 3);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].frame, 60u);
    EXPECT_EQ(o.screenshots[1].path, "b.png");
    EXPECT_EQ(o.startRoom, "level11");
    EXPECT_EQ(o.displaySize, std::make_pair(2436, 1125));

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Each case uses fresh Options, so a value left by an earlier case cannot hide a failure.
    const std::vector<Case> bad = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames needs a whole number, not '-3'"},
        {{"--os-type", "2"}, "--os-type must be 0, 1, 3, 4 or 6, not '2'"},
        {{"--screenshot", "0:a.png"},
         "--screenshot takes FRAME:FILE with a frame from 1, not '0:a.png'"},
        {{"--screenshot", "12"}, "--screenshot takes FRAME:FILE with a frame from 1, not '12'"},
        {{"--bogus"}, "unknown argument '--bogus' (try --help)"},
        {{"--display", "2436"},
         "--display takes WxH, two whole numbers from 1 to 16384, not '2436'"},
        {{"--display", "0x1080"},
         "--display takes WxH, two whole numbers from 1 to 16384, not '0x1080'"},
        {{"--display", "1920x-1"},
         "--display takes WxH, two whole numbers from 1 to 16384, not '1920x-1'"},
        {{"--display", "99999x1080"},
         "--display takes WxH, two whole numbers from 1 to 16384, not '99999x1080'"},
    };
    for (const Case& c : bad) {
        runner::Options opts;
        EXPECT_FALSE(runner::parseOptions(c.args, opts, error));
        EXPECT_EQ(error, c.error);
    }
}

// A mover that walks with the arrow keys and wanders by the random generator.
void moverStep(CInstance* self, CInstance*) {
    // Runtime::current() is the runtime that is running this step; the handler has no other way to
    // reach it.
    Runtime& rt = Runtime::current();
    if (rt.input().keyCheck(runner::vk_right)) self->x += 2;
    if (rt.input().keyPressed(runner::vk_left)) self->x -= 16;
    // A value is drawn on every step, so the generator's state moves on each frame; this is what
    // lets the replay and trace tests catch changes in draw order.
    self->var(0) = rt.random().irandom(100);
    // Counts steps starting at 1, so after N frames "steps" equals N.
    self->var(1) = self->var(1).isUnset() ? RValue(1) : self->var(1) + RValue(1);
}

std::string replay(const std::string& script) {
    GameBuilder b({"roll", "steps"});
    const int mover = b.object("oMover");
    b.on(mover, EventKind::Step, moverStep);
    const int r = b.room("r");
    b.place(r, mover, 160, 90);
    Runtime rt(b.build());
    rt.start();
    InputScript input;
    std::string error;
    EXPECT_TRUE(input.parse(script, "t", error)) << error;
    // runFrames returns how many frames it ran; a smaller number would mean the run stopped early.
    EXPECT_EQ(runner::runFrames(rt, 40, &input), 40u);
    return runner::dumpState(rt);
}

TEST(Harness, ReplaysAreDeterministic) {
    const std::string script = "3 hold right 10\n20 press left\n25 down right\n";
    const std::string first = replay(script);
    EXPECT_EQ(first, replay(script));
    // Holding right one frame longer gives x 2 higher, so the dump must differ.
    EXPECT_NE(first, replay("3 hold right 11\n"));
    EXPECT_NE(first.find("\"object\": \"oMover\""), std::string::npos);
    // Each of the 40 frames ran the step exactly once.
    EXPECT_NE(first.find("\"steps\": 40"), std::string::npos);
    // Right held in frames 3-12 and 25-39, left pressed once: 160 + 20 - 16 + 30.
    EXPECT_NE(first.find("\"x\": 194"), std::string::npos);
}

// The trace gives a run's whole state in its first frame, then only what changed: new and
// changed fields with their value, in path order, and fields that went with "-".
TEST(Harness, StateTraceHoldsWhatChanged) {
    GameBuilder b({"roll", "steps"});
    const int mover = b.object("oMover");
    b.on(mover, EventKind::Step, moverStep);
    b.place(b.room("r"), mover, 160, 90);
    Runtime rt(b.build());
    rt.start();
    runner::StateTrace trace;
    const auto lines = [&] {
        std::string text;
        trace.record(rt, text);
        std::vector<std::string> out;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
             at = end + 1) {
            out.push_back(text.substr(at, end - at));
        }
        return out;
    };
    const auto has = [](const std::vector<std::string>& in, const std::string& line) {
        return std::find(in.begin(), in.end(), line) != in.end();
    };
    // One frame runs before the first record, and that first record gives the whole state.
    rt.frame();
    const std::vector<std::string> first = lines();
    EXPECT_TRUE(has(first, "oMover#100000.x = 160"));
    EXPECT_TRUE(has(first, "oMover#100000.y = 90"));
    EXPECT_TRUE(has(first, "room = 0"));
    const double roll = rt.resolve(mover)->get(0).num();

    // With right held, the step adds 2 to x, so x goes from 160 to 162.
    rt.input().setKey(runner::vk_right, true);
    rt.frame();
    std::vector<std::string> second = lines();
    ASSERT_FALSE(second.empty());
    // Each record starts with a frame header and then lists only the changed lines.
    EXPECT_EQ(second.front(), "frame 2");
    std::set<std::string> changed(second.begin() + 1, second.end());
    // The random line is taken out before comparing because its text depends on the generator's
    // state, not on the mover.
    const auto random = std::find_if(changed.begin(), changed.end(), [](const std::string& l) {
        return l.rfind("random = ", 0) == 0;  // drawn from in every frame
    });
    ASSERT_NE(random, changed.end());
    changed.erase(random);
    std::set<std::string> expected = {"oMover#100000.steps = 2", "oMover#100000.x = 162"};
    const double rollNow = rt.resolve(mover)->get(0).num();
    // irandom(100) can draw the same roll again, and an unchanged field is not written, so the
    // roll line is expected only if the value really changed.
    if (rollNow != roll) {
        // irandom gives a whole number, and the trace is expected to print it with no fraction.
        expected.insert("oMover#100000.roll = " + std::to_string(static_cast<int>(rollNow)));
    }
    EXPECT_EQ(changed, expected);

    // Once the instance is destroyed, every one of its fields shows up in the next record as
    // removed, written with "-".
    rt.destroyInstance(rt.resolve(mover));
    rt.frame();
    const std::vector<std::string> third = lines();
    EXPECT_TRUE(has(third, "oMover#100000.x -"));
    EXPECT_TRUE(has(third, "oMover#100000.steps -"));
}

}  // namespace
