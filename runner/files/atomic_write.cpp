#include "runner/files/atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace runner {

namespace {

WriteFault g_fault = WriteFault::None;

// Fails with `err` when a test asked for a fault at this step.
bool injected(WriteFault step, int& err) {
    if (g_fault != step) return false;
    err = EIO;
    return true;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, for the error a delayed write may report at close.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view text, int& err) {
    if (injected(WriteFault::Write, err)) return false;
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the temporary file completely and durably. On failure `err` holds the reason.
bool writeTemporary(const std::filesystem::path& temp, std::string_view text, int& err) {
    if (injected(WriteFault::Create, err)) return false;
    FileDescriptor fd(
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.get() < 0) {
        err = errno;
        return false;
    }
    if (!writeAll(fd.get(), text, err)) return false;
    if (injected(WriteFault::Sync, err)) return false;
    if (::fsync(fd.get()) != 0 || !fd.close()) {
        err = errno;
        return false;
    }
    return true;
}

bool renameOver(const std::filesystem::path& temp, const std::filesystem::path& path, int& err) {
    if (injected(WriteFault::Rename, err)) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        return false;
    }
    return true;
}

// Makes a finished rename durable. A folder that cannot be synced is not an error worth
// reporting: the file itself is complete either way.
void syncFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

WriteResult fail(const std::filesystem::path& path, const std::string& why) {
    std::fprintf(stderr, "tarvolin: could not save %s: %s\n", path.c_str(), why.c_str());
    return WriteResult::Failed;
}

}  // namespace

bool readWholeFile(const std::filesystem::path& path, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxReadBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
    std::string old;
    if (readWholeFile(path, old) && old == text) return WriteResult::Unchanged;

    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(path, ec.message());

    std::filesystem::path temp = path;
    temp += ".tmp";
    int err = 0;
    if (!writeTemporary(temp, text, err)) {
        ::unlink(temp.c_str());
        return fail(path, std::strerror(err));
    }
    if (!renameOver(temp, path, err)) {
        ::unlink(temp.c_str());
        return fail(path, std::strerror(err));
    }
    syncFolder(folder);
    return WriteResult::Written;
}

void setWriteFaultForTests(WriteFault fault) { g_fault = fault; }

}  // namespace runner
