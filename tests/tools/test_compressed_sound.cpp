// Long sounds travel as Ogg Vorbis and are decoded by the mixer while they play: the decoded
// sound keeps its length and its place in time, loops wrap without a click, and a broken stream
// is silence, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "runner/audio/mixer.h"
#include "tools/synth/vorbis_encode.h"

namespace {

using runner::Mixer;

// A stereo chord whose phase runs on across the sound's end, so that looping it is seamless:
// 441 Hz and 882 Hz left, 661.5 Hz right, for a whole number of their periods.
content::Pcm chord(std::size_t frames) {
    content::Pcm pcm;
    pcm.channels = 2;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        const double tau = 2 * std::numbers::pi;
        pcm.samples.push_back(static_cast<std::int16_t>(8000 * std::sin(tau * 441 * t) +
                                                        4000 * std::sin(tau * 882 * t)));
        pcm.samples.push_back(static_cast<std::int16_t>(9000 * std::sin(tau * 661.5 * t)));
    }
    return pcm;
}

void registerEncoded(Mixer& m, int index, const content::Pcm& pcm, bool wrapped) {
    content::EncodedSound e = content::encodeVorbis(pcm, wrapped);
    ASSERT_TRUE(m.setCompressedSound(index, runner::SharedBytes::copyOf(std::move(e.ogg)),
                                     pcm.channels, e.lead, e.frames));
}

std::vector<std::int16_t> mixFrames(Mixer& m, int frames) {
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    m.mix(out.data(), frames);
    return out;
}

// Signal to error in dB of `got` against `want`, sample by sample.
double snrDb(const std::vector<std::int16_t>& want, const std::vector<std::int16_t>& got) {
    double signal = 0, error = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        signal += double(want[i]) * want[i];
        error += (double(got[i]) - want[i]) * (double(got[i]) - want[i]);
    }
    return 10 * std::log10(signal / std::max(error, 1.0));
}

TEST(CompressedSound, DecodesInPlaceAndEndsOnItsLastFrame) {
    const content::Pcm pcm = chord(3 * 44100 + 123);
    Mixer m;
    registerEncoded(m, 5, pcm, false);
    EXPECT_DOUBLE_EQ(m.soundLength(5), pcm.frames() / 44100.0);
    const int voice = m.play(5, 1, false);
    m.commit();
    // Played on the virtual clock for a while, then heard: the decoder catches up in place.
    m.mix(nullptr, 30000);
    const int heard = static_cast<int>(pcm.frames()) - 30000;
    const std::vector<std::int16_t> out = mixFrames(m, heard - 1);
    const std::vector<std::int16_t> want(pcm.samples.begin() + 2 * 30000, pcm.samples.end() - 2);
    EXPECT_GT(snrDb(want, out), 25.0);
    EXPECT_TRUE(m.isPlaying(voice));
    mixFrames(m, 1);
    EXPECT_FALSE(m.isPlaying(voice));
}

// The same sound encodes to the same bytes every time, so the data file packs the same.
TEST(CompressedSound, EncodesToTheSameBytesEveryTime) {
    const content::Pcm pcm = chord(44100 / 4);
    EXPECT_EQ(content::encodeVorbis(pcm, true).ogg, content::encodeVorbis(pcm, true).ogg);
}

// Largest difference between `got` and `want` over frames [from, to).
int largestError(const std::vector<std::int16_t>& want, const std::vector<std::int16_t>& got,
                 std::size_t from, std::size_t to) {
    int error = 0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i)
        error = std::max(error, std::abs(got[i] - want[i]));
    return error;
}

// The runner loops the menu's music: across the wrap the decoded sound is as close to the
// sound as anywhere else, so the wrap adds no click.
TEST(CompressedSound, RunnerLoopWrapsWithoutAClick) {
    const content::Pcm pcm = chord(2 * 44100);
    const std::size_t frames = pcm.frames();
    std::vector<std::int16_t> twice = pcm.samples;
    twice.insert(twice.end(), pcm.samples.begin(), pcm.samples.end());
    for (bool wrapped : {true, false}) {
        Mixer m;
        registerEncoded(m, 1, pcm, wrapped);
        m.play(1, 1, true);
        m.commit();
        const std::vector<std::int16_t> out = mixFrames(m, static_cast<int>(2 * frames));
        const int body = largestError(twice, out, frames / 4, 3 * frames / 4);
        const int seam = largestError(twice, out, frames - 512, frames + 512);
        if (wrapped) {
            EXPECT_LE(seam, body + body / 4);
            EXPECT_GT(snrDb(twice, out), 30.0);
        } else {
            // Coded against silence on both sides the edges smear: what the wrapped coding is for.
            EXPECT_GT(seam, 2 * body);
        }
    }
}

TEST(CompressedSound, BrokenStreamPlaysSilence) {
    content::EncodedSound e = content::encodeVorbis(chord(44100 * 3), false);
    for (std::size_t i = 0; i < e.ogg.size(); i += 7) e.ogg[i] ^= 0x5a;
    Mixer m;
    ASSERT_TRUE(m.setCompressedSound(2, runner::SharedBytes::copyOf(e.ogg), 2, e.lead, e.frames));
    EXPECT_FALSE(m.setCompressedSound(3, runner::SharedBytes{}, 2, 0, 100));
    EXPECT_FALSE(m.setCompressedSound(3, runner::SharedBytes::copyOf(e.ogg), 3, 0, 100));
    m.play(2, 1, false);
    m.commit();
    const std::vector<std::int16_t> out = mixFrames(m, 44100);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
}

}  // namespace
