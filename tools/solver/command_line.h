// What the level tools' command lines share: numbers, the data file's default place and the
// rooms a user names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/solver/level_sources.h"

namespace solver {

// A whole number above 0, the whole text.
bool wholeNumber(const std::string& text, long long& out);
// game.ios beside the tools folder the program runs from.
std::string dataBeside(const char* argv0);

// The rooms to work on: those named (by name or index), every designed level (`all`) or a
// world's designed levels (`world` 0-7), by room index. Throws std::invalid_argument with a
// clear message for a name no room has, or when the rooms cannot be read.
std::vector<RoomSource> chosenRooms(const std::filesystem::path& source,
                                    const std::vector<std::string>& names, bool all,
                                    int world = -1);

// The options the level tools share: --data FILE, --source DIR, --jobs N, --world N, --all,
// and the rooms named.
struct ToolOptions {
    std::string data;
    std::filesystem::path source = TARVOLIN_SOURCE_DIR;
    int jobs = 1;
    bool all = false;
    int world = -1;
    std::vector<std::string> rooms;

    ToolOptions(const char* argv0);
    // Takes the argument at `i` (and its value) when it is one of them; "" when taken, else
    // "unknown" for an option it does not know, or what is wrong with it.
    std::string take(int argc, char** argv, int& i);
    // Exactly one of: rooms named, --world, --all; "" when so, else the problem.
    std::string checkChoice() const;
    // The rooms chosen (chosenRooms).
    std::vector<RoomSource> chosen() const { return chosenRooms(source, rooms, all, world); }
};

}  // namespace solver
