/*
 * Parses the command-line pieces the level tools share and turns a choice of rooms into RoomSource
 * lists. ToolOptions starts with the data file beside the program and one job per core. A tool's
 * own argument loop hands each argument it does not know to take, then calls checkChoice, then
 * chosen, which reads data/rooms under the source tree.
 */
#include "tools/solver/command_line.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "tools/solver/level_rooms.h"

namespace solver {

namespace fs = std::filesystem;

// std::stoll skips leading spaces and takes a sign, so " 7" and "+7" pass. Trailing text fails the
// used check ("12x" stops after 2 of 3 characters), and text out of range throws and gives false.
// out is written even when false is returned for 0 or a negative number.
bool wholeNumber(const std::string& text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size() && out > 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::string dataBeside(const char* argv0) {
    // Two folders up from the program: build/tools/solve gives build/game.ios, while a bare
    // program name gives game.ios in the current folder.
    return (fs::path(argv0).parent_path().parent_path() / "game.ios").string();
}

std::vector<RoomSource> chosenRooms(const fs::path& source, const std::vector<std::string>& names,
                                    bool all, int world) {
    const fs::path roomsDir = source / "data" / "rooms";
    std::vector<RoomSource> sources;
    try {
        sources = roomSources(roomsDir);
    } catch (const std::exception& e) {
        throw std::invalid_argument("cannot read the rooms under " + source.string() + ": " +
                                    e.what());
    }
    std::vector<RoomSource> rooms;
    if (all || world >= 0) {
        for (const RoomSource& r : designedLevels(roomsDir)) {
            if (all || worldOf(r.room) == world) rooms.push_back(r);
        }
    }
    // Named rooms come after any designed levels, and duplicates are kept. A name matches a room's
    // name or its index written in decimal, and the first match wins.
    for (const std::string& wanted : names) {
        const auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& r) {
            return r.name == wanted || std::to_string(r.room) == wanted;
        });
        if (it == sources.end()) throw std::invalid_argument("no room " + wanted);
        rooms.push_back(*it);
    }
    return rooms;
}

ToolOptions::ToolOptions(const char* argv0)
    : data(dataBeside(argv0)),
      jobs(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) {}

std::string ToolOptions::take(int argc, char** argv, int& i) {
    const std::string a = argv[i];
    // An option whose value would lie past the end of argv falls through to "unknown".
    const bool hasValue = i + 1 < argc;
    long long n = 0;
    if (a == "--all") {
        all = true;
    } else if (a == "--data" && hasValue) {
        data = argv[++i];
    } else if (a == "--source" && hasValue) {
        source = argv[++i];
    } else if (a == "--world" && hasValue) {
        const std::string w = argv[++i];
        if (w.size() != 1 || w[0] < '0' || w[0] > '7') return "--world takes 0 to 7";
        world = w[0] - '0';
    } else if (a == "--jobs" && hasValue) {
        if (!wholeNumber(argv[++i], n)) return "--jobs takes a whole number above 0";
        jobs = static_cast<int>(std::min(n, 256LL));
    } else if (a.starts_with("--")) {
        return "unknown";
    } else {
        rooms.push_back(a);
    }
    return "";
}

std::string ToolOptions::checkChoice() const {
    const int ways = (all ? 1 : 0) + (world >= 0 ? 1 : 0) + (rooms.empty() ? 0 : 1);
    return ways == 1 ? "" : "name the rooms, or --world N, or --all";
}

}  // namespace solver
