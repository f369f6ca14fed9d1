// Reading a whole file of bounded size. Only regular files are read: a folder is no file, a
// pipe would block until something writes to it and a device may never end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace runner {

enum class ReadStatus {
    Read,
    Missing,     // no such file
    NotRegular,  // a folder, a device, a pipe, a socket
    TooLarge,    // more than the limit
    Failed,      // anything else the system refused (permissions, I/O errors)
};

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string why;  // for a failure: why, in a few words ("not a regular file")
    bool ok() const { return status == ReadStatus::Read; }
};

// Reads the file (following links) into `out`, at most `limit` bytes.
FileRead readRegularFile(const std::filesystem::path& path, std::uint64_t limit, std::string& out);

// Opens a regular file of at most `limit` bytes to read, for those who map it: its descriptor
// (to be closed by the caller) and size, or fd -1 and why not.
struct OpenedFile {
    int fd = -1;
    std::uint64_t size = 0;
    FileRead status;
};
OpenedFile openRegularFile(const std::filesystem::path& path, std::uint64_t limit);

// The limit for the save file and the other small files of the save folder.
inline constexpr std::uint64_t kMaxSaveFileBytes = 16 * 1024 * 1024;

}  // namespace runner
