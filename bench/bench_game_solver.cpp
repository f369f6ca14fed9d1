// The level solver: states per second of its search over the real game. The room is a test
// room with three crates whose goal is walled off, so every iteration searches all of its
// states; the designed levels are quicker (see docs/levels.md and `build/tools/solve --all`).
#include <benchmark/benchmark.h>

#include "tools/solver/headless_game.h"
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

}  // namespace
