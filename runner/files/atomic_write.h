// Writing a file so that a crash, a kill or a full disk never leaves it half written: the text
// goes to a temporary file in the same folder, which is flushed, synced and renamed over the
// old file; then the folder is synced so that the rename itself survives a power cut.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace runner {

enum class WriteResult {
    Written,
    Unchanged,  // the file already held exactly this text; nothing was touched
    Failed,     // one line on stderr says why; the old file is whole
};

// Writes `text` to `path`, creating the folder when missing.
WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view text);

// Reads a whole file of at most kMaxReadBytes; false when it cannot be read or is larger.
bool readWholeFile(const std::filesystem::path& path, std::string& out);
inline constexpr std::uintmax_t kMaxReadBytes = 16 * 1024 * 1024;

// For tests: makes the next writes fail at one step, as a full disk or an I/O error would.
enum class WriteFault { None, Create, Write, Sync, Rename };
void setWriteFaultForTests(WriteFault fault);

}  // namespace runner
