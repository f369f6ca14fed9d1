#include "runner/gfx/display.h"

#include <SDL.h>

#include <cstdlib>

namespace runner {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool chooseDisplayDrivers() {
    if (!environment("SDL_VIDEODRIVER").empty()) return true;
#if defined(__linux__)
    // An X server, a Wayland compositor, or the graphics console. Wayland is tried only where
    // a compositor is named: its library complains on stderr when it finds no session at all.
    const char* drivers =
        environment("WAYLAND_DISPLAY").empty() ? "x11,KMSDRM" : "x11,wayland,KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
#endif
    return false;
}

std::string noDisplayMessage() {
    const std::string x = environment("DISPLAY"), wayland = environment("WAYLAND_DISPLAY");
    std::string what;
    if (x.empty() && wayland.empty()) {
        what = "DISPLAY and WAYLAND_DISPLAY are not set";
    } else {
        if (!x.empty()) what = "DISPLAY=" + x;
        if (!wayland.empty())
            what += (what.empty() ? "" : " and ") + ("WAYLAND_DISPLAY=" + wayland);
        what += " cannot be opened";
    }
    return "no display to open the window on (" + what + "); --headless runs without one";
}

}  // namespace runner
