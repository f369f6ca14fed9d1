// The level checker: every designed level has a recorded solution (data/solutions/<room>.input,
// an input script) that the real game replays from the room's start, entered as the level
// select enters it. The solution must reach the goal without a death or a restart on the way,
// lead into the next level's room when the goal's countdown and the wipe say, unlock the next
// level, and the save made in the next room must hold that progress.
// A picture of each level's first frame goes to build/level_shots/<room>.png, and the replay to
// build/replays/ for comparing builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "core/timing.h"
#include "runner/gfx/graphics.h"
#include "runner/input_script.h"
#include "tests/support/game_run.h"
#include "tests/support/replay_record.h"
#include "tools/content/packer.h"
#include "tools/solver/level_rooms.h"
#include "tools/solver/level_sources.h"

namespace {

namespace fs = std::filesystem;
using namespace binding;
using game::G;
using testkit::savedValue;

using solver::kFirstLevelRoom;
using solver::kLevelRooms;

const fs::path kSolutions = fs::path(TARVOLIN_SOURCE_DIR) / "data" / "solutions";

struct Level {
    int room = 0;
    std::string name;
    int world() const { return solver::worldOf(room); }
    int level() const { return solver::levelOf(room); }
    int nextRoom() const { return testkit::roomAfterLevel(room); }
    fs::path solution() const { return kSolutions / (name + ".input"); }
};

void PrintTo(const Level& level, std::ostream* out) {
    *out << level.name;
}

bool operator==(const Level& a, const Level& b) {
    return a.room == b.room && a.name == b.name;
}

// The designed level rooms as the packer sees them (its report names the placeholders).
std::vector<Level> packedLevels() {
    content::PackReport report;
    const runner::GameData data =
        content::packGame(TARVOLIN_SOURCE_DIR "/data", &report, {.renderSounds = false});
    const auto& placeholders = report.placeholderNames;
    std::vector<Level> out;
    for (int r = kFirstLevelRoom; r < kFirstLevelRoom + kLevelRooms; ++r) {
        const runner::RoomDef& room = data.rooms.at(static_cast<std::size_t>(r));
        if (std::find(placeholders.begin(), placeholders.end(), room.name) == placeholders.end()) {
            out.push_back({r, room.name});
        }
    }
    return out;
}

// The same list from the head lines of the room sources alone: every process of the test
// binary makes the list of replays, and packing the whole game in each would slow down every
// test. The first test below holds it to the packer's.
std::vector<Level> scannedLevels() {
    std::vector<Level> out;
    for (const solver::RoomSource& r :
         solver::designedLevels(fs::path(TARVOLIN_SOURCE_DIR) / "data" / "rooms")) {
        out.push_back({r.room, r.name});
    }
    return out;
}

TEST(LevelSolutions, EveryDesignedLevelHasOneAndEverySolutionALevel) {
    const std::vector<Level> levels = packedLevels();
    EXPECT_EQ(scannedLevels(), levels) << "the replays below are not those of the designed levels";
    for (const Level& l : levels) {
        EXPECT_TRUE(fs::exists(l.solution()))
            << "level " << l.name << " has no solution at " << l.solution();
    }
    for (const auto& entry : fs::directory_iterator(kSolutions)) {
        const std::string name = entry.path().stem().string();
        const bool known = std::any_of(levels.begin(), levels.end(),
                                       [&](const Level& l) { return l.name == name; });
        EXPECT_TRUE(known && entry.path().extension() == ".input")
            << entry.path() << " is not the solution of a designed level";
    }
}

class LevelSolution : public testing::TestWithParam<Level> {};

TEST_P(LevelSolution, ReachesTheGoalAndTheNextRoom) {
    const Level& level = GetParam();
    runner::InputScript script;
    std::string error;
    ASSERT_TRUE(script.load(level.solution().string(), error)) << error;

    testkit::GameRun run;
    runner::Runtime& rt = run.runtime();
    run.enterRoom(level.room);  // as `tarvolin --room NAME` enters it
    ASSERT_EQ(rt.room(), level.room);
    runner::Graphics& gfx = run.session().gfx();
    const fs::path shots = fs::path(TARVOLIN_BINARY_DIR) / "level_shots";
    fs::create_directories(shots);
    testkit::ReplayRecord record(level.name, run.session());
    const CInstance* control = run.first(oControl);

    const std::uint64_t goalBy = script.lastFrame() + testkit::settleFrames(rt);
    const std::uint64_t leaveAfter = static_cast<std::uint64_t>(game::timing::kGoalCountdown);
    // (+1: the wipe is made in a Step and first drawn in the next frame's Draw, at the latest)
    const std::uint64_t leaveBy = leaveAfter + testkit::wipeFramesToChange() + 1;
    std::uint64_t frame = 0, goalFrame = 0;
    bool goal = false;
    for (; rt.room() == level.room && frame <= (goal ? goalFrame + leaveBy : goalBy); ++frame) {
        script.apply(frame, rt.input());
        record.frame(frame == 0);
        if (frame == 0) {
            EXPECT_TRUE(gfx.saveScreenshot((shots / (level.name + ".png")).string(), error))
                << error;
        }
        const std::string lost = testkit::levelLost(rt, level.room);
        ASSERT_TRUE(lost.empty()) << lost << " in frame " << frame;
        if (!goal && control->get(var::goal_reach) == 1) {
            goal = true;
            goalFrame = frame;
        }
    }
    const CInstance* plr = run.first(oPlr);
    ASSERT_TRUE(goal) << "no goal by frame " << goalBy << "; the player "
                      << (plr ? "is at " + std::to_string(plr->x) + ", " + std::to_string(plr->y)
                              : "is gone");
    ASSERT_EQ(rt.room(), level.nextRoom())
        << "still in room " << rt.room() << " " << frame - goalFrame << " frames after the goal";
    EXPECT_GE(frame - goalFrame, leaveAfter) << "left before the goal's countdown ran out";

    // The progress, in the game and in the save made in the next room.
    const int ticked = level.level() + 1;  // the level's 1-based number
    const double unlocked = level.level() + 1 < solver::kLevelsPerWorld ? ticked + 1 : 21;
    EXPECT_EQ(G(var::levels_ticked).at(level.world(), ticked).num(), 1);
    EXPECT_EQ(G(var::levels_complete).at(level.world()).num(), unlocked);
    fs::remove(run.savePath());
    run.frames(static_cast<int>(game::timing::kSaveAlarm));
    ASSERT_TRUE(run.saveExists()) << "no save in the next room";
    const std::string save = run.saveText();
    const std::string world = std::to_string(level.world());
    EXPECT_EQ(savedValue(save, "PROGRESS", "level_ticked" + world + "lvl" + std::to_string(ticked)),
              1);
    EXPECT_EQ(savedValue(save, "PROGRESS", "level_unlock" + world), unlocked);
    EXPECT_EQ(savedValue(save, "PROGRESS", "current_level"), ticked);
}

INSTANTIATE_TEST_SUITE_P(Designed, LevelSolution, testing::ValuesIn(scannedLevels()),
                         [](const testing::TestParamInfo<Level>& param) {
                             return param.param.name;
                         });

}  // namespace
