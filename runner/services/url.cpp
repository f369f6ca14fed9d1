/*
 * Opens addresses for the game's url_open. problem() runs the checks first: a file address must
 * name an existing regular file after percent-decoding, and, where kOpener is set, that program
 * must be an executable in a folder of the search path. A headless opener records every address,
 * and the failing ones as refused, but never calls SDL. Otherwise SDL_OpenURL is tried, and its
 * error becomes the reason. Any failure prints one stderr line and returns false.
 */
#include "runner/services/url.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "runner/services/args.h"

namespace runner {

namespace {

// SDL hands an address to this program on desktops other than Windows and macOS, and reports
// success even when the program is missing: the game looks for it first.
#if !defined(_WIN32) && !defined(__APPLE__)
constexpr const char* kOpener = "xdg-open";
#else
constexpr const char* kOpener = nullptr;
#endif

std::string environmentPath() {
    const char* path = std::getenv("PATH");
    // An unset PATH gives an empty search path, on which onPath finds nothing.
    return path ? path : "";
}

bool isProgram(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

bool onPath(std::string_view program, std::string_view searchPath) {
    while (!searchPath.empty()) {
        // find gives npos when no ':' is left, and min turns that into the end of the text, so the
        // last folder is taken whole.
        const std::size_t end = std::min(searchPath.find(':'), searchPath.size());
        const std::string_view folder = searchPath.substr(0, end);
        // Empty entries, as from "::" or a leading ':', are skipped.
        if (!folder.empty() && isProgram(std::filesystem::path(folder) / program)) return true;
        // Worked: "/bin:/usr/bin" drops "/bin:" and leaves "/usr/bin". On the last folder, end
        // equals the size, and the whole rest is removed, which ends the loop.
        searchPath.remove_prefix(std::min(end + 1, searchPath.size()));
    }
    return false;
}

}  // namespace

UrlOpener::UrlOpener(bool headless) : UrlOpener(headless, environmentPath()) {}

UrlOpener::UrlOpener(bool headless, std::string searchPath)
    : headless_(headless), searchPath_(std::move(searchPath)) {}

std::string UrlOpener::filePath(const std::string& address) {
    constexpr std::string_view kScheme = "file://";
    if (!address.starts_with(kScheme)) return "";
    std::string path;
    for (std::size_t i = kScheme.size(); i < address.size(); ++i) {
        if (address[i] != '%') {
            path += address[i];
            continue;
        }
        // Two hex digits (from_chars takes no sign or prefix for an unsigned number).
        unsigned byte = 0;
        const char* digits = address.data() + i + 1;
        // i + 2 >= size rules out a '%' with fewer than two characters after it. ptr must stop
        // exactly two past, so "%4z" or "%zz" gives "".
        if (i + 2 >= address.size() ||
            std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2) {
            return "";
        }
        path += static_cast<char>(byte);
        i += 2;
    }
    // Any decoded null byte makes the result "", since such a path cannot be passed on as a C
    // string.
    return path.find('\0') == std::string::npos ? path : "";
}

std::string UrlOpener::problem(const std::string& address) const {
    // Only addresses starting with "file:" are checked on disk. One without "//" decodes to "" and
    // counts as no such file.
    if (address.starts_with("file:")) {
        const std::string path = filePath(address);
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error)) return "no such file";
    }
    if (kOpener && !onPath(kOpener, searchPath_)) {
        return std::string("no program to open it with (") + kOpener + " is not installed)";
    }
    return "";
}

bool UrlOpener::url_open(const RValue& url) {
    const std::string address(textArg(url, "url_open", 1));
    std::string why = problem(address);
    if (headless_) recorded_.push_back(address);
    // SDL is reached only when the checks passed and the run is not headless. A nonzero return
    // from SDL_OpenURL is a failure, and SDL's error text becomes the reason.
    if (why.empty() && !headless_ && SDL_OpenURL(address.c_str()) != 0) why = SDL_GetError();
    if (why.empty()) return true;
    if (headless_) refused_.push_back(address);
    std::fprintf(stderr, "tarvolin: could not open %s: %s\n", address.c_str(), why.c_str());
    return false;
}

}  // namespace runner
