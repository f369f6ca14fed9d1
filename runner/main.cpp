// The tarvolin executable.
#include <cstdio>
#include <cstring>

#include "runner/fatal.h"

int main(int argc, char** argv) {
    // The first help flag prints usage and exits 0; the first other argument exits 2 without
    // checking the rest.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts("usage: tarvolin [--help]");
            return 0;
        }
        std::fprintf(stderr, "tarvolin: unknown argument '%s' (try --help)\n", argv[i]);
        return 2;
    }
    try {
        std::fputs("tarvolin: the game's rooms are not built yet; nothing to play.\n", stderr);
        return 0;
    } catch (const runner::FatalError& e) {
        std::fputs(e.what(), stderr);
        return runner::kFatalExitCode;
    }
}
