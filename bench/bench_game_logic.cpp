// The real game's logic, headless and without pixels, as a player plays it: every designed
// level played by its recorded solution (data/solutions/), entered as the level select enters
// it. Frames per second of the whole set (the median level and the slowest), and of the slowest
// level alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "runner/input_script.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_sources.h"

namespace {

struct Level {
    int room = 0;
    std::string name;
    runner::InputScript solution;
    std::uint64_t frames = 0;  // the solution's frames and a second after them
};

std::vector<Level> levelsWithSolutions() {
    std::vector<Level> levels;
    for (const solver::RoomSource& r : solver::designedLevels(TARVOLIN_SOURCE_DIR "/data/rooms")) {
        Level l{r.room, r.name, {}, 0};
        std::string error;
        if (!l.solution.load(TARVOLIN_SOURCE_DIR "/data/solutions/" + r.name + ".input", error)) {
            continue;
        }
        l.frames = l.solution.lastFrame() + 60;
        levels.push_back(std::move(l));
    }
    return levels;
}

// The processor time of this thread: on a shared machine, waiting for a core does not count.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Plays the level's solution from its start (entered before): the frames run.
std::uint64_t play(solver::HeadlessGame& game, const Level& level) {
    runner::Runtime& rt = game.runtime();
    runner::InputScript script = level.solution;  // a fresh copy: it keeps its place
    std::uint64_t frame = 0;
    for (; frame < level.frames && rt.room() == level.room; ++frame) {
        script.apply(frame, rt.input());
        rt.frame();
    }
    return frame;
}

// Frames per second of processor time over a level's solution, the best of `runs` plays.
double framesPerSecond(solver::HeadlessGame& game, const Level& level, int runs) {
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        game.enter(level.room);
        const double start = threadSeconds();
        const auto frames = static_cast<double>(play(game, level));
        best = std::max(best, frames / (threadSeconds() - start));
    }
    return best;
}

struct Rate {
    std::size_t level = 0;
    double fps = 0;
};

std::vector<Rate> everyLevel(solver::HeadlessGame& game, const std::vector<Level>& levels,
                             int runs) {
    std::vector<Rate> rates;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        rates.push_back({i, framesPerSecond(game, levels[i], runs)});
    }
    std::sort(rates.begin(), rates.end(),
              [](const Rate& a, const Rate& b) { return a.fps < b.fps; });
    return rates;
}

// Every level's solution: the median level's and the slowest level's frames per second.
void BM_EveryLevelLogic(benchmark::State& state) {
    solver::HeadlessGame game(TARVOLIN_BINARY_DIR "/game.ios");
    std::vector<Level> levels = levelsWithSolutions();
    std::vector<Rate> rates;
    for (auto _ : state) rates = everyLevel(game, levels, 2);
    state.counters["median_fps"] = rates[rates.size() / 2].fps;
    state.counters["slowest_fps"] = rates.front().fps;
    state.SetLabel("slowest " + levels[rates.front().level].name);
}
BENCHMARK(BM_EveryLevelLogic)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The slowest level (by a quicker pass over all of them), its solution played over and over:
// items per second are frames per second.
void BM_SlowestLevelLogic(benchmark::State& state) {
    solver::HeadlessGame game(TARVOLIN_BINARY_DIR "/game.ios");
    std::vector<Level> levels = levelsWithSolutions();
    const Level& slowest = levels[everyLevel(game, levels, 3).front().level];
    state.SetLabel(slowest.name);
    std::uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.enter(slowest.room);
        state.ResumeTiming();
        frames += play(game, slowest);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
}
BENCHMARK(BM_SlowestLevelLogic)->Unit(benchmark::kMillisecond);

}  // namespace
