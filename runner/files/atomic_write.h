// Writing a file so that a crash, a kill or a full disk never leaves it half written: the text
// goes to a temporary file in the same folder, which is flushed, synced and renamed over the
// old file; then the folder is synced so that the rename itself survives a power cut.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace runner {

enum class WriteResult {
    Written,
    Unchanged,  // the file already held exactly this text; nothing was touched
    Failed,     // one line on stderr says why; the old file is whole
};

// Writes `text` to `path`, creating the folder when missing. A path that is a symbolic link is
// written through to the file it names, so the link stays. Each write has a temporary file of
// its own (".<name>.<process>-<count>.tmp"), so two writers never share one.
WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view text);

// Whether a file name is one of those temporary files (left behind by a killed write).
bool isTemporaryName(std::string_view fileName);

// The file-system calls that writes (and the opening of files to read) make, in one place, so
// that tests can watch them or make one fail as a full disk or an I/O error would. Each returns
// as the system call of its name does.
class FileCalls {
  public:
    virtual ~FileCalls() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
};

FileCalls& fileCalls();
// For tests: the calls made from now on (nullptr: the system's own).
void setFileCallsForTests(FileCalls* calls);

}  // namespace runner
