// The packer's core: reads every source under data/ and builds the contents of game.ios.
#pragma once

#include <string>
#include <vector>

#include "runner/datafile/gamedata.h"

namespace content {

struct PackReport {
    int rooms = 0;
    int placeholderLevels = 0;  // level rooms whose puzzle is not designed yet
    std::vector<std::string> placeholderNames;
};

struct PackOptions {
    bool renderSounds = true;  // off: no sounds (tests of the tables save the render time)
};

// Throws SourceError (file:line: message) or std::runtime_error on a problem in the sources.
runner::GameData packGame(const std::string& dataDir, PackReport* report = nullptr,
                          const PackOptions& options = {});

}  // namespace content
