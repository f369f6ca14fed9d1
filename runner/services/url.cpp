#include "runner/services/url.h"

#include <SDL.h>

#include <cstdio>

#include "runner/services/args.h"

namespace runner {

void UrlOpener::url_open(const RValue& url) {
    const std::string address(textArg(url, "url_open", 1));
    if (headless_) {
        recorded_.push_back(address);
        return;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        std::fprintf(stderr, "tarvolin: could not open %s: %s\n", address.c_str(),
                     SDL_GetError());
    }
}

}  // namespace runner
