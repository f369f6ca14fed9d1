// solve: proves levels solvable with the real game's code and finds their shortest solutions.
//
//   solve [options] ROOM...      rooms by name or index
//   solve [options] --all        every designed level
//
// Options: --data FILE (game.ios; default: beside the tools folder), --source DIR (the source
// tree, for the rooms' head comments), --jobs N (processes; default: the cores), --max-states N,
// --secret (the shortest way that takes the room's secret, then the goal), --write DIR (each
// solution as DIR/<room>.input), --table (the tables of docs/levels.md instead of the lines).
// Exit code 0 when every room is solved, 1 when one is not, 2 for bad arguments.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tools/solver/batch.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_sources.h"
#include "tools/solver/report.h"
#include "tools/solver/search.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string data;
    fs::path source = TARVOLIN_SOURCE_DIR;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    solver::SolveOptions search;
    fs::path write;
    bool all = false, table = false;
    std::vector<std::string> rooms;
};

const char* const kUsage =
    "usage: solve [--data FILE] [--source DIR] [--jobs N] [--max-states N] [--secret] "
    "[--write DIR] [--table] (--all | ROOM...)\n";

int usage(const std::string& problem) {
    std::cerr << "solve: " << problem << "\n" << kUsage;
    return 2;
}

bool number(const std::string& text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size() && out > 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.data = (fs::path(argv[0]).parent_path().parent_path() / "game.ios").string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        long long n = 0;
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--table") {
            o.table = true;
        } else if (a == "--secret") {
            o.search.secret = true;
        } else if (a == "--data" && hasValue) {
            o.data = argv[++i];
        } else if (a == "--source" && hasValue) {
            o.source = argv[++i];
        } else if (a == "--write" && hasValue) {
            o.write = argv[++i];
        } else if ((a == "--jobs" || a == "--max-states") && hasValue) {
            if (!number(argv[++i], n)) return usage(a + " takes a whole number above 0");
            if (a == "--jobs") o.jobs = static_cast<int>(std::min(n, 256LL));
            if (a == "--max-states") o.search.maxStates = static_cast<std::size_t>(n);
        } else if (a.starts_with("--")) {
            return usage("unknown option " + a);
        } else {
            o.rooms.push_back(a);
        }
    }
    if (o.all == !o.rooms.empty()) return usage("name the rooms, or --all");

    std::vector<solver::RoomSource> sources;
    try {
        sources = solver::roomSources(o.source / "data" / "rooms");
    } catch (const std::exception& e) {
        return usage("cannot read the rooms under " + o.source.string() + ": " + e.what());
    }
    std::vector<solver::RoomSource> rooms;
    if (o.all) rooms = solver::designedLevels(o.source / "data" / "rooms");
    for (const std::string& wanted : o.rooms) {
        const auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& r) {
            return r.name == wanted || std::to_string(r.room) == wanted;
        });
        if (it == sources.end()) return usage("no room " + wanted);
        rooms.push_back(*it);
    }
    if (!o.write.empty()) {
        std::error_code error;
        fs::create_directories(o.write, error);
        if (error) return usage("cannot make " + o.write.string() + ": " + error.message());
    }

    std::vector<solver::SolveResult> results;
    try {
        solver::HeadlessGame game(o.data);
        std::vector<int> indices;
        for (const solver::RoomSource& r : rooms) indices.push_back(r.room);
        results = solver::solveRooms(game, indices, o.search, o.jobs);
    } catch (const std::exception& e) {
        std::cerr << "solve: " << e.what() << "\n";
        return 2;
    }

    bool allSolved = true;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const solver::SolveResult& r = results[i];
        allSolved = allSolved && r.outcome == solver::Outcome::Solved;
        if (!o.table) std::cout << solver::resultLine(rooms[i].name, r) << "\n";
        if (!o.write.empty() && r.outcome == solver::Outcome::Solved) {
            std::ofstream(o.write / (rooms[i].name + ".input"))
                << solver::solutionScript(rooms[i].name, r);
        }
    }
    if (o.table) std::cout << solver::worldTables(rooms, results);
    return allSolved ? 0 : 1;
}
