// Where the game's files live. `working_directory` is the save folder with a trailing
// separator; a path under it (or a relative path) names a file that is written to the save
// folder and read from the save folder first, then from the read-only resources beside the
// data file. Paths that leave the save folder are refused.
//
// Progress is never destroyed here: one copy of the game at a time writes to a save folder (it
// holds a lock on the folder; another copy says so and saves nothing), and a file of the save
// folder that exists but cannot be read is moved aside, with a message, before anything new is
// written in its place.
//
// Nothing outside the save folder is written through a link that a reader of the game did not
// vouch for: a file of the folder that is a symbolic link is written through only when its
// reader found its own kind of file there (`vouch`), and then only while the link still names
// that file. Any other link is replaced by a regular file of the folder, with one message, and
// the file it names is left alone.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "runner/files/atomic_write.h"

namespace runner {

class SaveArea {
  public:
    // `resourceFolder` may be empty: then there is no read fallback. An empty `saveFolder`
    // means the current folder.
    SaveArea(const std::filesystem::path& saveFolder, const std::filesystem::path& resourceFolder);
    ~SaveArea();
    SaveArea(const SaveArea&) = delete;
    SaveArea& operator=(const SaveArea&) = delete;

    // SDL's per-user folder for the game (under $XDG_DATA_HOME, by default
    // ~/.local/share/tarvolin/), created when missing; empty when SDL can give none.
    static std::filesystem::path defaultSaveFolder();

    // Takes the save folder for this copy of the game (created when missing) and removes the
    // temporary files of killed writes. When another copy holds it, says so on stderr, and
    // nothing is written from then on; false then.
    bool claim();
    bool writable() const { return !heldElsewhere_; }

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

    // The text of a file of the game, or nothing when there is none or it cannot be read (a
    // message says which; an unreadable save-folder copy is moved aside to
    // "<name>.unreadable", or, where that fails, is never overwritten in this run).
    // `fromSaveFolder`, when given, says whether the text is the save folder's copy.
    std::optional<std::string> read(std::string_view gamePath, bool* fromSaveFolder = nullptr);
    // The reader of the save folder's copy found it is no file of the game's (`why`, in a few
    // words): it is moved aside as an unreadable one is, so that nothing replaces it.
    void keepAside(std::string_view gamePath, const std::string& why);
    // The reader of the save folder's copy found its own kind of file there: when that copy is
    // a link, writes may go through it to the file it named at the last read.
    void vouch(std::string_view gamePath);
    // Writes a file of the game atomically. Failed when it was not written: then stderr has
    // said why, at the time or, for a folder held by another copy, when it was claimed. Of
    // failures in a row, only the first is said: the next line comes after a write succeeded.
    WriteResult write(std::string_view gamePath, std::string_view text);

  private:
    // The path relative to the save folder, or nothing when it would leave it.
    std::optional<std::filesystem::path> relative(std::string_view gamePath) const;
    void moveAside(const std::filesystem::path& file, const std::string& why);

    std::filesystem::path saveFolder_;
    std::filesystem::path resourceFolder_;
    std::string workingDirectory_;
    int lockFd_ = -1;
    bool heldElsewhere_ = false;
    std::set<std::filesystem::path> protected_;       // unreadable, and could not be moved aside
    std::set<std::filesystem::path> toldUnreadable_;  // said once where nothing is written
    // Save-folder links as the last read found them (link -> the file it named), and those
    // whose reader vouched for that file.
    std::map<std::filesystem::path, std::filesystem::path> linksRead_;
    std::map<std::filesystem::path, std::filesystem::path> linksVouched_;
    std::set<std::filesystem::path> linksTold_;  // links replaced, said once each
    std::set<std::filesystem::path> failing_;    // failed at the last write, said once
};

}  // namespace runner
