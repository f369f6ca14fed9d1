// Renders every sound and music source to WAV files for listening and measuring, and prints
// each sound's number, name, length and levels: peak, RMS, perceived loudness over the whole
// sound and over its loudest 400 ms (LUFS).
//
//   render_audio [--data DIR] OUT_DIR
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/synth/pcm.h"
#include "tools/synth/sound_library.h"
#include "tools/synth/source.h"

namespace {

int usage() {
    std::fputs("usage: render_audio [--data DIR] OUT_DIR\n", stderr);
    return 2;
}

}  // namespace

// --data takes the next argument. The first argument without a leading dash is the output folder;
// a second one, or any other dash argument, prints usage.
int main(int argc, char** argv) {
    std::filesystem::path dataDir = "data";
    std::filesystem::path outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
            outDir = arg;
        } else {
            return usage();
        }
    }
    if (outDir.empty()) return usage();

    // The timing covers rendering only, not writing or measuring.
    const auto start = std::chrono::steady_clock::now();
    std::vector<content::RenderedSound> sounds;
    try {
        sounds = content::renderAllSounds(dataDir);
    } catch (const content::SourceError& e) {
        std::fprintf(stderr, "render_audio: %s\n", e.what());
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The error_code keeps this call from throwing; its result is not checked here.
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    std::size_t bytes = 0;
    // The column widths match the per-sound row printed below.
    std::printf("%5s  %-18s %3s %9s %10s %9s %7s %8s\n", "index", "name", "ch", "seconds",
                "peak dBFS", "RMS dBFS", "LUFS", "loudest");
    for (const content::RenderedSound& s : sounds) {
        const std::string path = (outDir / (s.name + ".wav")).string();
        // The first WAV that cannot be written stops the run with exit code 2, leaving any files
        // already written in place.
        if (!content::writeWav(path, s.pcm)) {
            std::fprintf(stderr, "render_audio: cannot write %s\n", path.c_str());
            return 2;
        }
        const content::Loudness loud = content::measure(s.pcm);
        std::printf("%5d  %-18s %3d %9.3f %10.2f %9.2f %7.2f %8.2f\n", s.index, s.name.c_str(),
                    s.pcm.channels, s.pcm.seconds(), loud.peakDb, loud.rmsDb, loud.loudness,
                    loud.loudest);
        // This counts 16-bit samples over all channels. The total is printed in MiB (1048576
        // bytes).
        bytes += s.pcm.samples.size() * sizeof(std::int16_t);
    }
    std::printf("%zu sounds, %.2f MB of PCM, rendered in %.2f s\n", sounds.size(),
                bytes / 1048576.0, seconds);
    return 0;
}
