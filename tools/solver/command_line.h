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

}  // namespace solver
