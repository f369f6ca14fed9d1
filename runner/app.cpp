#include "runner/app.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "runner/cli.h"
#include "runner/fatal.h"
#include "runner/files/atomic_write.h"
#include "runner/game_session.h"
#include "runner/gfx/graphics.h"
#include "runner/input_script.h"
#include "runner/platform/sdl_input.h"
#include "runner/frame_loop.h"
#include "runner/state_dump.h"

namespace runner {

namespace {

std::string defaultDataPath() {
    std::string dir;
    if (char* base = SDL_GetBasePath()) {
        dir = base;
        SDL_free(base);
    }
    return dir + "game.ios";
}

void report(const std::string& message) {
    std::fprintf(stderr, "tarvolin: %s\n", message.c_str());
}

// A file is written whole or not at all (the write says why on stderr); a device or a pipe
// (/dev/stdout) takes the text as it comes.
bool writeDump(const std::string& path, const std::string& text) {
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type != std::filesystem::file_type::character && type != std::filesystem::file_type::fifo) {
        return writeFileAtomically(path, text) != WriteResult::Failed;
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) report("cannot write " + path);
    return static_cast<bool>(out);
}

}  // namespace

int runProgram(const std::vector<std::string>& args, const OpenSession& open) {
    Options options;
    std::string error;
    if (!parseOptions(args, options, error)) {
        report(error);
        return kUsageExitCode;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    // Every file named is checked before the window opens.
    InputScript script;
    if (!checkOutputPaths(options, error) ||
        (!options.inputPath.empty() && !script.load(options.inputPath, error))) {
        report(error);
        return kUsageExitCode;
    }

    std::unique_ptr<GameSession> session;
    try {
        SessionConfig config;
        config.dataPath = options.dataPath.empty() ? defaultDataPath() : options.dataPath;
        config.saveDir = options.saveDir;
        config.osType = options.osType.value_or(os_macosx);
        config.headless = options.headless;
        config.displaySize = options.displaySize;
        session = open(config);
    } catch (const std::exception& e) {  // the hand-over, the data file, the definition, the window
        report(e.what());
        return kUsageExitCode;
    }
    Runtime* rt = &session->runtime();
    Graphics* gfx = &session->gfx();

    int startRoom = -1;
    if (!options.startRoom.empty()) {
        startRoom = rt->roomByName(options.startRoom);
        if (startRoom < 0) {
            report("there is no room named " + options.startRoom);
            return kUsageExitCode;
        }
    }

    int exitCode = 0;
    try {
        // Input devices open before the game starts, so that its first frames see a pad that
        // is already plugged in. Headless runs read no device.
        std::unique_ptr<SdlInput> input;
        if (!options.headless) input = std::make_unique<SdlInput>(*gfx, *rt);
        rt->start();
        if (startRoom >= 0) session->enterRoom(startRoom);
        if (options.headless) {
            // Pixels only for the frames that are photographed.
            auto wantPixels = [&](std::uint64_t frame) {
                for (const Screenshot& s : options.screenshots) {
                    if (s.frame == frame) return true;
                }
                return false;
            };
            gfx->setRasterise(wantPixels(1));
            // Without --frames, until the game ends.
            const std::uint64_t frames = options.frames.value_or(UINT64_MAX);
            runFrames(*rt, frames, &script, [&](std::uint64_t done) {
                for (const Screenshot& s : options.screenshots) {
                    if (s.frame != done) continue;
                    if (!gfx->saveScreenshot(s.path, error)) {
                        report("screenshot of frame " + std::to_string(done) + ": " + error);
                        exitCode = kUsageExitCode;
                    }
                }
                gfx->setRasterise(wantPixels(done + 1));
            });
        } else {
            const std::uint64_t ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
            std::uint64_t next = SDL_GetPerformanceCounter();
            std::uint64_t done = 0;
            while (!rt->ended() && !input->quitRequested() &&
                   (!options.frames || done < *options.frames)) {
                input->poll();
                script.apply(done, rt->input());
                rt->frame();
                ++done;
                for (const Screenshot& s : options.screenshots) {
                    if (s.frame == done && !gfx->saveScreenshot(s.path, error)) {
                        report("screenshot of frame " + std::to_string(done) + ": " + error);
                        exitCode = kUsageExitCode;
                    }
                }
                // A steady 60 frames a second; after a long stall, start counting afresh.
                next += ticksPerFrame;
                const std::uint64_t now = SDL_GetPerformanceCounter();
                if (now < next) {
                    SDL_Delay(
                        static_cast<Uint32>((next - now) * 1000 / SDL_GetPerformanceFrequency()));
                } else if (now - next > ticksPerFrame * 10) {
                    next = now;
                }
            }
        }
        if (rt->ended()) exitCode = std::max(exitCode, rt->exitCode());
    } catch (const FatalError& e) {
        std::fputs(e.what(), stderr);
        return kFatalExitCode;
    }

    if (!options.dumpStatePath.empty() && !writeDump(options.dumpStatePath, dumpState(*rt))) {
        return kUsageExitCode;
    }
    return exitCode;
}

}  // namespace runner
