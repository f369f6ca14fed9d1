// The music as the player hears it: decoding the compressed menu music from game.ios while it
// plays, one device buffer at a time, and the first buffer of a voice (the decoder opened and
// the stream's lead skipped).
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/audio/mixer.h"
#include "runner/datafile/datafile.h"

namespace {

constexpr int kMenuMusic = 35;
constexpr int kDeviceBuffer = 512;

runner::Mixer withMenuMusic() {
    runner::GameData data = runner::loadDataFile(TARVOLIN_BINARY_DIR "/game.ios");
    runner::SoundAsset& s = data.sounds.at(kMenuMusic);
    runner::Mixer m;
    m.setCompressedSound(kMenuMusic, s.vorbis, s.channels, s.lead, s.frames);
    return m;
}

void BM_MusicDeviceBuffer(benchmark::State& state) {
    runner::Mixer m = withMenuMusic();
    m.play(kMenuMusic, 1, true);
    m.commit();
    std::vector<std::int16_t> out(2 * kDeviceBuffer);
    for (auto _ : state) {
        m.mix(out.data(), kDeviceBuffer);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kDeviceBuffer);
}
BENCHMARK(BM_MusicDeviceBuffer)->Unit(benchmark::kMicrosecond);

void BM_MusicFirstBuffer(benchmark::State& state) {
    runner::Mixer m = withMenuMusic();
    std::vector<std::int16_t> out(2 * kDeviceBuffer);
    for (auto _ : state) {
        const int voice = m.play(kMenuMusic, 1, true);
        m.commit();
        m.mix(out.data(), kDeviceBuffer);
        m.stop(voice);
        m.mix(nullptr, runner::kStopFadeFrames);
    }
}
BENCHMARK(BM_MusicFirstBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
