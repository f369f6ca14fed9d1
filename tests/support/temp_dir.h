// A fresh folder of the test's own (removed with everything in it when the object goes, also
// when an assertion ends the test early), and the two file helpers the tests that use one need.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runner/files/temp_dir.h"

namespace testkit {

using runner::TempDir;

// Writes `text` as the whole file, making its folders first.
inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The whole file, or "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace testkit
