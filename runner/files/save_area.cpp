/*
 * Gives the game one save folder to write and, optionally, a resources folder to read from. Each
 * game path is first turned into a path under the save folder by `relative`, which refuses any
 * path that would leave it. Reads try the save folder and then the resources folder, and record
 * which save-folder links named what. `claim` must run before writing: it locks the folder and
 * clears leftover temporary files. Writes go through `writeFileAtomically`, follow only links that
 * `vouch` approved and keep their target unchanged, and never touch paths that `moveAside` could
 * neither read nor move.
 */
#include "runner/files/save_area.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "runner/files/read_file.h"

namespace runner {

namespace {

// How many names `moveAside` tries: ".unreadable" first, then ".unreadable-2" up to
// ".unreadable-100".
constexpr int kMaxAsideNames = 100;

// Gives one spelling for a folder. For example, "dir/" and "dir" both become "<cwd>/dir", so
// `workingDirectory_` gets exactly one trailing "/". If `absolute` fails, the folder is still
// normalised as given.
std::filesystem::path absoluteFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(folder, ec);
    if (ec) abs = folder;
    abs = abs.lexically_normal();
    // "dir/" normalises to "dir/" with an empty file name; keep one form.
    return abs.has_filename() ? abs : abs.parent_path();
}

// Uses the error_code form, so a path that cannot be checked counts as no file and nothing throws.
bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// Removes what killed writes left behind. Only the copy holding the folder does this, so no
// write of another copy can be under way.
void removeTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (isTemporaryName(it->path().filename().string()) && isFile(it->path())) {
            std::filesystem::remove(it->path(), ec);
        }
    }
}

}  // namespace

// `saveFolder_` is declared before `workingDirectory_`, so it is already set when
// `workingDirectory_` is built from it.
SaveArea::SaveArea(const std::filesystem::path& saveFolder,
                   const std::filesystem::path& resourceFolder)
    : saveFolder_(absoluteFolder(saveFolder.empty() ? "." : saveFolder)),
      resourceFolder_(absoluteFolder(resourceFolder)),
      workingDirectory_(saveFolder_.string() + "/") {}

SaveArea::~SaveArea() {
    // `lockFd_` stays at -1 when `claim` never took the lock, so only a descriptor that is really
    // held gets closed.
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

// The SDL string belongs to the caller and is freed once it has been copied into the path.
std::filesystem::path SaveArea::defaultSaveFolder() {
    char* pref = SDL_GetPrefPath("", "tarvolin");
    if (pref == nullptr) return {};
    std::filesystem::path folder(pref);
    SDL_free(pref);
    return folder;
}

bool SaveArea::claim() {
    // Calling this again after the lock is taken changes nothing.
    if (lockFd_ >= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(saveFolder_, ec);
    // The lock is on the folder itself: nothing to leave behind, and the system drops it when
    // the process ends, however it ends. A folder that cannot be opened is not held by anyone;
    // the writes will say what is wrong with it.
    const int fd = ::open(saveFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the folder cannot be opened, `heldElsewhere_` stays false and `lockFd_` stays at -1. A
    // later `claim` then tries again.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        // Only a lock held by someone else makes this copy read-only. Any other flock error leaves
        // it writable without a lock.
        if (err != EWOULDBLOCK) return true;
        heldElsewhere_ = true;
        std::fprintf(stderr,
                     "tarvolin: another copy of the game is using the save folder %s; this one "
                     "will not save\n",
                     saveFolder_.c_str());
        return false;
    }
    lockFd_ = fd;
    // Runs only after the lock is held, so any temporary file found must have been left by a write
    // that was killed.
    removeTemporaryFiles(saveFolder_);
    return true;
}

// Strips the working directory, and refuses any other absolute path. For example,
// "/save/a/../b.ini" becomes "b.ini", while "a/../../b" normalises to "../b" and is refused.
std::optional<std::filesystem::path> SaveArea::relative(std::string_view gamePath) const {
    std::string_view rest = gamePath;
    if (rest.starts_with(workingDirectory_)) {
        rest.remove_prefix(workingDirectory_.size());
    } else if (rest.starts_with('/')) {
        return std::nullopt;
    }
    const std::filesystem::path rel = std::filesystem::path(rest).lexically_normal();
    // An empty path, "dir/" (no file name) and "a/.." (which normalises to ".") name no file, so
    // each is refused.
    if (rel.empty() || rel.is_absolute() || !rel.has_filename() || rel.filename() == ".") {
        return std::nullopt;
    }
    if (std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; })) {
        return std::nullopt;
    }
    return rel;
}

std::optional<std::filesystem::path> SaveArea::writePath(std::string_view gamePath) const {
    const auto rel = relative(gamePath);
    if (!rel) return std::nullopt;
    return saveFolder_ / *rel;
}

std::optional<std::filesystem::path> SaveArea::readPath(std::string_view gamePath) const {
    const auto rel = relative(gamePath);
    if (!rel) return std::nullopt;
    // The save folder's copy wins over the resources' copy, so a saved file hides the shipped one
    // of the same name.
    if (isFile(saveFolder_ / *rel)) return saveFolder_ / *rel;
    if (!resourceFolder_.empty() && isFile(resourceFolder_ / *rel)) return resourceFolder_ / *rel;
    return std::nullopt;
}

std::optional<std::string> SaveArea::read(std::string_view gamePath, bool* fromSaveFolder) {
    if (fromSaveFolder) *fromSaveFolder = false;
    const auto source = readPath(gamePath);
    if (!source) return std::nullopt;
    // `own` is true only when the copy found is the one that writes would replace.
    const bool own = *source == writePath(gamePath);
    // The link target is taken before reading, so it can be compared with the target after the
    // read.
    const std::filesystem::path named = linkedFile(*source);
    std::string text;
    const FileRead r = readRegularFile(*source, kMaxSaveFileBytes, text);
    if (r.ok()) {
        if (own) {
            std::error_code ec;
            // Only save-folder links are recorded. If the link was swapped during the read, no
            // entry is kept, so `vouch` has nothing to approve.
            if (std::filesystem::is_symlink(*source, ec)) {
                // The file read, as long as the link named the same one before and after.
                if (linkedFile(*source) == named) {
                    linksRead_[*source] = named;
                } else {
                    linksRead_.erase(*source);
                }
            } else {
                // The path is now a regular file, so any old link approval for it is dropped.
                linksRead_.erase(*source);
                linksVouched_.erase(*source);
            }
        }
        if (fromSaveFolder) *fromSaveFolder = own;
        return text;
    }
    // A file that vanished between `readPath` and the read is simply treated as absent, and is
    // neither reported nor moved.
    if (r.status == ReadStatus::Missing) return std::nullopt;  // gone since readPath looked
    if (own) {
        // Only the save folder's copy is moved aside. A resources copy is never touched and only
        // gets a message.
        moveAside(*source, r.why);
    } else {
        std::fprintf(stderr, "tarvolin: could not read %s (%s)\n", source->c_str(), r.why.c_str());
    }
    return std::nullopt;
}

void SaveArea::keepAside(std::string_view gamePath, const std::string& why) {
    if (const auto file = writePath(gamePath)) moveAside(*file, why);
}

void SaveArea::vouch(std::string_view gamePath) {
    const auto file = writePath(gamePath);
    if (!file) return;
    // Approves only what the last read recorded. If that read found no link, or saw the link
    // change, nothing is approved.
    if (const auto read = linksRead_.find(*file); read != linksRead_.end()) {
        linksVouched_[*file] = read->second;
    }
}

void SaveArea::moveAside(const std::filesystem::path& file, const std::string& why) {
    // The file at this path is about to be renamed or locked against writes, so its link records
    // no longer describe it.
    linksRead_.erase(file);
    linksVouched_.erase(file);
    // A copy that is not writable renames nothing. It reports each file once, tracked in
    // `toldUnreadable_`.
    if (!writable()) {
        // Nothing is written by this copy, so nothing needs moving; say it once.
        if (toldUnreadable_.insert(file).second) {
            std::fprintf(stderr, "tarvolin: could not read %s (%s)\n", file.c_str(), why.c_str());
        }
        return;
    }
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        std::filesystem::path aside = file;
        aside += n == 1 ? ".unreadable" : ".unreadable-" + std::to_string(n);
        std::error_code ec;
        // Checks with `symlink_status`, so a dangling link also counts as a name already taken.
        if (std::filesystem::symlink_status(aside, ec).type() !=
            std::filesystem::file_type::not_found) {
            continue;  // an earlier one kept aside
        }
        if (fileCalls().rename(file.c_str(), aside.c_str()) == 0) {
            std::fprintf(stderr,
                         "tarvolin: could not read %s (%s); it is kept as %s and a new "
                         "one is started\n",
                         file.c_str(), why.c_str(), aside.c_str());
            return;
        }
        // A failed rename does not try the next name. It falls through to protecting the file,
        // just as when all 100 names are taken.
        break;
    }
    // The path joins `protected_`, which makes `write` refuse it for the rest of the run. The
    // message is printed once.
    if (protected_.insert(file).second) {
        std::fprintf(stderr,
                     "tarvolin: could not read %s (%s) nor move it aside; this run will "
                     "not write over it\n",
                     file.c_str(), why.c_str());
    }
}

WriteResult SaveArea::write(std::string_view gamePath, std::string_view text) {
    const auto target = writePath(gamePath);
    if (!target) {
        // This message is repeated for each attempt, unlike the messages kept in `failing_`.
        std::fprintf(stderr, "tarvolin: could not save %.*s: outside the save folder\n",
                     static_cast<int>(gamePath.size()), gamePath.data());
        return WriteResult::Failed;
    }
    // Fails silently, because `claim` or `moveAside` has already reported why.
    if (!writable() || protected_.contains(*target)) return WriteResult::Failed;

    // A link is followed only to the file its reader vouched for; any other is replaced.
    LinkRule links = LinkRule::Replace;
    std::error_code ec;
    if (std::filesystem::is_symlink(*target, ec)) {
        const std::filesystem::path named = linkedFile(*target);
        const auto vouched = linksVouched_.find(*target);
        // The link is followed only if the target it names now is the one that was read and
        // approved. A link changed since then is replaced.
        if (vouched != linksVouched_.end() && vouched->second == named) {
            links = LinkRule::Follow;
        } else if (linksTold_.insert(*target).second) {
            std::fprintf(stderr,
                         "tarvolin: %s is a link to %s, which the game did not read as its own; "
                         "it saves to a file of its own in the save folder instead and leaves "
                         "%s alone\n",
                         target->c_str(), named.c_str(), named.c_str());
        }
    }
    std::string why;
    const WriteResult result = writeFileAtomically(*target, text, links, &why);
    if (result == WriteResult::Failed) {
        if (failing_.insert(*target).second) {
            std::fprintf(stderr, "tarvolin: could not save %s: %s\n", target->c_str(), why.c_str());
        }
        return result;
    }
    // A success clears the failure record, so the next failure is reported again.
    failing_.erase(*target);
    // Under `Replace` the path is now a regular file, so any link records for it are dropped.
    if (links == LinkRule::Replace) {
        linksRead_.erase(*target);
        linksVouched_.erase(*target);
    }
    return result;
}

}  // namespace runner
