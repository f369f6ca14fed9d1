/*
 * Opens a path read-only without blocking, checks its type and size on the open descriptor, and
 * reads it whole in a loop that also enforces the limit on bytes added after the check. Failures
 * map to ReadStatus: ENOENT and ENOTDIR count as missing, and other errors keep the system's text.
 */
#include "runner/files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runner/files/atomic_write.h"

namespace runner {

namespace {

std::string sizeText(std::uint64_t bytes) {
    // Whole mebibytes read as "16 MiB"; anything else stays in bytes, so 1500000 gives "1500000
    // bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

FileRead failure(ReadStatus status, std::string why) {
    return {status, std::move(why)};
}

FileRead fromErrno(int err) {
    if (err == ENOENT || err == ENOTDIR) return failure(ReadStatus::Missing, "no such file");
    return failure(ReadStatus::Failed, std::strerror(err));
}

}  // namespace

OpenedFile openRegularFile(const std::filesystem::path& path, std::uint64_t limit) {
    // Non-blocking, so that opening a pipe returns at once; the type is checked on the open
    // file itself, so nothing can be swapped in between the check and the read.
    const int fd = fileCalls().open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) return {-1, 0, fromErrno(errno)};
    struct stat st {};
    FileRead status{ReadStatus::Read, {}};
    if (::fstat(fd, &st) != 0) {
        status = fromErrno(errno);
    } else if (!S_ISREG(st.st_mode)) {
        status = failure(ReadStatus::NotRegular, "not a regular file");
    } else if (static_cast<std::uint64_t>(st.st_size) > limit) {
        status = failure(ReadStatus::TooLarge, "larger than " + sizeText(limit));
    }
    if (!status.ok()) {
        fileCalls().close(fd);
        return {-1, 0, status};
    }
    // On success the caller owns fd and must close it; on every failure it is already closed.
    return {fd, static_cast<std::uint64_t>(st.st_size), status};
}

FileRead readRegularFile(const std::filesystem::path& path, std::uint64_t limit, std::string& out) {
    out.clear();
    OpenedFile file = openRegularFile(path, limit);
    if (file.fd < 0) return file.status;
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { fileCalls().close(fd); }
    } closer{file.fd};

    // The file may grow while it is read: never take more than the limit.
    const FileRead tooLarge = failure(ReadStatus::TooLarge, "larger than " + sizeText(limit));
    out.resize(static_cast<std::size_t>(file.size));
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            // Checked only when the buffer is full. With limit 10 and size 10, a file that grows
            // to 13 while being read fills 10 bytes, passes here, reads 3 more into the next 4096
            // and fails the check after the loop.
            if (have > limit) {
                out.clear();
                return tooLarge;
            }
            out.resize(have + 4096);
        }
        const ssize_t n = ::read(file.fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            out.clear();
            return fromErrno(err);
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    if (have > limit) {
        out.clear();
        return tooLarge;
    }
    return {ReadStatus::Read, {}};
}

}  // namespace runner
