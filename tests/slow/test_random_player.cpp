// Not luck: a player pressing at random (rolls of random length in random directions, random
// magnet presses) must finish none of the last ten levels of a world. Each designed level is
// played from its first frame with several seeds for 8,000 frames; a finish of one of the first
// ten levels of a world is only printed, for docs/levels.md.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "runner/input.h"
#include "tests/support/game_run.h"
#include "tools/solver/level_rooms.h"
#include "tools/solver/level_sources.h"

namespace solver {
// Names the level in test output (found by the test framework next to the type).
void PrintTo(const RoomSource& level, std::ostream* out) {
    *out << level.name;
}
}  // namespace solver

namespace {

using namespace generated;

constexpr int kFrames = 8000;
constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5};
constexpr int kKeyZ = 'Z';

// Holds one key for a random stretch, then rests for another; the magnet is pressed for one
// frame. A roll of one cell takes 12 frames, so a held direction rolls 1 to 5 cells.
class RandomPlayer {
  public:
    explicit RandomPlayer(unsigned seed) : rng_(seed) {}

    void step(runner::InputState& input) {
        if (left_ == 0) {
            input.setKey(key_, false);
            if (resting_) {
                key_ = pick(3) == 0 ? kKeyZ : (pick(2) == 0 ? runner::vk_left : runner::vk_right);
                left_ = key_ == kKeyZ ? 1 : 12 * (1 + pick(5)) - 11;
                input.setKey(key_, true);
            } else {
                left_ = pick(30);
            }
            resting_ = !resting_;
        }
        if (left_ > 0) --left_;
    }

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::mt19937 rng_;
    int key_ = runner::vk_right;
    int left_ = 0;
    bool resting_ = true;
};

// True when the random player finishes the level within the frames.
bool randomPlayerFinishes(int room, unsigned seed) {
    testkit::GameRun run;
    runner::Runtime& rt = run.runtime();
    run.enterRoom(room);  // as the level select enters it
    RandomPlayer player(seed);
    for (int frame = 0; frame < kFrames && rt.room() == room; ++frame) {
        player.step(rt.input());
        rt.frame();
        if (run.first(oControl)->var(var::goal_reach).num() == 1) return true;
    }
    return rt.room() != room;
}

class RandomPlayerOn : public testing::TestWithParam<solver::RoomSource> {};

TEST_P(RandomPlayerOn, FinishesNoneOfTheLastTenLevelsOfAWorld) {
    const solver::RoomSource& level = GetParam();
    for (unsigned seed : kSeeds) {
        if (!randomPlayerFinishes(level.room, seed)) continue;
        if (solver::levelOf(level.room) >= 10) {
            ADD_FAILURE() << "a random player finishes " << level.name << " (seed " << seed << ")";
        } else {
            std::printf("a random player finishes %s (seed %u)\n", level.name.c_str(), seed);
        }
        return;
    }
}

std::vector<solver::RoomSource> designedLevels() {
    return solver::designedLevels(std::filesystem::path(TARVOLIN_SOURCE_DIR) / "data" / "rooms");
}

INSTANTIATE_TEST_SUITE_P(Designed, RandomPlayerOn, testing::ValuesIn(designedLevels()),
                         [](const testing::TestParamInfo<solver::RoomSource>& param) {
                             return param.param.name;
                         });

}  // namespace
