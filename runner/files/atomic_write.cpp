/*
 * Writes a file by creating a uniquely named temporary beside it, then filling, syncing and
 * closing it, renaming it over the target and syncing the folder, so the target holds either the
 * old text or the new. Every file-system call on that path goes through g_calls, which tests can
 * swap for their own FileCalls. linkedFile resolves the target for the Follow rule, and
 * isTemporaryName recognises the names temporaryName builds.
 */
#include "runner/files/atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "runner/files/read_file.h"

namespace runner {

int FileCalls::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileCalls::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int FileCalls::fsync(int fd) {
    return ::fsync(fd);
}
int FileCalls::close(int fd) {
    return ::close(fd);
}
int FileCalls::rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int FileCalls::unlink(const char* path) {
    return ::unlink(path);
}

namespace {

FileCalls g_systemCalls;
FileCalls* g_calls = &g_systemCalls;
// Shared by all writes of this process, so two writes in it never build the same name; the process
// id in the name keeps processes apart.
std::atomic<unsigned> g_temporaryCount{0};

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr int kMaxLinkHops = 40;
constexpr int kMaxNameTries = 100;

std::string reason(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

// Target "/s/save.ini", process 123 and count 4 give "/s/.save.ini.123-4.tmp": hidden, and in the
// target's own folder, so the later rename never crosses file systems.
std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned count) {
    std::filesystem::path temp = target.parent_path();
    temp /= "." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
            std::to_string(count) + std::string(kTemporarySuffix);
    return temp;
}

// Creates a temporary file of this write's own beside `target`.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temp,
                    std::string& why) {
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        temp = temporaryName(target, g_temporaryCount++);
        // O_EXCL refuses any existing file and O_NOFOLLOW refuses to follow a link found under the
        // name; only EEXIST moves on to the next count, for up to 100 tries.
        const int fd =
            g_calls->open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            why = reason("cannot create a temporary file", errno);
            return -1;
        }
    }
    why = "no free temporary file name";
    return -1;
}

bool writeAll(int fd, std::string_view text, std::string& why) {
    while (!text.empty()) {
        // A short write is normal: the rest goes out on the next turn, and a call interrupted by a
        // signal is repeated.
        const ssize_t n = g_calls->write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            why = reason("cannot write", errno);
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the temporary file completely and durably, and closes it.
bool fillTemporary(int fd, std::string_view text, std::string& why) {
    // The descriptor is closed on every path, even after a failed write, and the first error met
    // is the one reported.
    bool ok = writeAll(fd, text, why);
    if (ok && g_calls->fsync(fd) != 0) {
        why = reason("cannot sync", errno);
        ok = false;
    }
    // Close reports the errors of writes the system delayed.
    if (g_calls->close(fd) != 0 && ok) {
        why = reason("cannot close", errno);
        ok = false;
    }
    return ok;
}

// Makes a finished rename durable. A folder that cannot be synced is not an error worth
// reporting: the file itself is complete either way.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = g_calls->open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    g_calls->fsync(fd);
    g_calls->close(fd);
}

}  // namespace

std::filesystem::path linkedFile(std::filesystem::path path) {
    std::error_code ec;
    // At most 40 hops, so a loop of links ends; a link that cannot be read stops the walk at the
    // path reached so far.
    for (int hop = 0; hop < kMaxLinkHops && std::filesystem::is_symlink(path, ec); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) break;
        // A relative target counts from the link's own folder: link "/s/a" holding "b/c" gives
        // "/s/b/c".
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

bool isTemporaryName(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kTemporarySuffix)) return false;
    name.remove_suffix(kTemporarySuffix.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < 2) return false;  // ".<name>." with a name
    const std::string_view id = name.substr(dot + 1);            // <process>-<count>
    const std::size_t dash = id.find('-');
    // The id needs digits on both sides of exactly one dash: "123-4" passes, while "-4", "123-"
    // and "1-2-3" fail.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == id.size()) return false;
    return id.find_first_not_of("0123456789-") == std::string_view::npos &&
           id.find('-', dash + 1) == std::string_view::npos;
}

WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                                LinkRule links, std::string* failure) {
    // Every failure goes through here, so it is told exactly once: into `failure` when given, else
    // as one line on stderr.
    auto fail = [&](const std::string& why) {
        if (failure) {
            *failure = why;
        } else {
            std::fprintf(stderr, "tarvolin: could not save %s: %s\n", path.c_str(), why.c_str());
        }
        return WriteResult::Failed;
    };
    std::error_code ec;
    const bool isLink = std::filesystem::is_symlink(path, ec);
    const bool replacingLink = isLink && links == LinkRule::Replace;
    // Replacing a link writes onto the link's own path, so the rename swaps the link for a regular
    // file; otherwise the file at the end of the chain is written.
    const std::filesystem::path target = replacingLink ? path : linkedFile(path);
    if (!replacingLink) {
        const auto type = std::filesystem::status(target, ec).type();
        if (type != std::filesystem::file_type::not_found &&
            type != std::filesystem::file_type::regular) {
            return fail("not a regular file");  // a folder or a device is never replaced
        }
        std::string old;
        // The limit is the new text's size, so an old file longer than the text fails the read as
        // too large and is never taken as unchanged: a 10-byte text over a 12-byte file is
        // written.
        if (readRegularFile(target, text.size(), old).ok() && old == text) {
            return WriteResult::Unchanged;
        }
    }

    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (!isLink) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return fail(ec.message());
    }

    std::string why;
    std::filesystem::path temp;
    const int fd = createTemporary(target, temp, why);
    if (fd < 0) return fail(why);
    if (!fillTemporary(fd, text, why)) {
        // The temporary is removed, so a failed write leaves only the old file behind.
        g_calls->unlink(temp.c_str());
        return fail(why);
    }
    if (g_calls->rename(temp.c_str(), target.c_str()) != 0) {
        why = reason("cannot replace the old file", errno);
        g_calls->unlink(temp.c_str());
        return fail(why);
    }
    syncFolder(folder);
    return WriteResult::Written;
}

FileCalls& fileCalls() {
    return *g_calls;
}

void setFileCallsForTests(FileCalls* calls) {
    g_calls = calls ? calls : &g_systemCalls;
}

}  // namespace runner
