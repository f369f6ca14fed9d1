// `url_open`: the system browser through SDL, or, in a headless run, only a record of the
// address (tests read it; nothing leaves the machine).
#pragma once

#include <string>
#include <vector>

#include "runner/value.h"

namespace runner {

class UrlOpener {
public:
    explicit UrlOpener(bool headless) : headless_(headless) {}

    // A browser that cannot be started is reported on stderr; the game goes on.
    void url_open(const RValue& url);

    // Addresses opened in a headless run, in order.
    const std::vector<std::string>& recorded() const { return recorded_; }

private:
    bool headless_;
    std::vector<std::string> recorded_;
};

}  // namespace runner
