// The level solver: rooms with known answers (data/rooms/test), the same figures every run,
// and a state reached through the search's snapshots and restores against the same point
// reached by replaying the solution from the level's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "runner/input_script.h"
#include "runner/state_dump.h"
#include "tests/support/temp_dir.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_rooms.h"
#include "tools/solver/level_sources.h"
#include "tools/solver/parallel.h"
#include "tools/solver/report.h"
#include "tools/solver/search.h"

namespace {

using solver::Action;
using solver::Outcome;
using solver::SolveResult;

const std::string kData = TARVOLIN_BINARY_DIR "/game.ios";

SolveResult solve(solver::HeadlessGame& game, const std::string& room, bool secret = false) {
    const int index = game.runtime().roomByName(room);
    EXPECT_GE(index, 0) << room;
    game.enter(index);
    solver::Solver search(game.runtime());
    return search.solve({.secret = secret});
}

// Every instance of the level by object and place.
std::string placesOf(const runner::Runtime& rt) {
    std::vector<std::string> places;
    rt.forEachLive([&](const CInstance& i) {
        if (!solver::isScenery(i.object_index)) {
            places.push_back(std::to_string(i.object_index) + "@" + std::to_string(i.x) + "," +
                             std::to_string(i.y));
        }
    });
    std::sort(places.begin(), places.end());
    std::string out;
    for (const std::string& p : places) out += p + " ";
    return out;
}

// The names of the variables the key reads that differ between two saves of one room.
std::string changedVariables(const runner::Runtime& rt, const solver::StateKeys& keys,
                             const runner::RuntimeSnapshot& a, const runner::RuntimeSnapshot& b) {
    using Saved = runner::SavedInstances;
    auto varsOf = [&](const Saved& saved, std::size_t i, std::map<std::string, std::string>& out) {
        const Saved* owner = nullptr;
        const Saved::Instance& s = saved.at(i, owner);
        if (solver::isScenery(s.object)) return;
        const std::string who = rt.objects().get(s.object).name + ".";
        for (std::uint32_t v = s.firstVar; v < s.firstVar + s.varCount; ++v) {
            const auto slot = static_cast<int>(owner->slots[v]);
            const RValue& value = owner->values[v];
            if (!keys.ignores(slot)) {
                out[who + rt.slotName(slot)] +=
                    value.isArray() ? "[]" : runner::toText(value) + " ";
            }
        }
    };
    std::map<std::string, std::string> before, after;
    for (std::size_t i = 0; i < a.instances.size(); ++i) varsOf(a.instances, i, before);
    for (std::size_t i = 0; i < b.instances.size(); ++i) varsOf(b.instances, i, after);
    std::string out;
    for (const auto& [name, value] : after) {
        if (before[name] != value) out += name + " ";
    }
    for (const auto& [name, value] : before) {
        if (!after.contains(name)) out += name + " ";
    }
    return out;
}

std::vector<Action> actionsOf(const SolveResult& r) {
    std::vector<Action> out;
    for (const solver::Move& m : r.moves) out.push_back(m.action);
    return out;
}

TEST(Solver, FindsTheKnownAnswers) {
    using enum Action;
    struct Case {
        const char* room;
        bool secret;
        Outcome outcome;
        std::vector<Action> actions;
    };
    const Case cases[] = {
        {"solver_one_roll", false, Outcome::Solved, {Right}},
        {"solver_pull_pit", false, Outcome::Solved, {Magnet}},
        // A wall between the player and the goal: every state is tried, and that is all.
        {"solver_walled_in", false, Outcome::Unsolvable, {}},
        // Rolling on towards the goal drops into a pit to the death.
        {"solver_pit_death", false, Outcome::Solved, {Left, Left, Magnet}},
        {"solver_secret", false, Outcome::Solved, {Right, Right}},
        {"solver_secret", true, Outcome::Solved, {Left, Left, Right, Right, Right, Right}},
        {"solver_one_roll", true, Outcome::NoSecret, {}},
    };
    solver::HeadlessGame game(kData);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + (c.secret ? " with the secret" : ""));
        const SolveResult r = solve(game, c.room, c.secret);
        EXPECT_EQ(r.outcome, c.outcome) << r.bound;
        EXPECT_EQ(actionsOf(r), c.actions);
    }

    // Held to a number of states, the search gives up and says why.
    game.enter(game.runtime().roomByName("solver_crates"));
    const SolveResult bounded = solver::Solver(game.runtime()).solve({.maxStates = 100});
    EXPECT_EQ(bounded.outcome, Outcome::GaveUp);
    EXPECT_EQ(bounded.bound, "more than 100 states");

    // The walled-in room has eight states: a level with as many as the bound allows is searched
    // to its end, and only one more than the bound makes the search give up.
    for (const std::size_t bound : {8, 7}) {
        SCOPED_TRACE(bound);
        game.enter(game.runtime().roomByName("solver_walled_in"));
        const SolveResult r = solver::Solver(game.runtime()).solve({.maxStates = bound});
        EXPECT_EQ(r.outcome, bound == 8 ? Outcome::Unsolvable : Outcome::GaveUp) << r.bound;
        EXPECT_EQ(r.states, 8u);
    }
}

// Spread over processes, the search finds the same answer as alone: a solution, a search to
// the end and one stopped at its bound. It borrows the free processes and gives them back.
TEST(Solver, SpreadOverProcessesFindsTheSameAnswer) {
    struct Case {
        const char* room;
        std::size_t maxStates;
    };
    const Case cases[] = {
        {"sort_the_crates", 100000}, {"solver_crates", 100000}, {"solver_crates", 700}};
    solver::HeadlessGame game(kData);
    solver::ProcessTokens tokens(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " up to " + std::to_string(c.maxStates));
        game.enter(game.runtime().roomByName(c.room));
        const SolveResult alone = solver::Solver(game.runtime()).solve({.maxStates = c.maxStates});
        game.enter(game.runtime().roomByName(c.room));
        const std::size_t before = tokens.taken();
        testing::internal::CaptureStderr();  // a spread that fails says so there
        const SolveResult spread =
            solver::Solver(game.runtime()).solve({.maxStates = c.maxStates, .tokens = &tokens});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_GT(tokens.taken(), before);
        EXPECT_EQ(spread.outcome, alone.outcome);
        EXPECT_EQ(spread.bound, alone.bound);
        EXPECT_EQ(spread.moves, alone.moves);
        EXPECT_EQ(spread.frames, alone.frames);
        EXPECT_EQ(spread.states, alone.states);
    }
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(tokens.tryTake()) << "token " << n << " not given back";
    EXPECT_FALSE(tokens.tryTake());
}

// Jobs run only while a token is free for them, and give it back when they end.
TEST(ProcessTokens, JobsTakeAndGiveBackTheirTokens) {
    solver::ProcessTokens tokens(2);
    const std::vector<std::string> texts = solver::runInProcesses(
        5, 4, [](std::size_t i) { return std::to_string(i * i); },
        [](const std::string& why) { return "failed: " + why; }, &tokens);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "1", "4", "9", "16"}));
    EXPECT_EQ(tokens.taken(), 5u);
    EXPECT_TRUE(tokens.tryTake());
    EXPECT_TRUE(tokens.tryTake());
    EXPECT_FALSE(tokens.tryTake());
}

// Workers stay from round to round, see what changes through shared memory, answer in their
// order, and leave when told or when one fails.
TEST(Crew, WorkersAnswerEveryRoundUntilTheyLeave) {
    solver::SharedMemory memory(4096);
    ASSERT_NE(memory.data(), nullptr);
    int* shared = reinterpret_cast<int*>(memory.data());  // the round, and whether to fail
    int mine = 0;  // each worker keeps the value it was forked with
    solver::Crew crew([&] {
        if (shared[1] != 0) throw std::runtime_error("failed");
        return std::to_string(shared[0]) + "/" + std::to_string(mine);
    });
    for (mine = 0; mine < 3; ++mine) ASSERT_TRUE(crew.grow());
    std::vector<std::string> texts;
    for (int round = 1; round <= 2; ++round) {
        shared[0] = round;
        ASSERT_TRUE(crew.round(texts));
        const std::string r = std::to_string(round);
        EXPECT_EQ(texts, (std::vector<std::string>{r + "/0", r + "/1", r + "/2"}));
    }
    crew.shrink();
    ASSERT_TRUE(crew.round(texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"2/0", "2/1"}));
    shared[1] = 1;
    EXPECT_FALSE(crew.round(texts));
    EXPECT_EQ(crew.size(), 0);
}

// The game the tools play keeps its save in a folder of its own, which goes with it: also when
// the data file is refused.
TEST(HeadlessGame, LeavesNoSaveFolderBehind) {
    const testkit::TempDir tmp("tmpdir"), other("bad");
    testkit::writeFile(other / "bad.ios", "not a data file");
    struct TmpDirSet {  // the system's temporary folder is `tmp` while this stands
        explicit TmpDirSet(const std::filesystem::path& path) {
            if (const char* was = std::getenv("TMPDIR")) before = was;
            setenv("TMPDIR", path.c_str(), 1);
        }
        ~TmpDirSet() { before ? setenv("TMPDIR", before->c_str(), 1) : unsetenv("TMPDIR"); }
        std::optional<std::string> before;
    } set(tmp.path());
    {
        solver::HeadlessGame game(kData);
        EXPECT_FALSE(std::filesystem::is_empty(tmp.path()));
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    EXPECT_THROW(solver::HeadlessGame((other / "bad.ios").string()), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(Solver, GivesTheSameFiguresEveryRun) {
    SolveResult first, again, other;
    {
        solver::HeadlessGame game(kData);
        first = solve(game, "two_ways_down");
        solve(game, "push_off");  // a level in between leaves nothing behind
        again = solve(game, "two_ways_down");
    }
    {
        solver::HeadlessGame game(kData);
        other = solve(game, "two_ways_down");
    }
    ASSERT_EQ(first.outcome, Outcome::Solved);
    for (const SolveResult* r : {&again, &other}) {
        EXPECT_EQ(r->moves, first.moves);
        EXPECT_EQ(r->frames, first.frames);
        EXPECT_EQ(r->states, first.states);
    }
}

// Each state on the way of the shortest solution, reached by playing the moves with a detour
// before each (played, then undone by a restore), is the state a replay of the solution's input
// script reaches at the same frame: the same key, and the same state to the last variable.
TEST(Solver, RestoredStatesAreThoseOfAFreshReplay) {
    solver::HeadlessGame game(kData);
    runner::Runtime& rt = game.runtime();
    const SolveResult solution = solve(game, "push_off");
    ASSERT_EQ(solution.outcome, Outcome::Solved);

    struct Point {
        std::uint64_t frame;
        std::uint64_t key;
        std::string state;
    };
    std::vector<Point> searched;
    game.enter(rt.roomByName("push_off"));
    solver::Solver search(rt);
    std::uint64_t frames = 0;
    ASSERT_EQ(search.settle(frames, 600), solver::Solver::Ending::Rest);
    runner::RuntimeSnapshot here;
    for (const solver::Move& m : solution.moves) {
        rt.snapshot(here);
        searched.push_back({frames, search.keys().key(here), runner::dumpState(rt)});
        std::uint64_t detour = frames;
        search.play(m.action == Action::Right ? Action::Left : Action::Right, detour, 600);
        rt.restore(here);
        ASSERT_EQ(m.frame, frames);
        search.play(m.action, frames, 600);
    }
    EXPECT_EQ(frames, solution.frames);

    runner::InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse(solver::solutionScript("push_off", solution), "solution", error))
        << error;
    game.enter(rt.roomByName("push_off"));
    std::uint64_t frame = 0;
    for (const Point& p : searched) {
        for (; frame < p.frame; ++frame) {
            script.apply(frame, rt.input());
            rt.frame();
        }
        rt.snapshot(here);
        SCOPED_TRACE(frame);
        EXPECT_EQ(search.keys().key(here), p.key);
        EXPECT_EQ(runner::dumpState(rt), p.state);
    }
    for (; frame < solution.frames; ++frame) {
        script.apply(frame, rt.input());
        rt.frame();
    }
    EXPECT_EQ(rt.resolve(binding::oControl)->get(var::goal_reach).num(), 1);
}

// Rolling one cell, back and there again, everything else as it stood, leads to the state the
// first roll led to: the key must not see what only the time that passed changed (an animation,
// a timer). Played in every room with a player that can roll both ways; a failure names the
// variables. (The level's start itself, before its first frame, lacks what the first frame
// sets, and may be met once more.)
TEST(StateKeys, ARoundTripMeetsItsStartAgain) {
    using enum Action;
    solver::HeadlessGame game(kData);
    runner::Runtime& rt = game.runtime();
    int trips = 0;
    for (const solver::RoomSource& room :
         solver::roomSources(std::filesystem::path(TARVOLIN_SOURCE_DIR) / "data" / "rooms")) {
        const bool testRoom = room.file.parent_path().filename() == "test";
        if (room.placeholder || !(solver::isLevelRoom(room.room) || testRoom)) continue;
        game.enter(room.room);
        if (!rt.exists(binding::oPlr)) continue;
        solver::Solver search(rt);
        std::uint64_t frames = 0;
        if (search.settle(frames, 600) != solver::Solver::Ending::Rest) continue;
        runner::RuntimeSnapshot start, there, again;
        rt.snapshot(start);
        const std::string places = placesOf(rt);
        for (const auto& [out, back] : {std::pair{Right, Left}, std::pair{Left, Right}}) {
            rt.restore(start);
            if (search.play(out, frames, 600) != solver::Solver::Ending::Rest ||
                placesOf(rt) == places) {
                continue;
            }
            rt.snapshot(there);
            const std::string placesThere = placesOf(rt);
            if (search.play(back, frames, 600) != solver::Solver::Ending::Rest ||
                placesOf(rt) != places ||
                search.play(out, frames, 600) != solver::Solver::Ending::Rest ||
                placesOf(rt) != placesThere) {
                continue;  // no way back and there again, or something else moved
            }
            ++trips;
            rt.snapshot(again);
            EXPECT_EQ(search.keys().key(again), search.keys().key(there))
                << room.name << ": changed by the time alone: "
                << changedVariables(rt, search.keys(), there, again);
        }
    }
    EXPECT_GE(trips, 5);
}

}  // namespace

namespace solver {
void PrintTo(const RoomSource& room, std::ostream* out) {
    *out << room.name;
}
}  // namespace solver

namespace {

// Every designed level is solved within the search's bound, and its row in docs/levels.md holds
// the figures of this search.
class DesignedLevel : public testing::TestWithParam<solver::RoomSource> {};

TEST_P(DesignedLevel, IsSolvedAndItsRowIsCurrent) {
    const solver::RoomSource& level = GetParam();
    solver::HeadlessGame game(kData);
    const SolveResult r = solve(game, level.name);
    EXPECT_EQ(r.outcome, Outcome::Solved) << solver::shortestText(r);

    std::ifstream in(TARVOLIN_SOURCE_DIR "/docs/levels.md");
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string row = solver::tableRow(level, r);
    EXPECT_NE(doc.str().find(row + "\n"), std::string::npos)
        << "docs/levels.md is not current; its row should read\n"
        << row << "\n(build/tools/solve --all --table prints the tables)";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DesignedLevel,
    testing::ValuesIn(solver::designedLevels(std::filesystem::path(TARVOLIN_SOURCE_DIR) / "data" /
                                             "rooms")),
    [](const testing::TestParamInfo<solver::RoomSource>& param) { return param.param.name; });

}  // namespace
