/*
 * Turns the runner's command line into Options and checks, before a run, the places those options
 * write to. parseOptions walks the arguments once. Options that need a value take the next
 * argument as it. Numbers go through parseCount, so any stray character fails. The environment is
 * read for the os type only after the loop, when no option set it. checkOutputPaths works on the
 * parsed Options: it tests the save folder, then each screenshot, then the state dump, and stops
 * at the first problem. usageText is the help that the unknown-argument error points to.
 */
#include "runner/cli.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace runner {

namespace {

// Accepts only a run of decimal digits that fills the whole string. An empty string, a sign,
// "12abc" (end stops short) and a value above 2^64-1 (out of range) all return false.
bool parseCount(const std::string& text, std::uint64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The count is range-checked on the 64-bit value, not on the cast int. For example "2" returns
// false, and "6" returns true with out set to 6.
bool validOsType(const std::string& text, int& out) {
    std::uint64_t v = 0;
    if (!parseCount(text, v)) return false;
    out = static_cast<int>(v);
    return v == 0 || v == 1 || v == 3 || v == 4 || v == 6;
}

namespace fs = std::filesystem;

// Why `path` cannot be written to as `what`, or "" when it can: its folder must be there and
// writable, and the path no folder.
std::string unwritable(const std::string& path, const char* what) {
    // The error_code overloads report failures as false instead of throwing, so a folder that
    // cannot be inspected counts as missing.
    std::error_code ec;
    const fs::path file(path);
    // A bare name such as "shot.png" has no parent path, so the current folder is the one checked.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string why;
    if (!fs::is_directory(folder, ec)) {
        why = "there is no folder " + folder.string();
    } else if (fs::is_directory(file, ec)) {
        why = "it is a folder";
    } else if (::access(fs::exists(file, ec) ? path.c_str() : folder.c_str(), W_OK) != 0) {
        why = "permission denied";
    }
    // For example, ("out/a.png", "screenshot") with no out folder gives "cannot write the
    // screenshot out/a.png: there is no folder out".
    return why.empty() ? "" : std::string("cannot write the ") + what + " " + path + ": " + why;
}

// Matches the 1 to 16384 range stated in the usage text.
constexpr int kMaxDisplaySide = 16384;

// "WxH" with both sides whole numbers from 1 to kMaxDisplaySide.
bool parseDisplaySize(const std::string& text, std::pair<int, int>& out) {
    // Splits at the first 'x': "640x480" gives 640 and 480. "640x480x2" fails because "480x2" is
    // not a count, and "x480" fails on its empty width.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w = 0, h = 0;
    if (!parseCount(text.substr(0, x), w) || !parseCount(text.substr(x + 1), h)) return false;
    // Both sides are checked while still 64-bit, so the cast to int below cannot overflow.
    if (w < 1 || h < 1 || w > kMaxDisplaySide || h > kMaxDisplaySide) return false;
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

}  // namespace

const char* usageText() {
    return "usage: tarvolin [--data FILE] [--save-dir DIR] [--os-type N] [--headless]\n"
           "                [--frames N] [--input FILE] [--screenshot FRAME:FILE ...]\n"
           "                [--dump-state FILE] [--room NAME] [--display WxH]\n"
           "\n"
           "  --data FILE           the data file (default: game.ios beside the program)\n"
           "  --save-dir DIR        where the save file and records are kept\n"
           "  --os-type N           platform profile: 0 Windows, 1 macOS (default), 3 iOS,\n"
           "                        4 Android, 6 Linux (also TARVOLIN_OS_TYPE)\n"
           "  --headless            no window, no audio device; runs as fast as it can\n"
           "  --frames N            stop after N frames\n"
           "  --input FILE          replay an input script (see docs/formats/input-script.md)\n"
           "  --screenshot F:FILE   write the picture of frame F (counting from 1) as PNG\n"
           "  --dump-state FILE     write the state after the last frame as JSON\n"
           "  --room NAME           go to the named room once the game has started\n"
           "  --display WxH         pretend a display of W x H pixels (1 to 16384 each)\n";
}

// A later repeat of an option overrides an earlier one, except --screenshot, which adds to the
// list. Fields are set as they parse, so on failure `o` may be partly filled.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances i past the value it takes, so the loop does not read the value again as an
        // option. An empty next argument counts as missing. A next argument that looks like an
        // option, as in "--data --headless", is still taken as the value.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data") {
            if (!value(o.dataPath)) return false;
        } else if (a == "--save-dir") {
            if (!value(o.saveDir)) return false;
        } else if (a == "--input") {
            if (!value(o.inputPath)) return false;
        } else if (a == "--dump-state") {
            if (!value(o.dumpStatePath)) return false;
        } else if (a == "--room") {
            if (!value(o.startRoom)) return false;
        } else if (a == "--os-type") {
            if (!value(v)) return false;
            int type = 0;
            if (!validOsType(v, type)) {
                error = "--os-type must be 0, 1, 3, 4 or 6, not '" + v + "'";
                return false;
            }
            o.osType = type;
        } else if (a == "--display") {
            if (!value(v)) return false;
            std::pair<int, int> size;
            if (!parseDisplaySize(v, size)) {
                error = "--display takes WxH, two whole numbers from 1 to 16384, not '" + v + "'";
                return false;
            }
            o.displaySize = size;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            std::uint64_t n = 0;
            if (!parseCount(v, n)) {
                error = "--frames needs a whole number, not '" + v + "'";
                return false;
            }
            o.frames = n;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            // Splits at the first colon, so the file may contain colons: "10:a:b.png" gives frame
            // 10 and file "a:b.png". Frame 0 and an empty file part ("10:") are rejected.
            const std::size_t colon = v.find(':');
            Screenshot shot;
            if (colon == std::string::npos || !parseCount(v.substr(0, colon), shot.frame) ||
                shot.frame == 0 || colon + 1 >= v.size()) {
                error = "--screenshot takes FRAME:FILE with a frame from 1, not '" + v + "'";
                return false;
            }
            shot.path = v.substr(colon + 1);
            o.screenshots.push_back(shot);
        } else {
            error = "unknown argument '" + a + "' (try --help)";
            return false;
        }
    }
    // The variable counts only when no --os-type was given, and an empty value is ignored. An
    // invalid value still fails the parse.
    if (!o.osType) {
        if (const char* env = std::getenv("TARVOLIN_OS_TYPE"); env && *env) {
            int type = 0;
            if (!validOsType(env, type)) {
                error = std::string("TARVOLIN_OS_TYPE must be 0, 1, 3, 4 or 6, not '") + env + "'";
                return false;
            }
            o.osType = type;
        }
    }
    return true;
}

bool checkOutputPaths(const Options& o, std::string& error) {
    std::error_code ec;
    // A save folder that does not exist yet passes; only an existing non-folder is refused.
    if (!o.saveDir.empty() && fs::exists(o.saveDir, ec) && !fs::is_directory(o.saveDir, ec)) {
        error = "cannot keep saves in " + o.saveDir + ": it is not a folder";
        return false;
    }
    // Stops at the first screenshot that cannot be written, so the error names that file.
    for (const Screenshot& shot : o.screenshots) {
        error = unwritable(shot.path, "screenshot");
        if (!error.empty()) return false;
    }
    // The state dump is checked only when one was asked for.
    if (!o.dumpStatePath.empty()) error = unwritable(o.dumpStatePath, "state dump");
    return error.empty();
}

}  // namespace runner
