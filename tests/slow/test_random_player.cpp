// Not luck: random players of three kinds (tools/solver/random_player.h), ten seeds each for
// 8,000 frames, must finish none of the last ten levels of a world, unless the list of expected
// failures (tests/expected_level_failures.txt) names the level and kind. What they finish of the
// first ten levels of a world is docs/levels.md's table, held to what they do here.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/solver/expected_failures.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_checks.h"
#include "tools/solver/level_rooms.h"
#include "tools/solver/level_sources.h"
#include "tools/solver/random_player.h"

namespace solver {
// Names the level in test output (found by the test framework next to the type).
void PrintTo(const RoomSource& level, std::ostream* out) {
    *out << level.name;
}
}  // namespace solver

namespace {

class RandomPlayersOn : public testing::TestWithParam<solver::RoomSource> {};

TEST_P(RandomPlayersOn, FinishNoneOfTheLastTenLevelsOfAWorld) {
    const solver::RoomSource& level = GetParam();
    const bool late = solver::levelOf(level.room) >= 10;
    const auto expected = solver::ExpectedFailures::read(solver::ExpectedFailures::defaultFile());
    solver::HeadlessGame game(TARVOLIN_BINARY_DIR "/game.ios");
    std::array<int, solver::kRandomKinds.size()> finishes{};
    for (std::size_t k = 0; k < solver::kRandomKinds.size(); ++k) {
        const solver::RandomKind kind = solver::kRandomKinds[k];
        std::string first;
        for (unsigned seed = 1; seed <= solver::kRandomSeeds; ++seed) {
            const auto frame = solver::playRandomly(game, level.room, kind, seed);
            if (!frame) continue;
            ++finishes[k];
            if (first.empty()) {
                first = "seed " + std::to_string(seed) + " finishes it at frame " +
                        std::to_string(*frame);
            }
            if (late) break;  // one finish is enough to tell
        }
        if (!late) continue;
        const std::string message = expected.judge(
            "random-" + std::string(solver::kindName(kind)), level.name, finishes[k] > 0,
            first + " (build/tools/random_play " + level.name + " --kind " +
                std::string(solver::kindName(kind)) + ")");
        if (!message.empty()) ADD_FAILURE() << message;
    }
    if (late) return;

    const std::string row = solver::randomTableRow(level, finishes);
    EXPECT_NE(solver::readLevelsDoc(TARVOLIN_SOURCE_DIR).find(row + "\n"), std::string::npos)
        << "docs/levels.md is not current; its row of what the random players finish should "
           "read\n"
        << row << "\n(build/tools/random_play --all --table prints the table)";
}

std::vector<solver::RoomSource> designedLevels() {
    return solver::designedLevels(std::filesystem::path(TARVOLIN_SOURCE_DIR) / "data" / "rooms");
}

INSTANTIATE_TEST_SUITE_P(Designed, RandomPlayersOn, testing::ValuesIn(designedLevels()),
                         [](const testing::TestParamInfo<solver::RoomSource>& param) {
                             return param.param.name;
                         });

}  // namespace
