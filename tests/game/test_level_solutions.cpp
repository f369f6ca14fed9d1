// The level checker: every designed level has a recorded solution (data/solutions/<room>.input,
// an input script) that the real game replays from the room's start, entered as the level
// select enters it; the solution must reach the goal and lead into the next level's room.
// A picture of each level's first frame goes to build/level_shots/<room>.png, and the replay to
// build/replays/ for comparing builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "runner/gfx/graphics.h"
#include "runner/input_script.h"
#include "tests/support/game_run.h"
#include "tests/support/replay_record.h"
#include "tools/content/packer.h"

namespace {

namespace fs = std::filesystem;
using namespace generated;
using game::G;

constexpr int kFirstLevelRoom = 3, kLevelRooms = 160, kLevelsPerWorld = 20;
constexpr int kWorldCompleteRoom = 166;
// After the script's last input: the goal's countdown, the wipe's way to the next room, and
// time for a last roll or fall.
constexpr std::uint64_t kFramesAfterScript = 600;

const fs::path kSolutions = fs::path(TARVOLIN_SOURCE_DIR) / "data" / "solutions";

struct Level {
    int room = 0;
    std::string name;
    int world() const { return (room - kFirstLevelRoom) / kLevelsPerWorld; }
    int level() const { return (room - kFirstLevelRoom) % kLevelsPerWorld; }
    int nextRoom() const { return level() + 1 < kLevelsPerWorld ? room + 1 : kWorldCompleteRoom; }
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

// The same list from the head lines of the room sources alone (`room`, `index`,
// `placeholder`): every process of the test binary makes the list of replays, and packing the
// whole game in each would slow down every test. The first test below holds it to the packer's.
std::vector<Level> scannedLevels() {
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

// Entered as the level select enters a level: the controller is told which level is played,
// then the room starts. The intro that the start-up puts over the first level goes.
void enterLevel(testkit::GameRun& run, const Level& level) {
    runner::Runtime& rt = run.runtime();
    CInstance* control = run.first(oControl);
    control->var(var::current_world) = level.world();
    control->var(var::current_level) = level.level();
    rt.gotoRoom(level.room);
    rt.settleRoomChange();
    rt.with(oIntro, nullptr, nullptr,
            [&](CInstance* intro, CInstance*) { rt.destroyInstance(intro); });
    control->var(var::intro_offset) = 0;
}

TEST_P(LevelSolution, ReachesTheGoalAndTheNextRoom) {
    const Level& level = GetParam();
    runner::InputScript script;
    std::string error;
    ASSERT_TRUE(script.load(level.solution().string(), error)) << error;

    testkit::GameRun run;
    runner::Runtime& rt = run.runtime();
    enterLevel(run, level);
    ASSERT_EQ(rt.room(), level.room);
    runner::Graphics& gfx = run.session().gfx();
    const fs::path shots = fs::path(TARVOLIN_BINARY_DIR) / "level_shots";
    fs::create_directories(shots);
    testkit::ReplayRecord record(level.name, run.session());

    const std::uint64_t last = script.lastFrame() + kFramesAfterScript;
    std::uint64_t frame = 0;
    for (; frame < last && rt.room() == level.room; ++frame) {
        script.apply(frame, rt.input());
        record.frame(frame == 0);
        if (frame == 0) {
            EXPECT_TRUE(gfx.saveScreenshot((shots / (level.name + ".png")).string(), error))
                << error;
        }
    }
    const CInstance* plr = run.first(oPlr);
    EXPECT_EQ(rt.room(), level.nextRoom())
        << "after " << frame << " frames; the player "
        << (plr ? "is at " + std::to_string(plr->x) + ", " + std::to_string(plr->y) : "is gone");
    EXPECT_EQ(G(var::levels_ticked).at(level.world(), level.level() + 1).num(), 1);
}

INSTANTIATE_TEST_SUITE_P(Designed, LevelSolution, testing::ValuesIn(scannedLevels()),
                         [](const testing::TestParamInfo<Level>& param) {
                             return param.param.name;
                         });

}  // namespace
