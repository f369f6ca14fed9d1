// random_play: the random players on levels (tools/solver/random_player.h), to see whether luck
// finishes them.
//
//   random_play [options] ROOM...      rooms by name or index
//   random_play [options] --world N    the designed levels of world N (0-7)
//   random_play [options] --all        every designed level
//
// Options: --data FILE (game.ios; default: beside the tools folder), --source DIR (the source
// tree), --jobs N (processes; default: the cores), --kind K (short, hold or hold-stay; default:
// all three), --seeds N (seeds 1 to N; default 10), --frames N (per seed; default 8000),
// --table (docs/levels.md's table of what the players finish of levels 1-10).
// Prints, per level and kind, the seeds that finish and the frame of each finish.
// Exit code 0 when no player finishes any of levels 11-20, 1 when one does, 2 for bad arguments.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/solver/command_line.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_rooms.h"
#include "tools/solver/parallel.h"
#include "tools/solver/random_player.h"

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: random_play [--data FILE] [--source DIR] [--jobs N] [--kind K] [--seeds N] "
    "[--frames N] [--table] (--all | --world N | ROOM...)\n";

int usage(const std::string& problem) {
    std::cerr << "random_play: " << problem << "\n" << kUsage;
    return 2;
}

struct Play {
    std::size_t room;  // among the chosen rooms
    solver::RandomKind kind;
    unsigned seed;
};

}  // namespace

int main(int argc, char** argv) {
    solver::ToolOptions o(argv[0]);
    std::vector<solver::RandomKind> kinds(solver::kRandomKinds.begin(), solver::kRandomKinds.end());
    long long seeds = solver::kRandomSeeds, frames = solver::kRandomFrames;
    bool table = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--table") {
            table = true;
        } else if (a == "--kind" && i + 1 < argc) {
            const auto kind = solver::kindNamed(argv[++i]);
            if (!kind) return usage("--kind takes short, hold or hold-stay");
            kinds = {*kind};
        } else if ((a == "--seeds" || a == "--frames") && i + 1 < argc) {
            long long& n = a == "--seeds" ? seeds : frames;
            if (!solver::wholeNumber(argv[++i], n) || n > 1000000) {
                return usage(a + " takes a whole number from 1 to 1000000");
            }
        } else if (const std::string problem = o.take(argc, argv, i); !problem.empty()) {
            return usage(problem == "unknown" ? "unknown option " + a : problem);
        }
    }
    if (const std::string problem = o.checkChoice(); !problem.empty()) return usage(problem);
    if (table && (kinds.size() != solver::kRandomKinds.size() || seeds != solver::kRandomSeeds ||
                  frames != solver::kRandomFrames)) {
        return usage("--table plays every kind with the level checks' seeds and frames");
    }
    std::vector<solver::RoomSource> rooms;
    try {
        rooms = o.chosen();
    } catch (const std::invalid_argument& e) {
        return usage(e.what());
    }

    std::vector<Play> plays;
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        for (solver::RandomKind kind : kinds) {
            for (unsigned seed = 1; seed <= seeds; ++seed) plays.push_back({r, kind, seed});
        }
    }
    std::vector<std::string> finishes;  // per play: the frame of its finish, or empty
    try {
        solver::HeadlessGame game(o.data);
        finishes = solver::runInProcesses(
            plays.size(), o.jobs,
            [&](std::size_t i) {
                const Play& p = plays[i];
                const auto frame = solver::playRandomly(game, rooms[p.room].room, p.kind, p.seed,
                                                        static_cast<int>(frames));
                return frame ? std::to_string(*frame) : std::string();
            },
            [](const std::string& why) -> std::string {
                throw std::runtime_error("a random player failed: " + why);
            });
    } catch (const std::exception& e) {
        std::cerr << "random_play: " << e.what() << "\n";
        return 2;
    }

    bool lateFinish = false;
    std::size_t i = 0;
    if (table) std::cout << solver::kRandomTableHead;
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        std::array<int, solver::kRandomKinds.size()> counts{};
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            std::string seen;
            int count = 0;
            for (unsigned seed = 1; seed <= seeds; ++seed, ++i) {
                if (finishes[i].empty()) continue;
                ++count;
                seen += (seen.empty() ? ": seed " : ", seed ") + std::to_string(seed) +
                        " at frame " + finishes[i];
            }
            counts[k] = count;
            const bool late =
                solver::isLevelRoom(rooms[r].room) && solver::levelOf(rooms[r].room) >= 10;
            lateFinish = lateFinish || (late && count > 0);
            if (!table) {
                std::printf("%-24s %-9s %2d/%lld seeds%s\n", rooms[r].name.c_str(),
                            std::string(solver::kindName(kinds[k])).c_str(), count, seeds,
                            seen.c_str());
            }
        }
        const bool early =
            solver::isLevelRoom(rooms[r].room) && solver::levelOf(rooms[r].room) < 10;
        if (table && early) std::cout << solver::randomTableRow(rooms[r], counts) << "\n";
    }
    return lateFinish ? 1 : 0;
}
