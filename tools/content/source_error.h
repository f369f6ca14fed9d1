// The one error type of every source reader: "file:line: message".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace content {

class SourceError : public std::runtime_error {
  public:
    SourceError(std::string_view file, int line, const std::string& why)
        : std::runtime_error(std::string(file) + ":" + std::to_string(line) + ": " + why),
          file_(file),
          line_(line) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

// The art readers' name for it.
using ParseError = SourceError;

}  // namespace content
