// The searches of many rooms at once: each room in a process of its own, the likely longest
// first, and every search borrowing the processes that the others leave free.
#pragma once

#include <string>
#include <vector>

#include "tools/solver/headless_game.h"
#include "tools/solver/search.h"

namespace solver {

// The result of a search whose process failed: given up, with the reason.
SolveResult failedSearch(const std::string& why);

// The rooms' results in the order given, over at most `processes` processes at a time. A room
// whose search fails (its process dies) is given up with the reason.
std::vector<SolveResult> solveRooms(HeadlessGame& game, const std::vector<int>& rooms,
                                    SolveOptions options, int processes);

}  // namespace solver
