// Reading the plain-text sound and music sources: lines of words, comments after '#', and one
// error type that names the file and line of the fault.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content/source_error.h"

namespace content {

struct SourceLine {
    int number = 0;  // 1-based
    std::vector<std::string> words;
};

// The non-empty lines of `text`, split at white space, with comments (from a '#' at the start
// of a word to the end of the line) removed.
std::vector<SourceLine> splitSource(std::string_view text);

// Reads a whole file; a file that cannot be read is a SourceError on line 0.
std::string readSourceFile(const std::string& path);

// Reports faults in one source file.
class SourceContext {
  public:
    explicit SourceContext(std::string file) : file_(std::move(file)) {}
    [[noreturn]] void fail(const SourceLine& line, const std::string& message) const;
    [[noreturn]] void fail(int line, const std::string& message) const;
    // The word at `i` as a number; a missing or malformed word is an error.
    double number(const SourceLine& line, std::size_t i) const;
    // Like number(), also requiring lo <= value <= hi.
    double number(const SourceLine& line, std::size_t i, double lo, double hi) const;
    // Requires between `min` and `max` words after the keyword.
    void expectArgs(const SourceLine& line, std::size_t min, std::size_t max) const;
    const std::string& file() const { return file_; }

  private:
    std::string file_;
};

// A note name such as "C4", "F#3" or "Bb5" (A4 = 440 Hz) as a frequency; false when `word` is
// no note name.
bool parseNoteName(std::string_view word, double& hz);

}  // namespace content
