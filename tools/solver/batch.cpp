/*
 * Spreads room searches over worker processes with runInProcesses, the likely longest first. Each
 * worker enters its room, solves it, and sends the result back as text from encode. The parent
 * decodes each text into the caller's room order. The searches and the process runner share one
 * ProcessTokens pool.
 */
#include "tools/solver/batch.h"

#include <algorithm>
#include <string>

#include "tools/solver/level_rooms.h"
#include "tools/solver/parallel.h"
#include "tools/solver/report.h"

namespace solver {

SolveResult failedSearch(const std::string& why) {
    SolveResult failed;
    failed.outcome = Outcome::GaveUp;
    failed.bound = "the search failed: " + why;
    return failed;
}

std::vector<SolveResult> solveRooms(HeadlessGame& game, const std::vector<int>& rooms,
                                    SolveOptions options, int processes) {
    // The longest searches first, so that the short ones fill in around them.
    std::vector<std::size_t> order(rooms.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions, not rooms; stable, so rooms searchFirst ranks equal keep their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return searchFirst(rooms[a], rooms[b]); });
    ProcessTokens tokens(processes);
    // The same pool goes to runInProcesses below, so the searches and the runner count processes
    // against one budget.
    options.tokens = &tokens;
    const std::vector<std::string> texts = runInProcesses(
        rooms.size(), processes,
        [&](std::size_t i) {
            game.enter(rooms[order[i]]);
            Solver search(game.runtime());
            return encode(search.solve(options));
        },
        [](const std::string& why) { return encode(failedSearch(why)); }, &tokens);
    std::vector<SolveResult> results(rooms.size());
    // texts[i] belongs to rooms[order[i]]: with rooms {A, B} and B searched first, texts[0] lands
    // in results[1].
    for (std::size_t i = 0; i < texts.size(); ++i) results[order[i]] = decode(texts[i]);
    return results;
}

}  // namespace solver
