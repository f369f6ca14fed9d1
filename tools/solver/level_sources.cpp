#include "tools/solver/level_sources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tools/solver/level_rooms.h"

namespace solver {

namespace fs = std::filesystem;

namespace {

RoomSource readHead(const fs::path& file) {
    RoomSource src;
    src.file = file;
    std::ifstream in(file);
    bool head = true;  // still in the comment lines the file starts with
    for (std::string line; std::getline(in, line) && line != "grid";) {
        if (head && line.starts_with("#")) {
            const std::size_t text = line.find_first_not_of("# ");
            if (text == std::string::npos) continue;
            src.idea += (src.idea.empty() ? "" : " ") + line.substr(text);
            continue;
        }
        head = false;
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "room") src.name = value;
        if (key == "index") src.room = std::atoi(value.c_str());
        if (key == "placeholder") src.placeholder = true;
    }
    return src;
}

}  // namespace

std::vector<RoomSource> roomSources(const fs::path& roomsDir) {
    std::vector<RoomSource> out;
    for (const auto& entry : fs::recursive_directory_iterator(roomsDir)) {
        if (entry.path().extension() == ".room") out.push_back(readHead(entry.path()));
    }
    std::sort(out.begin(), out.end(),
              [](const RoomSource& a, const RoomSource& b) { return a.room < b.room; });
    return out;
}

std::vector<RoomSource> designedLevels(const fs::path& roomsDir) {
    std::vector<RoomSource> out = roomSources(roomsDir);
    std::erase_if(out, [](const RoomSource& r) { return r.placeholder || !isLevelRoom(r.room); });
    return out;
}

}  // namespace solver
