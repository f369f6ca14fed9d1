// The level solver: states per second of its search over the real game, and the time to prove
// every designed level as `solve --all` does, in one process and spread over eight. The room of
// the first is a test room with three crates whose goal is walled off, so every iteration
// searches all of its states.
#include <benchmark/benchmark.h>

#include <vector>

#include "tools/solver/batch.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_sources.h"
#include "tools/solver/search.h"

namespace {

void BM_SolverStates(benchmark::State& state) {
    solver::HeadlessGame game(TARVOLIN_BINARY_DIR "/game.ios");
    const int room = game.runtime().roomByName("solver_crates");
    std::size_t states = 0;
    for (auto _ : state) {
        game.enter(room);
        solver::Solver search(game.runtime());
        states += search.solve({}).states;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(states));  // items/s = states per second
}
BENCHMARK(BM_SolverStates)->Unit(benchmark::kMillisecond);

// Every designed level, with as many processes as the argument: wall-clock time (the searches
// run in other processes), the levels solved and the states met in all.
void BM_SolveEveryLevel(benchmark::State& state) {
    solver::HeadlessGame game(TARVOLIN_BINARY_DIR "/game.ios");
    std::vector<int> rooms;
    for (const solver::RoomSource& r : solver::designedLevels(TARVOLIN_SOURCE_DIR "/data/rooms")) {
        rooms.push_back(r.room);
    }
    double solved = 0, states = 0;
    for (auto _ : state) {
        solved = states = 0;
        for (const solver::SolveResult& r :
             solver::solveRooms(game, rooms, {}, static_cast<int>(state.range(0)))) {
            solved += r.outcome == solver::Outcome::Solved ? 1 : 0;
            states += static_cast<double>(r.states);
        }
    }
    state.counters["levels"] = static_cast<double>(rooms.size());
    state.counters["solved"] = solved;
    state.counters["states"] = states;
}
BENCHMARK(BM_SolveEveryLevel)
    ->ArgName("processes")
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
