// Start-up and memory of the real game: the phases from the data file to the first frame (read,
// checksum, unpack, the session's set-up, the first room), the size of game.ios and of each of
// its chunks, and the peak resident memory of a headless run of the densest level as a whole
// process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "binding/open_game.h"
#include "runner/datafile/datafile.h"
#include "runner/files/temp_dir.h"

namespace {

const std::string kDataFile = TARVOLIN_BINARY_DIR "/game.ios";

std::vector<std::uint8_t> readWhole() {
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(kDataFile));
    std::FILE* f = std::fopen(kDataFile.c_str(), "rb");
    if (f) {
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    return bytes;
}

void BM_StartRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(readWhole());
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(kDataFile)) / 1e6;
}
BENCHMARK(BM_StartRead)->Unit(benchmark::kMillisecond);

// The size of game.ios in MB (millions of bytes), and of each chunk in kB, from its table of
// contents (docs/formats/data-file.md).
void BM_DataFileSize(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) bytes = readWhole();
    auto number = [&](std::size_t at, int size) {
        std::uint64_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
        return v;
    };
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    constexpr std::size_t kHeader = 32, kEntry = 24;
    const std::uint64_t chunks = bytes.size() >= kHeader ? number(12, 4) : 0;
    for (std::uint64_t c = 0; c < chunks && kHeader + kEntry * (c + 1) <= bytes.size(); ++c) {
        const std::size_t entry = kHeader + kEntry * c;
        const std::string tag(reinterpret_cast<const char*>(&bytes[entry]), 4);
        state.counters[tag + "_kB"] = static_cast<double>(number(entry + 12, 8)) / 1e3;
    }
}
BENCHMARK(BM_DataFileSize)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartChecksum(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = readWhole();
    for (auto _ : state) benchmark::DoNotOptimize(crc32_z(0, bytes.data(), bytes.size()));
}
BENCHMARK(BM_StartChecksum)->Unit(benchmark::kMillisecond);

// Checksums included: the reader checks every chunk as it unpacks.
void BM_StartUnpack(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = readWhole();
    for (auto _ : state) benchmark::DoNotOptimize(runner::readDataFile(bytes.data(), bytes.size()));
}
BENCHMARK(BM_StartUnpack)->Unit(benchmark::kMillisecond);

// The session's configuration: the data file, and `folder` (the benchmark's own) for the save.
runner::SessionConfig benchConfig(const runner::TempDir& folder) {
    runner::SessionConfig config;
    config.dataPath = kDataFile;
    config.saveDir = folder.path().string();
    return config;
}

// The game's code handed over, the data file mapped and unpacked, the drawing, the sounds and
// the host made.
void BM_StartSession(benchmark::State& state) {
    const runner::TempDir folder("bench_start");
    const runner::SessionConfig config = benchConfig(folder);
    for (auto _ : state) game::openGame(config);
}
BENCHMARK(BM_StartSession)->Unit(benchmark::kMillisecond);

// All of it: the session, the game's start (its first room built) and the first frame drawn.
void BM_StartToFirstFrame(benchmark::State& state) {
    const runner::TempDir folder("bench_start");
    const runner::SessionConfig config = benchConfig(folder);
    for (auto _ : state) {
        const std::unique_ptr<runner::GameSession> session = game::openGame(config);
        session->runtime().start();
        session->runtime().frame();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

// The program itself, headless on the densest level for 600 frames with a screenshot: peak
// resident memory of the whole process, as the system counts it.
void BM_HeadlessLevelRunMemory(benchmark::State& state) {
    const std::string program = TARVOLIN_BINARY_DIR "/tarvolin";
    const runner::TempDir folder("bench_level");
    const std::string shot = (folder / "level.png").string();
    const runner::SessionConfig config = benchConfig(folder);
    long peakKb = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            execl(program.c_str(), program.c_str(), "--headless", "--save-dir",
                  config.saveDir.c_str(), "--room", "two_ways_down", "--frames", "600",
                  "--screenshot", ("600:" + shot).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run failed");
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_HeadlessLevelRunMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
