// The game's own sounds and music: numbers, loudness, lengths and seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "runner/audio/mixer.h"
#include "tools/synth/pcm.h"
#include "tools/synth/sound_library.h"
#include "tools/synth/source.h"
#include "tools/synth/vorbis_encode.h"

namespace {

const std::string kData = std::string(TARVOLIN_SOURCE_DIR) + "/data";

const std::vector<content::RenderedSound>& rendered() {
    static const std::vector<content::RenderedSound> sounds = content::renderAllSounds(kData);
    return sounds;
}

const content::RenderedSound& sound(const std::string& name) {
    for (const auto& s : rendered()) {
        if (s.name == name) return s;
    }
    throw std::runtime_error("no sound " + name);
}

TEST(GameSounds, IndexHoldsTheNumbersTheCodeUses) {
    const std::string file = kData + "/sounds/index";
    std::map<std::string, int> numbers;
    for (const auto& e : content::parseSoundIndex(content::readSourceFile(file), file)) {
        numbers[e.name] = e.index;
    }
    const std::map<std::string, int> fixed = {
        {"sndSelect", 0},        {"sndBack", 1},         {"sndMove", 2},
        {"sndPop", 7},           {"sndWipe", 25},        {"sndFirework1", 26},
        {"sndFirework2", 27},    {"sndFirework3", 28},   {"sndMenu", 35},
        {"sndTrack1_intro", 36}, {"sndTrack1_loop", 37}, {"sndTrack2", 38},
        {"sndTrack3_intro", 39}, {"sndTrack3_loop", 40},
    };
    for (const auto& [name, number] : fixed) EXPECT_EQ(numbers[name], number) << name;
    for (const char* name :
         {"sndBreak",      "sndClick",        "sndCrack",       "sndDie",         "sndKey",
          "sndLift_click", "sndMagnet_empty", "sndMagnet_fire", "sndMagnet_land", "sndMagnet_slam",
          "sndPolarity",   "sndPush_cloud",   "sndPush_crate",  "sndRoll1",       "sndRoll2",
          "sndRoll3",      "sndRoll4",        "sndSuccess",     "sndTeleport",    "sndThud",
          "sndWhoosh",     "sndZap"}) {
        EXPECT_TRUE(numbers.count(name)) << name;
    }
}

// Effects are short, never clip, and sound equally loud: their loudest moments lie within 3 dB
// of each other, but for those the index marks quiet, which stay under the rest yet audible.
TEST(GameSounds, EffectsAreShortAndEquallyLoud) {
    const std::string file = kData + "/sounds/index";
    std::map<std::string, bool> quiet;
    for (const auto& e : content::parseSoundIndex(content::readSourceFile(file), file)) {
        quiet[e.name] = e.quiet;
    }
    std::map<double, std::string> loud, soft;  // loudest 400 ms -> name
    for (const auto& s : rendered()) {
        if (s.index >= 35) continue;
        const content::Loudness level = content::measure(s.pcm);
        EXPECT_EQ(s.pcm.channels, 1) << s.name;
        EXPECT_LE(level.peakDb, -0.95) << s.name;
        EXPECT_GT(s.pcm.seconds(), 0.03) << s.name;
        EXPECT_LT(s.pcm.seconds(), 1.0) << s.name;
        (quiet.at(s.name) ? soft : loud)[level.loudest] = s.name;
    }
    ASSERT_GT(loud.size(), 20u);
    EXPECT_LE(loud.rbegin()->first - loud.begin()->first, 3.0)
        << loud.begin()->second << " to " << loud.rbegin()->second;
    ASSERT_FALSE(soft.empty());
    EXPECT_LT(soft.rbegin()->first, loud.begin()->first) << soft.rbegin()->second;
    EXPECT_GT(soft.begin()->first, loud.begin()->first - 9) << soft.begin()->second;
}

// The share of a sound's energy above 8 kHz, in dB: a 4-pole high-pass (two Butterworth
// biquads) against the whole.
double trebleShareDb(const content::Pcm& pcm) {
    const double w = 2 * 3.14159265358979 * 8000 / 44100, alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1 + alpha, c = std::cos(w);
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    double all = 0, high = 0;
    for (int ch = 0; ch < pcm.channels; ++ch) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, u1 = 0, u2 = 0, z1 = 0, z2 = 0;
        for (std::size_t i = 0; i < pcm.frames(); ++i) {
            const double x = pcm.samples[i * static_cast<std::size_t>(pcm.channels) +
                                         static_cast<std::size_t>(ch)];
            const double y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            const double z = b0 * y + b1 * u1 + b0 * u2 - a1 * z1 - a2 * z2;
            u2 = u1, u1 = y, z2 = z1, z1 = z;
            all += x * x;
            high += z * z;
        }
    }
    return 10 * std::log10(high / all);
}

// A world's intro leads into its loop at the same loudness.
TEST(GameSounds, IntrosAreAsLoudAsTheirLoops) {
    for (const char* piece : {"sndTrack1", "sndTrack3"}) {
        const double intro = content::measure(sound(std::string(piece) + "_intro").pcm).loudness;
        const double loop = content::measure(sound(std::string(piece) + "_loop").pcm).loudness;
        EXPECT_NEAR(intro, loop, 2.0) << piece;
    }
}

// What the game's music object does with these sounds (loop restarts by hand, a margin before
// the end) only joins cleanly when the music is cut for it: a whole number of game frames of
// music, then exactly the margin's worth of tails (whole samples, never over).
TEST(GameSounds, MusicIsCutForTheGamesRestartMargins) {
    constexpr int kFrame = 44100 / 60;
    struct Case {
        const char* name;
        double margin;  // 0: looped by the runner
    } cases[] = {{"sndMenu", 0},       {"sndTrack1_intro", 0.075}, {"sndTrack1_loop", 0.075},
                 {"sndTrack2", 0.075}, {"sndTrack3_intro", 0.075}, {"sndTrack3_loop", 0.125}};
    for (const Case& c : cases) {
        const content::Pcm& pcm = sound(c.name).pcm;
        const auto tail = static_cast<std::size_t>(std::floor(c.margin * 44100));
        EXPECT_EQ(pcm.channels, 2) << c.name;
        EXPECT_EQ((pcm.frames() - tail) % kFrame, 0u) << c.name;
        const double musicSeconds = static_cast<double>(pcm.frames() - tail) / 44100;
        if (std::string(c.name).ends_with("_intro")) {
            EXPECT_LT(musicSeconds, 10) << c.name;
        } else {
            EXPECT_GE(musicSeconds, 90) << c.name;  // long before it repeats
            EXPECT_LE(musicSeconds, 180) << c.name;
        }
        const content::Loudness loud = content::measure(pcm);
        EXPECT_LE(loud.peakDb, -2.9) << c.name;  // music leaves room for the effects
        EXPECT_GT(loud.rmsDb, -30.0) << c.name;
        EXPECT_GT(trebleShareDb(pcm), -35) << c.name << " is dull";
        if (c.margin > 0) {
            EXPECT_LE(std::abs(pcm.samples.back()), 4) << c.name << " must end in silence";
        }
    }
}

// Where the game joins two voices, the sum has no jump larger than the music makes anyway.
TEST(GameSounds, MusicSeamsDoNotClick) {
    auto largestStep = [](const std::vector<int>& s) {
        int step = 0;
        for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
        return step;
    };
    // Left channel of `tail` from `at - n` on, with `head` started at `at` (0 frames of tail
    // past its end count as silence).
    auto join = [](const content::Pcm& tail, std::size_t at, const content::Pcm& head) {
        std::vector<int> out;
        for (std::size_t i = at - 2000; i < at + 2000; ++i) {
            int v = i < tail.frames() ? tail.samples[2 * i] : 0;
            if (i >= at) v += head.samples[2 * (i - at)];
            out.push_back(v);
        }
        return out;
    };
    auto bodyStep = [&](const content::Pcm& p) {
        std::vector<int> left;
        for (std::size_t i = 0; i < p.frames(); ++i) left.push_back(p.samples[2 * i]);
        return largestStep(left);
    };
    const content::Pcm& menu = sound("sndMenu").pcm;
    EXPECT_LE(largestStep(join(menu, menu.frames(), menu)), bodyStep(menu));
    for (const auto& [intro, loop, margin] :
         {std::tuple{"sndTrack1_intro", "sndTrack1_loop", 0.075},
          std::tuple{"", "sndTrack2", 0.075},
          std::tuple{"sndTrack3_intro", "sndTrack3_loop", 0.125}}) {
        const content::Pcm& l = sound(loop).pcm;
        const std::size_t tail = static_cast<std::size_t>(std::floor(margin * 44100));
        EXPECT_LE(largestStep(join(l, l.frames() - tail, l)), bodyStep(l)) << loop;
        if (*intro) {
            const content::Pcm& i = sound(intro).pcm;
            EXPECT_LE(largestStep(join(i, i.frames() - 3307, l)), bodyStep(l)) << intro;
        }
    }
}

}  // namespace

namespace {

// Registers a rendered sound with a mixer: as rendered, or compressed as game.ios keeps it.
void load(runner::Mixer& m, const std::string& name, bool compressed) {
    const content::RenderedSound& s = sound(name);
    if (!compressed) {
        m.setSound(s.index, s.pcm.samples, s.pcm.channels);
        return;
    }
    content::EncodedSound e = content::encodeVorbis(s.pcm, s.wrapped);
    m.setCompressedSound(s.index, runner::SharedBytes::copyOf(std::move(e.ogg)), s.pcm.channels,
                         e.lead, e.frames);
}

// The menu's music, looped by the runner, decoded from its compressed form: at the wrap it is as
// close to the rendered music as anywhere else, so the wrap adds no click.
TEST(GameSounds, CompressedMenuMusicWrapsWithoutAClick) {
    const content::RenderedSound& menu = sound("sndMenu");
    ASSERT_TRUE(menu.wrapped);
    runner::Mixer m;
    load(m, "sndMenu", true);
    m.play(menu.index, 1, true);
    m.commit();
    const std::size_t frames = menu.pcm.frames();
    std::vector<std::int16_t> out(2 * (frames + 4410));
    m.mix(out.data(), static_cast<int>(frames + 4410));
    // Error energy of 512-frame windows: the one across the wrap against the worst elsewhere.
    auto error = [&](std::size_t from) {
        double e = 0;
        for (std::size_t i = 2 * from; i < 2 * (from + 512); ++i) {
            const double d = out[i] - menu.pcm.samples[i % menu.pcm.samples.size()];
            e += d * d;
        }
        return e;
    };
    double body = 0;
    for (std::size_t at = 4410; at + 4410 < frames; at += 512) body = std::max(body, error(at));
    EXPECT_LE(error(frames - 256), body) << "at the wrap";
}

// A world's track as the music object plays it: the intro, the hand-over to the loop 0.075 s
// before the intro's end, then the loop restarted by hand `margin` before each end. Every join
// must land on the frame the music was cut for, and the mix must not jump there.
TEST(GameSounds, TracksJoinOnTheirFramesWhenPlayedLikeTheGame) {
    constexpr int kFrame = runner::kAudioRate / 60;
    for (const auto& [introName, loopName, margin, compressed] :
         {std::tuple{"sndTrack1_intro", "sndTrack1_loop", 0.075, false},
          std::tuple{"", "sndTrack2", 0.075, false},
          std::tuple{"sndTrack3_intro", "sndTrack3_loop", 0.125, false},
          std::tuple{"sndTrack1_intro", "sndTrack1_loop", 0.075, true},
          std::tuple{"sndTrack3_intro", "sndTrack3_loop", 0.125, true}}) {
        const std::string introS = introName;
        runner::Mixer m;
        load(m, loopName, compressed);
        const int loopSound = sound(loopName).index;
        int introSound = -1, introVoice = -1, loopVoice = -1;
        if (!introS.empty()) {
            load(m, introS, compressed);
            introSound = sound(introS).index;
            introVoice = m.play(introSound, 1, false);
        } else {
            loopVoice = m.play(loopSound, 1, false);
        }
        auto due = [&m](int voice, double within) {
            return m.isPlaying(voice) &&
                   m.trackPosition(voice) >= m.soundLength(voice) - within - 1e-10;
        };
        std::vector<int> starts;  // frames in which a loop voice started
        std::vector<int> left;
        std::vector<std::int16_t> buffer(2 * kFrame);
        const std::size_t introFrames =
            introS.empty() ? 0 : sound(introS).pcm.frames() - 3307;  // the intro's music
        const std::size_t period =
            sound(loopName).pcm.frames() - static_cast<std::size_t>(std::floor(margin * 44100));
        const int frames = static_cast<int>((introFrames + 2 * period) / kFrame) + 30;
        for (int frame = 0; frame < frames; ++frame) {
            if (!m.isPlaying(loopSound) && introVoice >= 0 && due(introVoice, 0.075)) {
                loopVoice = m.play(loopSound, 1, false);
                starts.push_back(frame);
            } else if (due(loopVoice, margin)) {
                loopVoice = m.play(loopSound, 1, false);
                starts.push_back(frame);
            }
            m.setGain(loopSound, 0.5, 0);
            m.commit();
            m.mix(buffer.data(), kFrame);
            for (int i = 0; i < kFrame; ++i) left.push_back(buffer[2 * i]);
        }
        std::vector<int> expected;
        for (std::size_t at = introFrames; at < static_cast<std::size_t>(frames) * kFrame;
             at += period) {
            if (at > 0) expected.push_back(static_cast<int>(at / kFrame));
        }
        EXPECT_EQ(starts, expected) << loopName << (compressed ? " compressed" : "");

        int body = 0;
        for (std::size_t i = 1; i < left.size(); ++i)
            body = std::max(body, std::abs(left[i] - left[i - 1]));
        for (const int frame : starts) {
            const std::size_t at = static_cast<std::size_t>(frame) * kFrame;
            int seam = 0;
            for (std::size_t i = at - 4; i < at + 4; ++i)
                seam = std::max(seam, std::abs(left[i] - left[i - 1]));
            EXPECT_LE(seam, body / 2)
                << loopName << " frame " << frame << (compressed ? " compressed" : "");
        }
    }
}

}  // namespace
