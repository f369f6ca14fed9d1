// The rooms as their sources name them (data/rooms/**/*.room): index, name, the idea of the
// head comment, and whether the level is still a placeholder. Read from the head lines alone,
// which is quick enough for every process of a test binary.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace solver {

struct RoomSource {
    int room = -1;
    std::string name;
    std::string idea;  // the head comment, its lines joined
    bool placeholder = false;
    std::filesystem::path file;
};

// Every room with a source under the folder, by room index.
std::vector<RoomSource> roomSources(const std::filesystem::path& roomsDir);
// The level rooms whose puzzle is designed (not placeholders), by room index.
std::vector<RoomSource> designedLevels(const std::filesystem::path& roomsDir);

}  // namespace solver
