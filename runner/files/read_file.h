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

// The limit for the save file and the other small files of the save folder.
inline constexpr std::uint64_t kMaxSaveFileBytes = 16 * 1024 * 1024;

}  // namespace runner
