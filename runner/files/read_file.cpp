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

FileRead readRegularFile(const std::filesystem::path& path, std::uint64_t limit, std::string& out) {
    out.clear();
    // Non-blocking, so that opening a pipe returns at once; the type is checked on the open
    // file itself, so nothing can be swapped in between the check and the read.
    const int fd = fileCalls().open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) return fromErrno(errno);
    struct Closer {
        int fd;
        ~Closer() { fileCalls().close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode)) return failure(ReadStatus::NotRegular, "not a regular file");
    const std::string tooLarge = "larger than " + sizeText(limit);
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        return failure(ReadStatus::TooLarge, tooLarge);
    }

    // The file may grow while it is read: never take more than the limit.
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (have > limit) {
                out.clear();
                return failure(ReadStatus::TooLarge, tooLarge);
            }
            out.resize(have + 4096);
        }
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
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
        return failure(ReadStatus::TooLarge, tooLarge);
    }
    return {ReadStatus::Read, {}};
}

}  // namespace runner
