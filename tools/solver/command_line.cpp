#include "tools/solver/command_line.h"

#include <algorithm>
#include <stdexcept>

#include "tools/solver/level_rooms.h"

namespace solver {

namespace fs = std::filesystem;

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
    for (const std::string& wanted : names) {
        const auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& r) {
            return r.name == wanted || std::to_string(r.room) == wanted;
        });
        if (it == sources.end()) throw std::invalid_argument("no room " + wanted);
        rooms.push_back(*it);
    }
    return rooms;
}

}  // namespace solver
