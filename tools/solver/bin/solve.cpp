// solve: proves levels solvable with the real game's code and finds their shortest solutions.
//
//   solve [options] ROOM...      rooms by name or index
//   solve [options] --world N    the designed levels of world N (0-7)
//   solve [options] --all        every designed level
//
// Options: --data FILE (game.ios; default: beside the tools folder), --source DIR (the source
// tree, for the rooms' head comments), --jobs N (processes; default: the cores), --max-states N,
// --secret (the shortest way that takes the room's secret, then the goal), --write DIR (each
// solution as DIR/<room>.input), --table (the tables of docs/levels.md instead of the lines),
// --ablate (each helper object of a room taken away in turn and the room solved again: which
// of them do no work; tools/solver/ablate.h).
// Exit code 0 when every room is solved (and with --ablate no helper is idle unless it is a
// named decoy), 1 when one is not, 2 for bad arguments.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/solver/ablate.h"
#include "tools/solver/batch.h"
#include "tools/solver/command_line.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_sources.h"
#include "tools/solver/parallel.h"
#include "tools/solver/report.h"
#include "tools/solver/search.h"

namespace {

namespace fs = std::filesystem;

struct Options : solver::ToolOptions {
    using ToolOptions::ToolOptions;
    solver::SolveOptions search;
    fs::path write;
    bool table = false, ablate = false;
};

const char* const kUsage =
    "usage: solve [--data FILE] [--source DIR] [--jobs N] [--max-states N] [--secret] "
    "[--write DIR] [--table] [--ablate] (--all | --world N | ROOM...)\n";

int usage(const std::string& problem) {
    std::cerr << "solve: " << problem << "\n" << kUsage;
    return 2;
}

// Every job's result, searched in processes of their own.
std::vector<solver::SolveResult> searchAll(
    std::size_t count, int jobs, const std::function<solver::SolveResult(std::size_t)>& job) {
    const std::vector<std::string> texts = solver::runInProcesses(
        count, jobs, [&](std::size_t i) { return solver::encode(job(i)); },
        [](const std::string& why) { return solver::encode(solver::failedSearch(why)); });
    std::vector<solver::SolveResult> results;
    for (const std::string& t : texts) results.push_back(solver::decode(t));
    return results;
}

// The helpers of every solved room, each solved without; false when one is idle.
bool ablate(solver::HeadlessGame& game, const Options& o,
            const std::vector<solver::RoomSource>& rooms,
            const std::vector<solver::SolveResult>& results) {
    std::vector<std::pair<std::size_t, solver::Helper>> variants;  // room, helper
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (results[i].outcome != solver::Outcome::Solved) continue;
        for (const solver::Helper& h : solver::helpersOf(game.runtime(), rooms[i].room)) {
            variants.emplace_back(i, h);
        }
    }
    const std::vector<solver::SolveResult> without =
        searchAll(variants.size(), o.jobs, [&](std::size_t v) {
            const auto& [room, helper] = variants[v];
            solver::enterWithout(game, rooms[room].room, helper);
            solver::Solver search(game.runtime());
            return search.solve(solver::ablationOptions(results[room].moves.size(), o.search));
        });
    bool none = true;
    std::size_t v = 0;
    for (std::size_t room = 0; room < rooms.size(); ++room) {
        if (results[room].outcome != solver::Outcome::Solved) continue;
        std::cout << solver::resultLine(rooms[room].name, results[room]) << "\n";
        for (; v < variants.size() && variants[v].first == room; ++v) {
            const solver::Helper& helper = variants[v].second;
            const solver::Ablation a = solver::judge(helper, results[room].moves.size(), without[v],
                                                     solver::namedDecoy(rooms[room], helper));
            none = none && a.verdict != solver::Verdict::Idle;
            std::cout << "  " << helper.what << ": " << a.text << "\n";
        }
    }
    return none;
}

}  // namespace

int main(int argc, char** argv) {
    Options o(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        long long n = 0;
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--table") {
            o.table = true;
        } else if (a == "--ablate") {
            o.ablate = true;
        } else if (a == "--secret") {
            o.search.secret = true;
        } else if (a == "--write" && i + 1 < argc) {
            o.write = argv[++i];
        } else if (a == "--max-states" && i + 1 < argc) {
            if (!solver::wholeNumber(argv[++i], n)) {
                return usage(a + " takes a whole number above 0");
            }
            o.search.maxStates = static_cast<std::size_t>(n);
        } else if (const std::string problem = o.take(argc, argv, i); !problem.empty()) {
            return usage(problem == "unknown" ? "unknown option " + a : problem);
        }
    }
    if (const std::string problem = o.checkChoice(); !problem.empty()) return usage(problem);
    if (o.ablate && (o.table || !o.write.empty() || o.search.secret)) {
        return usage("--ablate goes with neither --table, --write nor --secret");
    }

    std::vector<solver::RoomSource> rooms;
    try {
        rooms = o.chosen();
    } catch (const std::invalid_argument& e) {
        return usage(e.what());
    }
    if (!o.write.empty()) {
        std::error_code error;
        fs::create_directories(o.write, error);
        if (error) return usage("cannot make " + o.write.string() + ": " + error.message());
    }

    std::vector<solver::SolveResult> results;
    bool noneIdle = true;
    try {
        solver::HeadlessGame game(o.data);
        std::vector<int> indices;
        for (const solver::RoomSource& r : rooms) indices.push_back(r.room);
        results = solver::solveRooms(game, indices, o.search, o.jobs);
        if (o.ablate) noneIdle = ablate(game, o, rooms, results);
    } catch (const std::exception& e) {
        std::cerr << "solve: " << e.what() << "\n";
        return 2;
    }

    bool allSolved = true;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const solver::SolveResult& r = results[i];
        allSolved = allSolved && r.outcome == solver::Outcome::Solved;
        if (o.ablate && r.outcome == solver::Outcome::Solved) continue;  // told with its helpers
        if (!o.table) std::cout << solver::resultLine(rooms[i].name, r) << "\n";
        if (!o.write.empty() && r.outcome == solver::Outcome::Solved) {
            std::ofstream(o.write / (rooms[i].name + ".input"))
                << solver::solutionScript(rooms[i].name, r);
        }
    }
    if (o.table) std::cout << solver::worldTables(rooms, results);
    return allSolved && noneIdle ? 0 : 1;
}
