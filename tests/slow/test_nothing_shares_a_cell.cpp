// A random soak of the mechanisms: every designed level, and the test rooms built around the
// moments where a mechanism could trap the player (trap_*), played by random hands for 5,000
// frames a seed, the level entered again whenever it is lost or won. After every frame:
//   - no two of the player, the crates, the clouds and the walls (everything that counts as a
//     wall: lifts, belts, gates' walls, anchors, ...) share any part of a cell while both stand
//     still since the frame before;
//   - no living player overlaps the wall of a closed gate
// (tests/support/cell_watch.h). The first breach of a seed is reported with the room, seed,
// frame and the two instances.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "runner/input.h"
#include "tests/support/cell_watch.h"
#include "tests/support/game_run.h"
#include "tools/solver/level_sources.h"

namespace {

using namespace binding;
using runner::Runtime;

constexpr int kFrames = 5000;
constexpr unsigned kSeeds[] = {11, 12, 13, 14, 15};
constexpr int kKeyZ = 'Z';

// Holds left or right for any number of frames (so rolls are cut at every point of their
// timing), taps the magnet, or rests.
class RandomHands {
  public:
    explicit RandomHands(unsigned seed) : rng_(seed) {}

    void step(runner::InputState& input) {
        if (left_ > 0) {
            --left_;
            return;
        }
        if (key_ != 0) input.setKey(key_, false);
        key_ = 0;
        switch (pick(5)) {
            case 0:
            case 1:
                key_ = runner::vk_left;
                left_ = pick(60);
                break;
            case 2:
            case 3:
                key_ = runner::vk_right;
                left_ = pick(60);
                break;
            case 4:
                key_ = pick(2) == 0 ? kKeyZ : 0;
                left_ = key_ != 0 ? 0 : pick(40);
                break;
        }
        if (key_ != 0) input.setKey(key_, true);
    }

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::mt19937 rng_;
    int key_ = 0;
    int left_ = 0;
};

// Enters the room afresh, as a restart would, dropping a wipe the goal may have started.
void enterAfresh(testkit::GameRun& run, int room) {
    Runtime& rt = run.runtime();
    rt.with(oTransition, nullptr, nullptr,
            [&](CInstance* wipe, CInstance*) { rt.destroyInstance(wipe); });
    run.enterRoom(room);
}

bool over(testkit::GameRun& run, int room) {
    Runtime& rt = run.runtime();
    const CInstance* control = run.first(oControl);
    return rt.room() != room || !rt.exists(oPlr) || control->get(::var::player_die) != 0 ||
           control->get(::var::goal_reach) != 0 || rt.exists(oTransition);
}

// The first breach in one seed's run, or nothing.
std::optional<std::string> soak(int room, unsigned seed) {
    testkit::GameRun run;
    Runtime& rt = run.runtime();
    enterAfresh(run, room);
    RandomHands hands(seed);
    testkit::CellWatch watch(rt);
    for (int frame = 0; frame < kFrames; ++frame) {
        hands.step(rt.input());
        rt.frame();
        if (auto breach = watch.check()) {
            return "frame " + std::to_string(frame) + ": " + *breach;
        }
        if (over(run, room)) {
            enterAfresh(run, room);
            watch.forget();
        }
    }
    return std::nullopt;
}

struct SoakedRoom {
    int room;
    std::string name;
};

// Names the room in test output (found by the test framework next to the type).
void PrintTo(const SoakedRoom& room, std::ostream* out) {
    *out << room.name;
}

class NothingSharesACell : public testing::TestWithParam<SoakedRoom> {};

TEST_P(NothingSharesACell, UnderRandomPlay) {
    const SoakedRoom& soaked = GetParam();
    for (unsigned seed : kSeeds) {
        if (auto breach = soak(soaked.room, seed)) {
            ADD_FAILURE() << soaked.name << ", seed " << seed << ", " << *breach;
        }
    }
}

std::vector<SoakedRoom> soakedRooms() {
    std::vector<SoakedRoom> out;
    const auto rooms = std::filesystem::path(TARVOLIN_SOURCE_DIR) / "data" / "rooms";
    for (const solver::RoomSource& r : solver::roomSources(rooms)) {
        if ((game::isLevelRoom(r.room) && !r.placeholder) || r.name.rfind("trap_", 0) == 0) {
            out.push_back({r.room, r.name});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Rooms, NothingSharesACell, testing::ValuesIn(soakedRooms()),
                         [](const testing::TestParamInfo<SoakedRoom>& param) {
                             return param.param.name;
                         });

}  // namespace
