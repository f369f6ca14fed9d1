// Where the game's files live. `working_directory` is the save folder with a trailing
// separator; a path under it (or a relative path) names a file that is written to the save
// folder and read from the save folder first, then from the read-only resources beside the
// data file. Paths that leave the save folder are refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace runner {

class SaveArea {
public:
    // `resourceFolder` may be empty: then there is no read fallback. An empty `saveFolder`
    // means the current folder.
    SaveArea(const std::filesystem::path& saveFolder, const std::filesystem::path& resourceFolder);

    // SDL's per-user folder for the game (under $XDG_DATA_HOME, by default
    // ~/.local/share/tarvolin/), created when missing; empty when SDL can give none.
    static std::filesystem::path defaultSaveFolder();

    const std::string& workingDirectory() const { return workingDirectory_; }
    // The read-only resources beside the data file (absolute; empty when there are none).
    const std::filesystem::path& resourceFolder() const { return resourceFolder_; }
    const std::filesystem::path& saveFolder() const { return saveFolder_; }

    // Where a file of the game is written; nothing for a path outside the save area.
    std::optional<std::filesystem::path> writePath(std::string_view gamePath) const;
    // The existing copy to read: the save folder's, else the resources'; nothing when neither
    // exists (or the path is outside the save area).
    std::optional<std::filesystem::path> readPath(std::string_view gamePath) const;
    bool exists(std::string_view gamePath) const { return readPath(gamePath).has_value(); }

private:
    // The path relative to the save folder, or nothing when it would leave it.
    std::optional<std::filesystem::path> relative(std::string_view gamePath) const;

    std::filesystem::path saveFolder_;
    std::filesystem::path resourceFolder_;
    std::string workingDirectory_;
};

}  // namespace runner
