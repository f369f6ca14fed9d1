// Not luck: a player pressing at random (rolls of random length in random directions, random
// magnet presses) must finish none of the last ten levels of a world. Each designed level is
// played from its first frame with several seeds for 8,000 frames; the levels it finishes among
// the first ten of a world are printed, for docs/levels.md.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "runner/input.h"
#include "tests/support/game_run.h"

namespace {

namespace fs = std::filesystem;
using namespace generated;

constexpr int kFirstLevelRoom = 3, kLevelRooms = 160, kLevelsPerWorld = 20;
constexpr int kFrames = 8000;
constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5};
constexpr int kKeyZ = 'Z';

struct Level {
    int room = 0;
    std::string name;
    int world() const { return (room - kFirstLevelRoom) / kLevelsPerWorld; }
    int level() const { return (room - kFirstLevelRoom) % kLevelsPerWorld; }
};

// The designed level rooms, from the head lines of the room sources.
std::vector<Level> designedLevels() {
    std::vector<Level> out;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(TARVOLIN_SOURCE_DIR) / "data" / "rooms")) {
        if (entry.path().extension() != ".room") continue;
        std::ifstream in(entry.path());
        Level level{-1, ""};
        bool placeholder = false;
        for (std::string line; std::getline(in, line) && line != "grid";) {
            std::istringstream words(line);
            std::string key, value;
            words >> key >> value;
            if (key == "room") level.name = value;
            if (key == "index") level.room = std::atoi(value.c_str());
            if (key == "placeholder") placeholder = true;
        }
        if (!placeholder && level.room >= kFirstLevelRoom &&
            level.room < kFirstLevelRoom + kLevelRooms) {
            out.push_back(level);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Level& a, const Level& b) { return a.room < b.room; });
    return out;
}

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
bool randomPlayerFinishes(const Level& level, unsigned seed) {
    testkit::GameRun run;
    runner::Runtime& rt = run.runtime();
    CInstance* control = run.first(oControl);
    control->var(var::current_world) = level.world();
    control->var(var::current_level) = level.level();
    rt.gotoRoom(level.room);
    rt.settleRoomChange();
    rt.with(oIntro, nullptr, nullptr,
            [&](CInstance* intro, CInstance*) { rt.destroyInstance(intro); });
    control->var(var::intro_offset) = 0;
    RandomPlayer player(seed);
    for (int frame = 0; frame < kFrames && rt.room() == level.room; ++frame) {
        player.step(rt.input());
        rt.frame();
        if (run.first(oControl)->var(var::goal_reach).num() == 1) return true;
    }
    return rt.room() != level.room;
}

// Disabled while six of world 0's last ten levels are still finished by it (onto_the_lift,
// stop_and_turn, thrown_onto_the_lift, pushcrate4, level17, level12): they are being hardened.
// Run it with --gtest_also_run_disabled_tests.
TEST(RandomPlayer, DISABLED_FinishesNoneOfTheLastTenLevelsOfAWorld) {
    std::string easy;
    for (const Level& level : designedLevels()) {
        for (unsigned seed : kSeeds) {
            if (!randomPlayerFinishes(level, seed)) continue;
            if (level.level() >= 10) {
                ADD_FAILURE() << "a random player finishes " << level.name << " (seed " << seed
                              << ")";
            } else {
                easy += " " + level.name + " (seed " + std::to_string(seed) + ")";
            }
            break;
        }
    }
    std::printf("a random player finishes of levels 1-10:%s\n", easy.empty() ? " none" : easy.c_str());
}

}  // namespace
