// Line-by-line reading shared by the art readers: comments, blank lines, whitespace tokens and
// whole numbers, with every complaint pointing at the line it came from.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content/source_error.h"

namespace content {

class TextLines {
  public:
    TextLines(std::string_view text, std::string file);

    // The next line that is neither blank nor a `#` comment; false at the end.
    bool nextStatement();
    // The next line as it stands (grid rows may start with any character); false at the end.
    bool nextRaw();
    const std::string& line() const { return current_; }
    int lineNumber() const { return number_; }
    const std::string& file() const { return file_; }
    std::vector<std::string> tokens() const;

    [[noreturn]] void fail(const std::string& what) const {
        throw ParseError(file_, number_, what);
    }
    int toInt(const std::string& token) const;
    double toReal(const std::string& token) const;

  private:
    std::vector<std::string> lines_;
    std::string file_;
    std::string current_;
    int number_ = 0;
};

// The whole file as text; a missing or unreadable file is a ParseError at line 0.
std::string readFile(const std::filesystem::path& path);

}  // namespace content
