#include "runner/app.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "runner/cli.h"
#include "runner/fatal.h"
#include "runner/files/atomic_write.h"
#include "runner/frame_loop.h"
#include "runner/game_session.h"
#include "runner/gfx/graphics.h"
#include "runner/input_script.h"
#include "runner/platform/sdl_input.h"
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

// The screenshots asked for frame `done`, taken after it; one that cannot be written is reported
// and makes the exit code 2.
void takeScreenshots(Graphics& gfx, const std::vector<Screenshot>& screenshots, std::uint64_t done,
                     int& exitCode) {
    for (const Screenshot& s : screenshots) {
        std::string error;
        if (s.frame == done && !gfx.saveScreenshot(s.path, error)) {
            report("screenshot of frame " + std::to_string(done) + ": " + error);
            exitCode = kUsageExitCode;
        }
    }
}

// Headless: as fast as the frames go, for --frames or until the game ends, with pixels only for
// the frames that are photographed. Returns the exit code the screenshots leave.
int runHeadless(Runtime& rt, Graphics& gfx, const Options& options, InputScript& script) {
    auto wantPixels = [&](std::uint64_t frame) {
        for (const Screenshot& s : options.screenshots) {
            if (s.frame == frame) return true;
        }
        return false;
    };
    int exitCode = 0;
    gfx.setRasterise(wantPixels(1));
    runFrames(rt, options.frames.value_or(UINT64_MAX), &script, [&](std::uint64_t done) {
        takeScreenshots(gfx, options.screenshots, done, exitCode);
        gfx.setRasterise(wantPixels(done + 1));
    });
    return exitCode;
}

// In a window: a steady 60 frames a second until the window closes, the game ends or --frames
// have run. Returns the exit code the screenshots leave.
int runWindowed(Runtime& rt, Graphics& gfx, SdlInput& input, const Options& options,
                InputScript& script) {
    int exitCode = 0;
    const std::uint64_t ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
    std::uint64_t next = SDL_GetPerformanceCounter();
    std::uint64_t done = 0;
    while (!rt.ended() && !input.quitRequested() && (!options.frames || done < *options.frames)) {
        input.poll();
        script.apply(done, rt.input());
        rt.frame();
        ++done;
        takeScreenshots(gfx, options.screenshots, done, exitCode);
        // After a long stall, start counting afresh.
        next += ticksPerFrame;
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now < next) {
            SDL_Delay(static_cast<Uint32>((next - now) * 1000 / SDL_GetPerformanceFrequency()));
        } else if (now - next > ticksPerFrame * 10) {
            next = now;
        }
    }
    return exitCode;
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
    Runtime& rt = session->runtime();
    Graphics& gfx = session->gfx();

    int startRoom = -1;
    if (!options.startRoom.empty()) {
        startRoom = rt.roomByName(options.startRoom);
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
        if (!options.headless) input = std::make_unique<SdlInput>(gfx, rt);
        rt.start();
        if (startRoom >= 0) session->enterRoom(startRoom);
        exitCode = options.headless ? runHeadless(rt, gfx, options, script)
                                    : runWindowed(rt, gfx, *input, options, script);
        if (rt.ended()) exitCode = std::max(exitCode, rt.exitCode());
    } catch (const FatalError& e) {
        std::fputs(e.what(), stderr);
        return kFatalExitCode;
    }

    if (!options.dumpStatePath.empty() && !writeDump(options.dumpStatePath, dumpState(rt))) {
        return kUsageExitCode;
    }
    return exitCode;
}

}  // namespace runner
