// alike_rooms: the pairs of levels whose rooms are most alike, compared cell by cell on the
// 20 x 12 grid (tools/solver/room_layout.h says what a cell holds).
//
//   alike_rooms [options]             every pair of designed levels
//   alike_rooms [options] ROOM...     the pairs that hold one of these rooms
//   alike_rooms [options] --world N   the pairs that hold one of world N's levels
//
// Options: --data FILE (game.ios; default: beside the tools folder), --source DIR (the source
// tree), --under N (pairs that differ in fewer than N cells; default 35).
// Prints the pairs, closest first. Exit code 0 when every pair listed differs in at least 25
// cells (the level checks' bar), 1 when one does not, 2 for bad arguments.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/solver/command_line.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_checks.h"

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: alike_rooms [--data FILE] [--source DIR] [--under N] [--world N | ROOM...]\n";

int usage(const std::string& problem) {
    std::cerr << "alike_rooms: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    solver::ToolOptions o(argv[0]);
    long long under = 35;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--under" && i + 1 < argc) {
            if (!solver::wholeNumber(argv[++i], under)) {
                return usage("--under takes a whole number above 0");
            }
        } else if (a == "--all" || a == "--jobs") {
            return usage("unknown option " + a);
        } else if (const std::string problem = o.take(argc, argv, i); !problem.empty()) {
            return usage(problem == "unknown" ? "unknown option " + a : problem);
        }
    }
    if (o.world >= 0 && !o.rooms.empty()) return usage("name the rooms or a world, not both");
    o.all = o.rooms.empty() && o.world < 0;
    std::vector<solver::RoomSource> levels, wanted;
    try {
        levels = solver::chosenRooms(o.source, {}, true);
        wanted = o.chosen();
    } catch (const std::invalid_argument& e) {
        return usage(e.what());
    }

    std::vector<solver::AlikePair> pairs;
    try {
        solver::HeadlessGame game(o.data);
        pairs = solver::alikePairs(game.runtime(), levels, static_cast<int>(under));
    } catch (const std::exception& e) {
        std::cerr << "alike_rooms: " << e.what() << "\n";
        return 2;
    }
    auto isWanted = [&](const std::string& name) {
        return std::any_of(wanted.begin(), wanted.end(),
                           [&](const auto& r) { return r.name == name; });
    };
    bool tooClose = false;
    for (const solver::AlikePair& p : pairs) {
        if (!isWanted(p.first) && !isWanted(p.second)) continue;
        tooClose = tooClose || p.apart < solver::kFewestCellsApart;
        std::printf("%-24s ~ %-24s %3d cells\n", p.first.c_str(), p.second.c_str(), p.apart);
    }
    return tooClose ? 1 : 0;
}
