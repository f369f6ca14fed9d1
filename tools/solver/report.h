// What the solver tells: one line per room, a solution as an input script, and the table of
// each world that docs/levels.md keeps; and a result as text, to pass it between processes.
#pragma once

#include <string>
#include <vector>

#include "tools/solver/level_sources.h"
#include "tools/solver/search.h"

namespace solver {

std::string encode(const SolveResult& r);
// Throws std::runtime_error on a text that encode did not make.
SolveResult decode(const std::string& text);

// The moves of a solution: each magnet press is one, and so is each run of rolls in one
// direction.
std::size_t movesOf(const std::vector<Move>& solution);
std::size_t magnetPressesOf(const std::vector<Move>& solution);

// "name  solved  6 actions  3 moves  83 frames  15 states  0.01 s"
std::string resultLine(const std::string& name, const SolveResult& r);
// The solution as an input script (docs/formats/input-script.md), frame 0 the level's first.
std::string solutionScript(const std::string& name, const SolveResult& r);
// "6 actions, 83 frames", or what else came of the search.
std::string shortestText(const SolveResult& r);
// Per world, a table of its levels: room, name, idea, shortest solution, its moves and magnet
// presses, states explored.
std::string worldTables(const std::vector<RoomSource>& rooms,
                        const std::vector<SolveResult>& results);
// The row of one level in its world's table.
std::string tableRow(const RoomSource& room, const SolveResult& r);

}  // namespace solver
