// Runs the program as CI or a player runs it, in a folder of the test's own: arguments, files,
// the exit code and what it printed on stderr.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace testkit {

struct Result {
    int exitCode = -1;
    std::string err;
};

class Program : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        writeFile(dir_ / name, text);
    }
    std::string read(const std::string& name) const { return readFile(dir_ / name); }
    // Runs build/tarvolin with the test's own save folder.
    // `shell` runs first, in the shell that starts the program (limits, ignored signals).
    Result run(const std::string& args, const std::string& shell = "") const {
        const std::string cmd = shell + " exec " TARVOLIN_BINARY_DIR "/tarvolin --save-dir " +
                                path("save") + " " + args + " 2>" + path("stderr") + " >/dev/null";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read("stderr")};
    }

    TempDir folder_{"program"};
    const std::filesystem::path& dir_ = folder_.path();
};

}  // namespace testkit
