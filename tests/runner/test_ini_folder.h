// A fresh folder per test under the system's temporary folder, removed afterwards, small file
// helpers for the file and store tests, and the file-system calls of writes watched.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runner/files/atomic_write.h"
#include "tests/support/temp_dir.h"

class TempFolder : public ::testing::Test {
  protected:
    static void writeFile(const std::filesystem::path& path, const std::string& text) {
        testkit::writeFile(path, text);
    }
    static std::string readFile(const std::filesystem::path& path) {
        return testkit::readFile(path);
    }
    static ino_t inode(const std::filesystem::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    testkit::TempDir folder_{"files"};
    const std::filesystem::path root_ = folder_.path();
};

// Records the file-system calls of writes and reads while it lives ("open read", "open temp",
// "write temp", "fsync temp", "close temp", "rename", "open folder", ...), and makes the one
// named in `failing` fail with `failError`, as a full disk or an I/O error would. A hook may run
// just before a call.
class WatchedCalls : public runner::FileCalls {
  public:
    WatchedCalls() { runner::setFileCallsForTests(this); }
    ~WatchedCalls() override { runner::setFileCallsForTests(nullptr); }
    WatchedCalls(const WatchedCalls&) = delete;
    WatchedCalls& operator=(const WatchedCalls&) = delete;

    std::vector<std::string> log;
    std::set<std::string> failing;
    int failError = EIO;
    std::map<std::string, std::function<void()>> before;  // by call, run once

    int open(const char* path, int flags, mode_t mode) override {
        const std::string kind = (flags & O_DIRECTORY) != 0        ? "folder"
                                 : (flags & O_ACCMODE) == O_RDONLY ? "read"
                                                                   : "temp";
        if (refuse("open " + kind)) return -1;
        const int fd = runner::FileCalls::open(path, flags, mode);
        if (fd >= 0) kinds_[fd] = kind;
        return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        return refuse("write " + kinds_[fd]) ? -1 : runner::FileCalls::write(fd, data, size);
    }
    int fsync(int fd) override {
        return refuse("fsync " + kinds_[fd]) ? -1 : runner::FileCalls::fsync(fd);
    }
    int close(int fd) override {
        const bool refused = refuse("close " + kinds_[fd]);
        runner::FileCalls::close(fd);  // a failed close still frees the descriptor
        kinds_.erase(fd);
        return refused ? -1 : 0;
    }
    int rename(const char* from, const char* to) override {
        return refuse("rename") ? -1 : runner::FileCalls::rename(from, to);
    }
    int unlink(const char* path) override {
        return refuse("unlink") ? -1 : runner::FileCalls::unlink(path);
    }

  private:
    bool refuse(const std::string& call) {
        log.push_back(call);
        if (auto hook = before.find(call); hook != before.end()) {
            auto run = std::move(hook->second);
            before.erase(hook);
            run();
        }
        if (!failing.contains(call)) return false;
        errno = failError;
        return true;
    }
    std::map<int, std::string> kinds_;
};
