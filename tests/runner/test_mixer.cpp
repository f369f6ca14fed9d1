#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runner/audio/audio.h"
#include "runner/audio/mixer.h"

namespace {

using runner::kAudioRate;
using runner::kFirstVoiceId;
using runner::Mixer;

std::vector<std::int16_t> constant(int frames, std::int16_t value, int channels = 1) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(frames * channels), value);
}

// Mixes `frames` and returns the left channel.
std::vector<int> mixLeft(Mixer& m, int frames) {
    std::vector<std::int16_t> out(2 * frames);
    m.mix(out.data(), frames);
    std::vector<int> left;
    for (int i = 0; i < frames; ++i) left.push_back(out[2 * i]);
    return left;
}

TEST(Mixer, VoiceIdsAndSoundIndicesNeverMix) {
    Mixer m;
    ASSERT_TRUE(m.setSound(0, constant(100, 1000), 1));
    ASSERT_TRUE(m.setSound(7, constant(100, 1000), 1));
    const int a = m.play(0, 1, false), b = m.play(0, 1, false), c = m.play(7, 1, false);
    EXPECT_GE(a, kFirstVoiceId);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(m.play(3, 1, false), -1);  // no such sound
    EXPECT_FALSE(m.setSound(kFirstVoiceId, constant(10, 0), 1));
    EXPECT_FALSE(m.setSound(1, constant(10, 0), 3));

    // An index means every voice of that sound; an id only its voice.
    EXPECT_TRUE(m.isPlaying(0));
    m.stop(a);
    EXPECT_FALSE(m.isPlaying(a));
    EXPECT_TRUE(m.isPlaying(b));
    EXPECT_TRUE(m.isPlaying(0));
    m.stop(0);
    EXPECT_FALSE(m.isPlaying(0));
    EXPECT_FALSE(m.isPlaying(b));
    EXPECT_TRUE(m.isPlaying(c));
    EXPECT_FALSE(m.isPlaying(kFirstVoiceId + 999));
}

TEST(Mixer, LoopingVoiceWrapsSampleExact) {
    Mixer m;
    m.setSound(1, {100, 200, 300, 400, 500}, 1);
    m.play(1, 1, true);
    m.commit();
    EXPECT_EQ(mixLeft(m, 12),
              (std::vector<int>{100, 200, 300, 400, 500, 100, 200, 300, 400, 500, 100, 200}));
    EXPECT_TRUE(m.isPlaying(1));

    Mixer once;
    once.setSound(1, {100, 200, 300}, 1);
    once.play(1, 1, false);
    once.commit();
    EXPECT_EQ(mixLeft(once, 5), (std::vector<int>{100, 200, 300, 0, 0}));
    EXPECT_FALSE(once.isPlaying(1));
}

TEST(Mixer, StereoSoundsKeepTheirSides) {
    Mixer m;
    m.setSound(2, {1000, -1000, 2000, -2000}, 2);
    m.play(2, 1, false);
    m.commit();
    std::vector<std::int16_t> out(4);
    m.mix(out.data(), 2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{1000, -1000, 2000, -2000}));
}

TEST(Mixer, NewVoicesWaitForTheFrameCommit) {
    Mixer m;
    m.setSound(1, constant(1000, 1000), 1);
    const int v = m.play(1, 1, false);
    EXPECT_TRUE(m.isPlaying(v));
    EXPECT_EQ(mixLeft(m, 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(m.trackPosition(v), 0.0);
    m.commit();
    EXPECT_EQ(mixLeft(m, 2), (std::vector<int>{1000, 1000}));
}

TEST(Mixer, MixIsClampedNotWrapped) {
    for (const std::int16_t value : {30000, -30000}) {
        Mixer m;
        m.setSound(1, constant(8, value), 1);
        for (int i = 0; i < 3; ++i) m.play(1, 1, false);
        m.commit();
        EXPECT_EQ(mixLeft(m, 1)[0], value > 0 ? 32767 : -32768);
    }
}

TEST(Mixer, GainsSetAtOnceOrRamp) {
    Mixer m;
    m.setSound(1, constant(kAudioRate, 10000), 1);
    const int v = m.play(1, 1, false);
    m.setGain(v, 0.5, 0);
    m.commit();
    EXPECT_EQ(mixLeft(m, 1)[0], 5000);

    // A ramp of 10 ms (441 frames) from 0.5 to 0: linear, then silent.
    m.setGain(v, 0.0, 10);
    const std::vector<int> ramp = mixLeft(m, 500);
    EXPECT_NEAR(ramp[0], 5000, 20);
    EXPECT_NEAR(ramp[220], 2500, 40);
    EXPECT_NEAR(ramp[440], 0, 20);
    EXPECT_EQ(ramp[499], 0);
    EXPECT_TRUE(m.isPlaying(v));  // silent is not stopped
}

TEST(Mixer, SoundGainCoversVoicesStartedLater) {
    // The game starts an effect and then sets its sound's gain in the same frame: the very first
    // sample must already have that gain.
    Mixer m;
    m.setSound(1, constant(100, 8000), 1);
    m.setSound(2, constant(100, 8000), 1);
    const int first = m.play(1, 1, false);
    m.setGain(1, 0.25, 0);
    m.play(2, 1, false);
    m.commit();
    EXPECT_EQ(mixLeft(m, 1)[0], 2000 + 8000);
    EXPECT_DOUBLE_EQ(m.gain(1), 0.25);
    EXPECT_DOUBLE_EQ(m.gain(first), 1.0);  // the voice's own gain is apart from its sound's
    m.play(1, 1, false);
    m.commit();
    EXPECT_EQ(mixLeft(m, 1)[0], 2000 + 2000 + 8000);
}

TEST(Mixer, StoppedVoiceFadesOutQuickly) {
    Mixer m;
    m.setSound(1, constant(kAudioRate, 16000), 1);
    const int v = m.play(1, 1, true);
    m.commit();
    mixLeft(m, 10);
    m.stop(v);
    EXPECT_FALSE(m.isPlaying(v));
    EXPECT_EQ(m.liveVoiceCount(), 0);
    const std::vector<int> out = mixLeft(m, runner::kStopFadeFrames + 10);
    EXPECT_GT(out[0], 15000);  // no cut to silence in one sample ...
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i], out[i - 1]);
    EXPECT_EQ(out.back(), 0);  // ... but gone within the fade
}

TEST(Mixer, PositionsAndLengths) {
    Mixer m;
    m.setSound(1, constant(kAudioRate, 1), 1);         // 1 s mono
    m.setSound(2, constant(kAudioRate / 2, 1, 2), 2);  // 0.5 s stereo
    const int once = m.play(1, 1, false);
    const int looped = m.play(2, 1, true);
    m.commit();
    EXPECT_DOUBLE_EQ(m.soundLength(1), 1.0);
    EXPECT_DOUBLE_EQ(m.soundLength(looped), 0.5);
    EXPECT_DOUBLE_EQ(m.soundLength(9), 0.0);
    m.mix(nullptr, kAudioRate * 3 / 4);
    EXPECT_DOUBLE_EQ(m.trackPosition(once), 0.75);
    EXPECT_DOUBLE_EQ(m.trackPosition(looped), 0.25);  // wrapped once
    m.mix(nullptr, kAudioRate / 4);
    EXPECT_FALSE(m.isPlaying(once));
    EXPECT_DOUBLE_EQ(m.trackPosition(once), 0.0);
    EXPECT_DOUBLE_EQ(m.soundLength(once), 0.0);
    EXPECT_DOUBLE_EQ(m.trackPosition(looped), 0.0);
}

// The virtual clock (no output) moves the voices exactly as mixing does: frame by frame of a
// game, with voices ending, looping, ramping and fading out in between; heard again, it sounds
// as the one heard all along.
TEST(Mixer, WithoutOutputTheVoicesMoveAsWithIt) {
    constexpr int kFrame = kAudioRate / 60;
    Mixer heard, unheard;
    for (Mixer* m : {&heard, &unheard}) {
        m->setSound(1, constant(kFrame * 2 + 17, 1000), 1);  // ends inside a frame
        m->setSound(2, constant(333, 1000, 2), 2);           // loops several times a frame
        m->setSound(3, constant(kAudioRate, 1000), 1);
    }
    std::vector<std::int16_t> out(2 * kFrame);
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        for (Mixer* m : {&heard, &unheard}) {
            if (frame == 0) {
                for (int sound : {1, 2, 3}) m->play(sound, 1, sound != 1);
            }
            if (frame == 3) m->setGain(3, 0.5, 30);  // the sound's gain ramps over two frames,
            if (frame == 6) m->stop(2);              // a fade ends inside a frame,
            if (frame == 7) m->play(1, 1, false);
            if (frame == 8) m->setGain(kFirstVoiceId + 2, 0.3, 50);  // a voice's gain ramps
            m->commit();
        }
        heard.mix(out.data(), kFrame);
        unheard.mix(nullptr, kFrame);
        EXPECT_EQ(heard.liveVoiceCount(), unheard.liveVoiceCount());
        for (int id = kFirstVoiceId; id < kFirstVoiceId + 4; ++id) {
            EXPECT_EQ(heard.isPlaying(id), unheard.isPlaying(id)) << id;
            EXPECT_EQ(heard.trackPosition(id), unheard.trackPosition(id)) << id;
            EXPECT_EQ(heard.gain(id), unheard.gain(id)) << id;
        }
        EXPECT_EQ(heard.gain(3), unheard.gain(3));
    }
    // Heard from now on, the mixer that ran unheard sounds the same: no voice lingers in it.
    std::vector<std::int16_t> again(out.size());
    heard.mix(out.data(), kFrame);
    unheard.mix(again.data(), kFrame);
    EXPECT_EQ(again, out);
}

TEST(Mixer, FullVoiceTableGivesWayByPriority) {
    Mixer m;
    m.setSound(1, constant(1000, 1), 1);
    std::vector<int> ids;
    for (int i = 0; i < runner::kMaxVoices; ++i) ids.push_back(m.play(1, i == 5 ? 0 : 2, false));
    const int newcomer = m.play(1, 1, false);
    EXPECT_GE(newcomer, kFirstVoiceId);
    EXPECT_FALSE(m.isPlaying(ids[5]));     // the lowest priority gave way
    EXPECT_EQ(m.play(1, 0.5, false), -1);  // everything playing outranks it
    EXPECT_TRUE(m.isPlaying(newcomer));
    EXPECT_EQ(m.liveVoiceCount(), runner::kMaxVoices);
}

TEST(Mixer, ReplacingASoundStopsItsVoices) {
    Mixer m;
    m.setSound(1, constant(100, 1), 1);
    const int v = m.play(1, 1, true);
    m.setSound(1, constant(50, 2), 1);
    EXPECT_FALSE(m.isPlaying(v));
    EXPECT_DOUBLE_EQ(m.soundLength(1), 50.0 / kAudioRate);
}

// The virtual clock: exactly 1/60 s per game frame, and the game's hand-made loop restart
// ("position >= length - margin") lands on the frame the music was cut for.
TEST(AudioVirtualClock, HandMadeLoopRestartIsFrameExact) {
    runner::audio_close();
    constexpr int kPeriodFrames = 60;                                   // one second of music ...
    const int tail = static_cast<int>(std::floor(0.075 * kAudioRate));  // ... and its tails
    const int frames = kPeriodFrames * runner::kFrameSamples + tail;
    ASSERT_TRUE(runner::audio_register_sound(37, constant(frames, 1), 1));
    double voice = runner::audio_play_sound(37, 1, false);
    std::vector<int> restarts;
    for (int frame = 0; frame < 200; ++frame) {
        const double pos = runner::audio_sound_get_track_position(voice);
        const double len = runner::audio_sound_length(voice);
        if (runner::audio_is_playing(voice) && pos >= len - 0.075 - 1e-10) {
            voice = runner::audio_play_sound(37, 1, false);
            restarts.push_back(frame);
        }
        runner::audio_end_frame();
    }
    EXPECT_EQ(restarts, (std::vector<int>{60, 120, 180}));
    // The old voice plays out its tails under the new one, then ends.
    EXPECT_TRUE(runner::audio_is_playing(37));
    EXPECT_EQ(runner::audio_mixer().liveVoiceCount(), 1);
    runner::audio_close();
}

TEST(AudioVirtualClock, HandlesThatNameNothingAreIgnored) {
    runner::audio_close();
    runner::audio_register_sound(0, constant(10, 1), 1);
    for (const double bad : {-1.0, 1e12, std::nan(""), 5.0, 200000.0}) {
        EXPECT_FALSE(runner::audio_is_playing(bad));
        runner::audio_stop_sound(bad);
        runner::audio_sound_gain(bad, 0.5, 0);
        EXPECT_EQ(runner::audio_sound_get_track_position(bad), 0.0);
    }
    EXPECT_EQ(runner::audio_play_sound(std::nan(""), 1, false), -1);
    EXPECT_EQ(runner::audio_play_sound(1e12, 1, false), -1);
    EXPECT_GE(runner::audio_play_sound(0.0, 1, false), kFirstVoiceId);
    runner::audio_close();
}

}  // namespace

namespace {

// The device path: SDL's dummy driver pulls from the mixer on its own thread, as a real device
// would. Polls instead of sleeping a fixed time.
TEST(AudioDevice, DeviceThreadPlaysTheVoices) {
    runner::audio_close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!runner::audio_open_device()) GTEST_SKIP() << "no SDL audio driver here";
    EXPECT_TRUE(runner::audio_device_open());
    runner::audio_register_sound(3, constant(kAudioRate * 10, 100), 1);
    const double voice = runner::audio_play_sound(3, 1, false);
    runner::audio_end_frame();
    double position = 0;
    for (int i = 0; i < 400 && position == 0; ++i) {
        SDL_Delay(5);
        position = runner::audio_sound_get_track_position(voice);
    }
    EXPECT_GT(position, 0);
    runner::audio_close();
    EXPECT_FALSE(runner::audio_device_open());
    EXPECT_FALSE(runner::audio_is_playing(voice));
}

}  // namespace
