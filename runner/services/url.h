// `url_open`: the system browser through SDL, or, in a headless run, only a record of the
// address (tests read it; nothing leaves the machine). Either way the caller learns whether the
// address could be opened, so that the game can say so when it cannot.
#pragma once

#include <string>
#include <vector>

#include "runner/value.h"

namespace runner {

class UrlOpener {
  public:
    // The program that hands addresses to the desktop is looked for in the folders of PATH.
    explicit UrlOpener(bool headless);
    // The same, with the folders given (':'-separated, as PATH has them).
    UrlOpener(bool headless, std::string searchPath);

    // Opens the address, or says on stderr why it cannot and returns false: a file address
    // whose file is not there, no program on this desktop to open addresses with, or the
    // opener failing to start. A headless run asks the same questions but starts nothing.
    bool url_open(const RValue& url);

    // Addresses asked for in a headless run, in order, and those of them that could not be
    // opened.
    const std::vector<std::string>& recorded() const { return recorded_; }
    const std::vector<std::string>& refused() const { return refused_; }

    void setSearchPath(std::string searchPath) { searchPath_ = std::move(searchPath); }

    // The file a file address names ("file://" and the percent-encoded path), or "" for any
    // other address or a broken encoding.
    static std::string filePath(const std::string& address);

  private:
    // Why the address cannot be opened, or "".
    std::string problem(const std::string& address) const;

    bool headless_;
    std::string searchPath_;
    std::vector<std::string> recorded_;
    std::vector<std::string> refused_;
};

}  // namespace runner
