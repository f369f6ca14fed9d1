/*
 * Reads each room source's head lines, up to its grid line, and lists the rooms sorted by index,
 * or only the designed levels. The comment lines at the start build the idea and the tagged notes.
 * The key and value lines after them give the name, the index and the placeholder mark.
 */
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
    // Reading stops at the grid line, so the grid is never parsed and the keys must come before
    // it.
    for (std::string line; std::getline(in, line) && line != "grid";) {
        if (head && line.starts_with("#")) {
            const std::size_t from = line.find_first_not_of("# ");
            // A line of only '#' and spaces is skipped; it neither ends the head nor breaks a
            // note.
            if (from == std::string::npos) continue;
            const std::string text = line.substr(from);
            if (text.starts_with(kNoMagnetTag) || text.starts_with(kDecoyTag)) {
                src.notes.push_back(text);
            } else {
                // Untagged text joins the idea until the first note, and after that the last note.
                // For example, the lines 'A', 'No magnet: x', 'y' give the idea 'A' and the note
                // 'No magnet: x y'.
                std::string& into = src.notes.empty() ? src.idea : src.notes.back();
                into += (into.empty() ? "" : " ") + text;
            }
            continue;
        }
        // The first line that is not a comment ends the head, so a later '#' line adds to no note.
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

std::vector<std::string> notesTagged(const RoomSource& room, std::string_view tag) {
    std::vector<std::string> out;
    for (const std::string& note : room.notes) {
        if (!note.starts_with(tag)) continue;
        const std::size_t from = note.find_first_not_of(' ', tag.size());
        // A note that is only its tag gives an empty string.
        out.push_back(from == std::string::npos ? "" : note.substr(from));
    }
    return out;
}

}  // namespace solver
