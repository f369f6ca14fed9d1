// The level checks that need no playing: rooms alike, the curve of the solver's figures, the
// magnet used, everything in view and clear of the level banner. Each gives a finding per level
// (or pair of levels, or world) it looks at, failing or not, so that the list of expected
// failures can be held to what the checks find (tools/solver/expected_failures.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/runtime.h"
#include "tools/solver/expected_failures.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_sources.h"

namespace solver {

inline constexpr int kFewestCellsApart = 25;      // between any two rooms
inline constexpr std::size_t kFewestMoves = 5;    // of levels 11-20
inline constexpr std::size_t kFewestStates = 40;  // of levels 11-20

struct Finding {
    std::string check;
    std::string subject;
    bool fails = false;
    std::string why;  // for a failure, what was found
};

// The messages for the findings that are not as the list expects; empty when all are.
std::vector<std::string> judgeFindings(const ExpectedFailures& expected,
                                       const std::vector<Finding>& findings);

// A level's row in docs/levels.md's tables.
struct LevelFigures {
    int room = -1;
    std::string name;
    std::size_t actions = 0, moves = 0, presses = 0, states = 0;
};
// docs/levels.md of the source tree; empty when it cannot be read.
std::string readLevelsDoc(const std::filesystem::path& source);
// The rows of every world's table of the text; throws std::runtime_error naming a row it cannot
// read.
std::vector<LevelFigures> readLevelTables(const std::string& doc);

// Moves and states of levels 11-20, and per world the rise from its first level to its last and
// from levels 6-10 to 16-20.
std::vector<Finding> curveFindings(const std::vector<LevelFigures>& levels);
// From world 1 on, the shortest solution presses the magnet or the head comment says why not,
// at most once a world.
std::vector<Finding> magnetFindings(const std::vector<LevelFigures>& levels,
                                    const std::vector<RoomSource>& sources);

struct AlikePair {
    std::string first, second;  // in room order
    int apart = 0;              // cells that differ
};
// The pairs of the levels that differ in fewer than `under` cells, closest first.
std::vector<AlikePair> alikePairs(const runner::Runtime& rt, const std::vector<RoomSource>& levels,
                                  int under);
// Every pair that differs in fewer than 25 cells, and every pair the list names.
std::vector<Finding> alikeFindings(const runner::Runtime& rt, const std::vector<RoomSource>& levels,
                                   const ExpectedFailures& expected);
// Inside the view with walls at its edges, and nothing that matters under the banner (the
// fonts read from the data file at `dataPath`).
std::vector<Finding> viewFindings(HeadlessGame& game, const std::string& dataPath,
                                  const std::vector<RoomSource>& levels);

}  // namespace solver
