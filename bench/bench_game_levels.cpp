// The real game, headless: logic frames per second in level rooms, without and with pixels
// (the software drawing of a whole level frame: backgrounds, tiles, sprites and the HUD), and
// the frame with pixels of every level, summarised as the median level and the worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "binding/objects.h"
#include "binding/open_game.h"
#include "binding/variables.h"
#include "runner/files/temp_dir.h"
#include "screens/intro.h"

namespace {

constexpr int kFirstLevel = 3;  // the first level of the first world
constexpr int kLevels = 160;
constexpr int kOpenFloorLevel = 8;  // a level whose floor runs the whole width
constexpr int kLaserRoom = 210;     // the lasers' test room: two emitters, a switch and a gate

// Where the benchmarks keep the game's save folder: in memory where the system has a memory
// folder. Every level entered saves the game, and a save on disk waits for the disk; the disk's
// writing then goes on beside the frames measured next and slows them, by half in a run of every
// level on a virtual machine. The frames measured do not touch the save.
std::filesystem::path saveParent() {
    std::error_code none;
    if (std::filesystem::is_directory("/dev/shm", none)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct Game {
    Game() {
        runner::SessionConfig config;
        config.dataPath = TARVOLIN_BINARY_DIR "/game.ios";
        config.saveDir = save.path().string();
        session = game::openGame(config);
        session->runtime().start();
    }
    // By room index, which stays when a level is designed and renamed.
    void enter(int room) {
        runner::Runtime& rt = session->runtime();
        rt.gotoRoom(room);
        rt.settleRoomChange();
    }
    // The level with the most to draw: tiles and placed instances.
    int densestLevel() const {
        const std::vector<runner::RoomDef>& rooms = session->data().rooms;
        int best = kFirstLevel, most = -1;
        for (int r = kFirstLevel; r < kFirstLevel + kLevels && r < static_cast<int>(rooms.size());
             ++r) {
            int things = static_cast<int>(rooms[static_cast<std::size_t>(r)].instances.size());
            for (const runner::LayerDef& l : rooms[static_cast<std::size_t>(r)].layers) {
                things += static_cast<int>(std::count_if(
                    l.tilemap.tiles.begin(), l.tilemap.tiles.end(), [](int t) { return t != 0; }));
            }
            if (things > most) {
                most = things;
                best = r;
            }
        }
        return best;
    }
    runner::TempDir save{"bench_save", saveParent()};  // declared first: removed after the session
    std::unique_ptr<runner::GameSession> session;
};

void BM_LevelLogic(benchmark::State& state) {
    Game game;
    game.enter(kFirstLevel);
    game.session->gfx().setRasterise(false);
    for (auto _ : state) game.session->runtime().frame();
    state.SetItemsProcessed(state.iterations());  // items/s = frames per second
}
BENCHMARK(BM_LevelLogic)->Unit(benchmark::kMicrosecond);

void BM_LevelWithPixels(benchmark::State& state) {
    Game game;
    const int level = game.densestLevel();
    // Without the intro that covers the level on its first entry.
    game::enterRoomReadyToPlay(game.session->runtime(), level);
    state.SetLabel(game.session->data().rooms[static_cast<std::size_t>(level)].name);
    game.session->gfx().setRasterise(true);
    for (auto _ : state) game.session->runtime().frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelWithPixels)->Unit(benchmark::kMicrosecond);

// The processor time of this thread in microseconds: on a shared machine, time spent waiting
// for a core does not count against a level.
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A level's frame with pixels as a player sees it: entered ready to play, its banner faded (the
// first frames without pixels), drawn long enough for its still backdrop to be cached, then the
// mean of `frames` frames in microseconds of processor time.
double levelFrameMicros(Game& game, int room, int frames) {
    runner::Runtime& rt = game.session->runtime();
    runner::Graphics& gfx = game.session->gfx();
    game::enterRoomReadyToPlay(rt, room);
    gfx.setRasterise(false);
    for (int i = 0; i < 100; ++i) rt.frame();
    gfx.setRasterise(true);
    for (int i = 0; i < 40; ++i) rt.frame();  // the still backdrop is cached by now
    const double start = threadMicros();
    for (int i = 0; i < frames; ++i) rt.frame();
    return (threadMicros() - start) / frames;
}

struct LevelTime {
    int room = 0;
    double micros = 0;
};

// Every level's frame, the median of `batches` batches of `frames` frames. The batches go round
// all the levels in turn, so that a busy spell of a shared machine spreads over many levels
// instead of making the few measured in it look the slowest. Each batch measures the same frames
// of its level (entered afresh, no input), so batches differ only by the machine: a median of
// nine holds a level's figure unless five of them met a stall, where five batches let three
// stalls (which a shared machine gives a few of 160 levels in every run) make it the worst.
std::vector<LevelTime> everyLevelFrame(Game& game, int batches, int frames) {
    const auto rooms = static_cast<int>(game.session->data().rooms.size());
    const int last = std::min(kFirstLevel + kLevels, rooms);
    std::vector<std::vector<double>> means(static_cast<std::size_t>(last - kFirstLevel));
    for (int b = 0; b < batches; ++b) {
        for (int r = kFirstLevel; r < last; ++r) {
            means[static_cast<std::size_t>(r - kFirstLevel)].push_back(
                levelFrameMicros(game, r, frames));
        }
    }
    std::vector<LevelTime> times;
    for (int r = kFirstLevel; r < last; ++r) {
        std::vector<double>& m = means[static_cast<std::size_t>(r - kFirstLevel)];
        std::nth_element(m.begin(), m.begin() + batches / 2, m.end());
        times.push_back({r, m[static_cast<std::size_t>(batches / 2)]});
    }
    return times;
}

double extreme(const std::vector<double>& v, bool largest) {
    return largest ? *std::max_element(v.begin(), v.end()) : *std::min_element(v.begin(), v.end());
}

// Every level's frame with pixels: the median level, the worst (labelled) and their ratio.
void BM_EveryLevelWithPixels(benchmark::State& state) {
    Game game;
    std::vector<LevelTime> times;
    for (auto _ : state) times = everyLevelFrame(game, 9, 40);
    std::vector<LevelTime> sorted = times;
    std::sort(sorted.begin(), sorted.end(),
              [](const LevelTime& a, const LevelTime& b) { return a.micros < b.micros; });
    const double median = sorted[sorted.size() / 2].micros;
    const LevelTime& worst = sorted.back();
    state.counters["median_us"] = median;
    state.counters["worst_us"] = worst.micros;
    state.counters["worst_per_median"] = worst.micros / median;
    state.counters["over_120us"] = static_cast<double>(std::count_if(
        times.begin(), times.end(), [](const LevelTime& t) { return t.micros > 120; }));
    state.SetLabel("worst " +
                   game.session->data().rooms[static_cast<std::size_t>(worst.room)].name);
}
BENCHMARK(BM_EveryLevelWithPixels)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return extreme(v, false); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return extreme(v, true); });

// The slowest level's frame with pixels, the level found by a quicker pass over all of them.
void BM_SlowestLevelWithPixels(benchmark::State& state) {
    Game game;
    const std::vector<LevelTime> times = everyLevelFrame(game, 3, 20);
    const LevelTime& slowest = *std::max_element(
        times.begin(), times.end(),
        [](const LevelTime& a, const LevelTime& b) { return a.micros < b.micros; });
    levelFrameMicros(game, slowest.room, 10);
    state.SetLabel(game.session->data().rooms[static_cast<std::size_t>(slowest.room)].name);
    for (auto _ : state) game.session->runtime().frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlowestLevelWithPixels)->Unit(benchmark::kMicrosecond);

// With crates standing about: `n` plain crates on the floor from x = 64, every other cell, each
// with a negative crate on top. With the player on plus, the negative ones take the push side of
// the magnet rule, whose wall scan runs in every step whether or not the magnet fires.
void BM_LevelWithCrates(benchmark::State& state) {
    Game game;
    runner::Runtime& rt = game.session->runtime();
    game::enterRoomReadyToPlay(rt, kOpenFloorLevel);
    for (int n = 0; n < state.range(0); ++n) {
        rt.createInstance(64 + 32 * n, 144, binding::oPush_crate, 0);
        rt.createInstance(64 + 32 * n, 128, binding::oCrate_neg, 0);
    }
    game.session->gfx().setRasterise(false);
    for (auto _ : state) rt.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelWithCrates)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

// Lasers: the test room with its cloud gone, so that one beam crosses the room and leaves it (64
// cells scanned) and the other reaches the floor, plus `n` more emitters firing across the room
// from its left wall, one a row. Emitters scan and switches search in every Draw.
void BM_LevelWithLasers(benchmark::State& state) {
    Game game;
    runner::Runtime& rt = game.session->runtime();
    game::enterRoomReadyToPlay(rt, kLaserRoom);
    if (CInstance* cloud = rt.resolve(binding::oCloud_pos)) rt.destroyInstance(cloud);
    for (int n = 0; n < state.range(0); ++n) {
        rt.createInstance(0, 64 + 16 * n, binding::oLaser_right, 0);
    }
    game.session->gfx().setRasterise(false);
    for (auto _ : state) rt.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelWithLasers)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

// The test rooms of belts (220), lifts (221), teleport pads (222), crumbling blocks (223) and
// the room of 26 tuned lifts (224), each with its things at rest: every lift probes its top in
// every step, every belt looks at every mover, every pad searches for its partner.
void BM_MechanismRoom(benchmark::State& state) {
    Game game;
    runner::Runtime& rt = game.session->runtime();
    game::enterRoomReadyToPlay(rt, static_cast<int>(state.range(0)));
    game.session->gfx().setRasterise(false);
    for (auto _ : state) rt.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MechanismRoom)->DenseRange(220, 224)->Unit(benchmark::kMicrosecond);

}  // namespace
