// A fresh folder of its own under the system's temporary folder, removed with everything in it
// when the object goes (also when an exception leaves the scope that holds it). The tests, the
// benchmarks and the tools that play the game headless keep their save folders in one, so that
// no run leaves anything behind or finds what another left.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace runner {

class TempDir {
  public:
    // `prefix` names the folder (tarvolin_<prefix>_XXXXXX), for a look after a crash; it is made
    // in `parent`, the system's temporary folder unless named. Throws std::runtime_error when
    // the folder cannot be made.
    explicit TempDir(const std::string& prefix = "test",
                     const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
        std::string pattern = (parent / ("tarvolin_" + prefix + "_XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace runner
