// No idle objects: each helper of a level taken away in turn (tools/solver/ablate.h) makes the
// level unsolvable, or changes its shortest solution by more than one action, unless the head
// comment names it as a decoy or the list of expected failures (tests/expected_level_failures.txt)
// names the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/solver/ablate.h"
#include "tools/solver/expected_failures.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_checks.h"
#include "tools/solver/level_sources.h"
#include "tools/solver/parallel.h"
#include "tools/solver/report.h"
#include "tools/solver/search.h"

namespace {

constexpr int kProcesses = 4;

const std::vector<solver::RoomSource>& designedLevels() {
    static const std::vector<solver::RoomSource> levels =
        solver::designedLevels(std::filesystem::path(TARVOLIN_SOURCE_DIR) / "data" / "rooms");
    return levels;
}

// By the level's index among the designed levels.
class HelpersOf : public testing::TestWithParam<std::size_t> {};

TEST_P(HelpersOf, EachDoesWork) {
    const solver::RoomSource level = designedLevels().at(GetParam());
    const auto expected = solver::ExpectedFailures::read(solver::ExpectedFailures::defaultFile());
    // The shortest solution's length as docs/levels.md gives it (the solver's test holds the
    // table to the solver).
    const std::vector<solver::LevelFigures> figures =
        solver::readLevelTables(solver::readLevelsDoc(TARVOLIN_SOURCE_DIR));
    const auto row =
        std::find_if(figures.begin(), figures.end(),
                     [&](const solver::LevelFigures& f) { return f.room == level.room; });
    ASSERT_NE(row, figures.end()) << "docs/levels.md has no row for " << level.name;
    const std::size_t shortest = row->actions;

    solver::HeadlessGame game(TARVOLIN_BINARY_DIR "/game.ios");
    // A few searches side by side, so that the levels with many helpers and deep searches do not
    // hold up the run of the suite.
    const std::vector<solver::Helper> helpers = solver::helpersOf(game.runtime(), level.room);
    const std::vector<std::string> results = solver::runInProcesses(
        helpers.size(), kProcesses,
        [&](std::size_t i) {
            solver::enterWithout(game, level.room, helpers[i]);
            return solver::encode(
                solver::Solver(game.runtime()).solve(solver::ablationOptions(shortest)));
        },
        [](const std::string& why) { return "!" + why; });
    std::string idle;
    for (std::size_t i = 0; i < helpers.size(); ++i) {
        const solver::Helper& helper = helpers[i];
        if (results[i].starts_with("!")) {
            ADD_FAILURE() << "the search without the " << helper.what
                          << " failed: " << results[i].substr(1);
            continue;
        }
        const solver::Ablation a = solver::judge(helper, shortest, solver::decode(results[i]),
                                                 solver::namedDecoy(level, helper));
        if (a.verdict == solver::Verdict::Idle)
            idle += (idle.empty() ? "" : "; ") + helper.what + ", " + a.text;
        if (a.verdict == solver::Verdict::GaveUp) {
            std::printf("%s: %s, %s\n", level.name.c_str(), helper.what.c_str(), a.text.c_str());
        }
    }
    const std::string message =
        expected.judge("idle", level.name, !idle.empty(),
                       idle + " (build/tools/solve --ablate " + level.name + ")");
    if (!message.empty()) ADD_FAILURE() << message;
}

INSTANTIATE_TEST_SUITE_P(Designed, HelpersOf,
                         testing::Range<std::size_t>(0, designedLevels().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return designedLevels().at(param.param).name;
                         });

}  // namespace
