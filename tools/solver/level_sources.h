// The rooms as their sources name them (data/rooms/**/*.room): index, name, the idea of the
// head comment, its notes, and whether the level is still a placeholder. Read from the head
// lines alone, which is quick enough for every process of a test binary.
//
// The head comment is the idea, then any notes for the level checks, each starting on a line of
// its own with its tag:
//   # No magnet: why the shortest solution never fires.
//   # Decoy: the crate at (5, 9) is there to mislead.
// A note runs on over the untagged lines after it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace solver {

inline constexpr std::string_view kNoMagnetTag = "No magnet:";
inline constexpr std::string_view kDecoyTag = "Decoy:";

struct RoomSource {
    int room = -1;
    std::string name;
    std::string idea;                // the head comment up to its first note, its lines joined
    std::vector<std::string> notes;  // each with its tag, its lines joined
    bool placeholder = false;
    std::filesystem::path file;
};

// Every room with a source under the folder, by room index.
std::vector<RoomSource> roomSources(const std::filesystem::path& roomsDir);
// The level rooms whose puzzle is designed (not placeholders), by room index.
std::vector<RoomSource> designedLevels(const std::filesystem::path& roomsDir);
// The notes of the room that start with the tag, the tag and the space after it left out.
std::vector<std::string> notesTagged(const RoomSource& room, std::string_view tag);

}  // namespace solver
