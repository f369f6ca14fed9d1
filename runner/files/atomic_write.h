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

// What a write does with a path that is a symbolic link.
enum class LinkRule {
    Follow,   // the file the link names gets the text and the link stays
    Replace,  // the link itself is replaced by a regular file; the file it names is left alone
};

// Writes `text` to `path`. Each write has a temporary file of its own
// (".<name>.<process>-<count>.tmp"), so two writers never share one. Missing folders are
// created only for a path that is not a link: a write through a link never makes folders
// wherever the link points. A failure is said on stderr in one line, or, given `failure`,
// put there instead.
WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                                LinkRule links = LinkRule::Follow, std::string* failure = nullptr);

// The file a path finally names, following symbolic links (relative ones from their folder);
// the path itself when it is no link.
std::filesystem::path linkedFile(std::filesystem::path path);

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
