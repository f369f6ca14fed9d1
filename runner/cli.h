// The runner's command line (a test and debug harness as much as the way to start the game).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace runner {

struct Screenshot {
    std::uint64_t frame = 0;
    std::string path;
};

struct Options {
    std::string dataPath;  // empty: game.ios beside the executable
    std::string saveDir;   // empty: the platform's save folder
    std::optional<int> osType;
    bool headless = false;
    std::optional<std::uint64_t> frames;  // run this many frames, then stop
    std::string inputPath;
    std::vector<Screenshot> screenshots;
    std::string dumpStatePath;
    std::string startRoom;
    std::optional<std::pair<int, int>> displaySize;  // a pretended display, width x height
    bool help = false;
};

inline constexpr int kUsageExitCode = 2;

// Parses the arguments (without the program name). On failure returns false with one line
// in `error`. `TARVOLIN_OS_TYPE` in the environment gives the os type when no option does.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// Checks the places the options write to before anything runs: the screenshots' and the state
// dump's folders must be there and writable, and the save folder a folder (it is made when
// missing). On failure returns false with one line in `error` naming the file. (The files read,
// the data file and the input script, are read at the start.)
bool checkOutputPaths(const Options& options, std::string& error);

const char* usageText();

}  // namespace runner
