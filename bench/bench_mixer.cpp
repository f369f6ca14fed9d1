// Mixing: the work of SDL's audio callback, and of the virtual clock once per headless frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/audio/audio.h"
#include "runner/audio/mixer.h"

namespace {

// Sixteen voices, half mono effects and half stereo music, some looping, some ramping.
runner::Mixer sixteenVoices() {
    runner::Mixer m;
    std::vector<std::int16_t> mono(runner::kAudioRate), stereo(2 * runner::kAudioRate);
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<std::int16_t>(i * 37);
    for (std::size_t i = 0; i < stereo.size(); ++i) stereo[i] = static_cast<std::int16_t>(i * 53);
    m.setSound(1, mono, 1);
    m.setSound(2, stereo, 2);
    for (int i = 0; i < 16; ++i) {
        const int v = m.play(i % 2 ? 1 : 2, 1, true);
        if (i % 4 == 0) m.setGain(v, 0.2, 1000);
    }
    m.setGain(2, 0.5, 0);
    m.commit();
    return m;
}

void BM_MixSixteenVoicesToDevice(benchmark::State& state) {
    runner::Mixer m = sixteenVoices();
    std::vector<std::int16_t> out(2 * 512);
    for (auto _ : state) {
        m.mix(out.data(), 512);  // one device buffer
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixSixteenVoicesToDevice);

void BM_VirtualClockFrameSixteenVoices(benchmark::State& state) {
    runner::Mixer m = sixteenVoices();
    for (auto _ : state) m.mix(nullptr, runner::kFrameSamples);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VirtualClockFrameSixteenVoices);

}  // namespace
