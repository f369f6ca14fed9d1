#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/synth/music.h"
#include "tools/synth/pcm.h"
#include "tools/synth/sound_effect.h"
#include "tools/synth/sound_library.h"
#include "tools/synth/source.h"
#include "tools/synth/voice.h"

namespace {

using content::kSynthRate;

std::string errorOf(auto&& parse) {
    try {
        parse();
    } catch (const content::SourceError& e) {
        return e.what();
    }
    return "(no error)";
}

// A click is a bend: a jump that the samples around it do not lead up to. `played` is what the
// listener hears (interleaved stereo), `seam` the frame where two sounds join. The largest bend
// at the seam must be no larger than twice the largest elsewhere in the window.
void expectSmoothSeam(const std::vector<std::int16_t>& played, std::size_t seam) {
    int atSeam = 0, elsewhere = 0;
    for (std::size_t i = 1; i + 1 < played.size() / 2; ++i) {
        for (std::size_t c = 0; c < 2; ++c) {
            const int bend =
                std::abs(played[2 * (i + 1) + c] - 2 * played[2 * i + c] + played[2 * (i - 1) + c]);
            int& worst = i + 2 >= seam && i <= seam + 1 ? atSeam : elsewhere;
            worst = std::max(worst, bend);
        }
    }
    EXPECT_GT(elsewhere, 0);
    EXPECT_LE(atSeam, 2 * elsewhere) << "a click at the seam";
}

constexpr std::size_t kWindow = 300;  // frames on each side of a seam

TEST(SynthEnvelope, ShapeFollowsItsStages) {
    content::Envelope env;
    env.attack = 0.1;
    env.decay = 0.1;
    env.sustain = 0.5;
    env.release = 0.2;
    struct Case {
        double t, gate, level;
    } cases[] = {
        {0.0, 1.0, 0.0},   {0.05, 1.0, 0.5},
        {0.1, 1.0, 1.0},   {0.15, 1.0, 0.625},
        {0.2, 1.0, 0.5},   {0.9, 1.0, 0.5},
        {1.1, 1.0, 0.125}, {1.2, 1.0, 0.0},
        {5.0, 1.0, 0.0},   {-1.0, 1.0, 0.0},
        {0.05, 0.05, 0.5}, {0.15, 0.05, 0.125},  // released in the attack: from where it was
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(env.level(c.t, c.gate), c.level, 1e-9) << "t " << c.t << " gate " << c.gate;
    }
}

TEST(SynthVoice, RenderedSineFollowsTheEnvelope) {
    content::VoiceSpec v;
    v.wave = content::Wave::Sine;
    v.env = {0.01, 0.0, 1.0, 0.0, 0.1};
    const std::vector<float> s = content::renderVoice(v, 441, 0.2, 1);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(0.3 * kSynthRate + 0.5));
    auto peakIn = [&](double from, double to) {
        float p = 0;
        for (auto i = static_cast<std::size_t>(from * kSynthRate); i < to * kSynthRate; ++i) {
            p = std::max(p, std::abs(s[i]));
        }
        return p;
    };
    EXPECT_NEAR(peakIn(0.1, 0.2), 1.0, 0.01);     // held at full level
    EXPECT_LT(peakIn(0.0, 0.0025), 0.26);         // a quarter into the attack
    EXPECT_NEAR(peakIn(0.25, 0.26), 0.25, 0.02);  // half-way through the release: (1/2)^2
    EXPECT_LT(std::abs(s.back()), 0.001);         // ends in silence
}

const char* kEffect = R"(# a test effect
part
  wave noise
  env 0.001 0.05 0.5 0.05
  hold 0.02
  lowpass 3000 500
part
  at 0.03
  wave square 0.25
  note A4
  slide -12 0.1
  vibrato 0.2 8
  arp 0.02 0 7
)";

// Loudness as the broadcast measure reads it: a full-scale 1 kHz sine in one channel is -3.01
// LUFS, so one at -20 dBFS is -23.01, alone or in one of two channels; the ear's curve lifts the
// treble and cuts the deep bass; a blip shorter than the 400 ms window reads quieter by its share
// of it.
TEST(SynthLoudness, FollowsTheBroadcastMeasure) {
    auto tone = [](double hz, double seconds, int channels, int channel) {
        content::Pcm pcm;
        pcm.channels = channels;
        const auto frames = static_cast<std::size_t>(seconds * kSynthRate);
        pcm.samples.assign(frames * static_cast<std::size_t>(channels), 0);
        for (std::size_t i = 0; i < frames; ++i) {
            const double x =
                0.1 * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / kSynthRate);
            pcm.samples[i * static_cast<std::size_t>(channels) +
                        static_cast<std::size_t>(channel)] =
                static_cast<std::int16_t>(std::lround(x * 32767));
        }
        return pcm;
    };
    const content::Loudness mono = content::measure(tone(1000, 2, 1, 0));
    EXPECT_NEAR(mono.loudness, -23.01, 0.1);
    EXPECT_NEAR(mono.loudest, -23.01, 0.1);
    EXPECT_NEAR(mono.rmsDb, -23.01, 0.05);
    const content::Loudness right = content::measure(tone(1000, 2, 2, 1));
    EXPECT_NEAR(right.loudness, -23.01, 0.1);  // channels add up: as loud as in mono
    EXPECT_NEAR(right.rmsDb, -26.02, 0.05);    // while the samples' mean halves
    EXPECT_GT(content::measure(tone(4000, 2, 1, 0)).loudness, -23.01 + 3);
    EXPECT_LT(content::measure(tone(30, 2, 1, 0)).loudness, -23.01 - 3);
    EXPECT_NEAR(content::measure(tone(1000, 0.1, 1, 0)).loudest, -23.01 - 6.02, 0.15);
}

TEST(SynthSoundEffect, SameSourceSameSamples) {
    const content::SoundEffect fx = content::parseSoundEffect(kEffect, "test.sfx");
    ASSERT_EQ(fx.parts.size(), 2u);
    const content::Pcm a = content::renderSoundEffect(fx);
    const content::Pcm b = content::renderSoundEffect(content::parseSoundEffect(kEffect, "x"));
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.channels, 1);
    // Length: the later part starts at 0.03 and lasts 0.002 + 0.05 + 0.05 + 0.05 s.
    EXPECT_NEAR(a.seconds(), 0.03 + 0.152, 1.0 / kSynthRate);
    EXPECT_NEAR(content::measure(a).peakDb, -1.0, 0.01);
}

TEST(SynthSoundEffect, NoiseDependsOnlyOnTheRecipe) {
    // Two identical noise parts get their own generators: they are not one doubled signal.
    const content::Pcm one = content::renderSoundEffect(
        content::parseSoundEffect("part\n wave noise\npart\n wave noise\n gain 0\n", "a"));
    const content::Pcm two = content::renderSoundEffect(
        content::parseSoundEffect("part\n wave noise\n gain 0\npart\n wave noise\n", "b"));
    EXPECT_NE(one.samples, two.samples);
}

TEST(SynthSources, ErrorsNameFileAndLine) {
    enum Kind { Effect, Piece, Index };
    // Pieces of kind Piece follow this head (4 lines) unless they start with "tempo".
    const std::string head = "tempo 120\ninstrument a\n  wave sine\nchannels a a\n";
    struct Case {
        Kind kind;
        const char* text;
        const char* error;
    } cases[] = {
        {Effect, "wave sine\n", "e.sfx:1: 'wave' before the first 'part'"},
        {Effect, "part\n\n  wave sinus\n", "e.sfx:3: unknown wave 'sinus'"},
        {Effect, "part\n  env 0.1 0.1 2 0.1\n", "e.sfx:2: '2' is out of range"},
        {Effect, "part\n  env 0.1 0.1\n", "e.sfx:2: 'env' takes 4 values, not 2"},
        {Effect, "part\n  gain loud\n", "e.sfx:2: 'loud' is not a number"},
        {Effect, "part\n  note H4\n", "e.sfx:2: 'H4' is not a note name"},
        {Effect, "part\n  wave sine 0.5\n", "e.sfx:2: only a square wave takes a duty"},
        {Effect, "part\n  colour red\n", "e.sfx:2: unknown setting 'colour'"},
        {Effect, "# nothing\n", "e.sfx:1: a sound effect needs at least one 'part'"},
        {Piece, "pattern p\n  C4 C4 C4\n", "m.mus:6: a row needs 2 cells, one per channel, not 3"},
        {Piece, "pattern p\n  C4 X4\n", "m.mus:6: 'X4' is no cell"},
        {Piece, "pattern p\n  C4:loud .\n", "m.mus:6: 'loud' is not a number"},
        {Piece, "pattern p\n  C4 .\nloop p q\n", "m.mus:7: no pattern 'q'"},
        {Piece, "pattern p\n  C4 .\nintro p\nloop p\n", "m.mus:7: an intro needs a 'handover'"},
        {Piece, "pattern p\n  C4 .\n", "m.mus:6: the piece needs a 'loop' order"},
        {Piece, "pattern p\npattern q\n  C4 .\nloop q\n", "m.mus:5: pattern 'p' has no rows"},
        {Piece, "instrument a\n", "m.mus:5: instrument 'a' is defined twice"},
        {Piece, "swing 0.5\n", "m.mus:5: unknown keyword 'swing'"},
        {Piece, "rows_per_beat 2.5\n", "m.mus:5: rows per beat are a whole number"},
        {Piece, "tempo 60\nchannels b\n", "m.mus:2: no instrument 'b' defined above"},
        {Piece, "tempo 60\npattern p\n", "m.mus:2: 'channels' must come before the patterns"},
        {Piece, "tempo 60\ninstrument a\nchannels a\nloop\n", "m.mus:4: 'loop' takes 1 to 256"},
        {Index, "0 sndA\n\n0 sndB\n", "index:3: number 0 is taken on line 1"},
        {Index, "0 sndA\n1 sndA\n", "index:2: 'sndA' is named on line 1"},
        {Index, "1.5 sndA\n", "index:1: a sound number is a whole number"},
        {Index, "1 snd-A\n", "index:1: 'snd-A' is no sound name"},
        {Index, "1 sndA soft\n", "index:1: expected '<number> <name> [quiet]'"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf([&c, &head] {
            const std::string text = c.text;
            if (c.kind == Effect) content::parseSoundEffect(text, "e.sfx");
            if (c.kind == Piece) {
                content::parseMusic(text.starts_with("tempo") ? text : head + text, "m.mus");
            }
            if (c.kind == Index) content::parseSoundIndex(text, "index");
        });
        EXPECT_NE(error.find(c.error), std::string::npos) << c.error << "\n got: " << error;
    }
}

TEST(SynthSources, SharpIsNoComment) {
    const std::vector<content::SourceLine> lines =
        content::splitSource("  F#3 C#4 # a comment\n#whole line\nnote Bb2#x\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].words, (std::vector<std::string>{"F#3", "C#4"}));
    EXPECT_EQ(lines[1].number, 3);
    double hz = 0;
    ASSERT_TRUE(content::parseNoteName("A4", hz));
    EXPECT_DOUBLE_EQ(hz, 440.0);
    ASSERT_TRUE(content::parseNoteName("C#4", hz));
    EXPECT_NEAR(hz, 277.18, 0.01);
    EXPECT_FALSE(content::parseNoteName("A#", hz));
}

// One sine note held through the whole loop, with a long release: its tail runs past the
// loop's end, which is where a seam would click if the tail were cut or lost.
std::string heldNotePiece(const std::string& margins) {
    return "tempo 90\nrows_per_beat 4\n" + margins +
           "instrument s\n  wave sine\n  env 0.01 0 1 0.5\n"
           "channels s\npattern a\n  A3\n  .\n  .\n  .\n"
           "pattern b\n  E4\n  .\n  .\n  .\n  .\n  .\n  .\n  .\nintro a\nloop b\n";
}

TEST(SynthMusic, WrappedLoopJoinsWithoutAClick) {
    const content::Music music = content::parseMusic(heldNotePiece("handover 0.075\n"), "m.mus");
    const content::RenderedMusic r = content::renderMusic(music);
    ASSERT_EQ(music.samplesPerRow(), 7350);
    EXPECT_EQ(r.loopPeriodFrames, 8u * 7350);
    EXPECT_EQ(r.loop.frames(), r.loopPeriodFrames);  // the runner loops it: no tail of its own
    // Across the wrap, from the last frame to the first, the sound runs on smoothly.
    const auto& s = r.loop.samples;
    std::vector<std::int16_t> played(s.end() - 2 * kWindow, s.end());
    played.insert(played.end(), s.begin(), s.begin() + 2 * kWindow);
    expectSmoothSeam(played, kWindow);
}

// What the listener hears around `at`, where the game starts `head` over the end of `tail`.
std::vector<std::int16_t> overlap(const content::Pcm& tail, std::size_t at,
                                  const content::Pcm& head) {
    std::vector<std::int16_t> out;
    for (std::size_t i = at - kWindow; i < at + kWindow; ++i) {
        for (int c = 0; c < 2; ++c) {
            int v = i < tail.frames() ? tail.samples[2 * i + c] : 0;
            if (i >= at) v += head.samples[2 * (i - at) + c];
            out.push_back(static_cast<std::int16_t>(std::clamp(v, -32768, 32767)));
        }
    }
    return out;
}

TEST(SynthMusic, RestartedLoopAndIntroJoinWithoutAClick) {
    const content::Music music =
        content::parseMusic(heldNotePiece("handover 0.075\nrestart 0.125\n"), "m.mus");
    const content::RenderedMusic r = content::renderMusic(music);
    ASSERT_TRUE(r.intro);
    const std::size_t handover = 3307, restart = 5512;  // whole samples, never over the margin
    EXPECT_EQ(r.intro->frames(), r.introFrames + handover);
    EXPECT_EQ(r.loop.frames(), r.loopPeriodFrames + restart);
    EXPECT_EQ(r.introFrames % 735, 0u);  // a whole number of game frames: the hand-over is exact
    EXPECT_EQ(r.loopPeriodFrames % 735, 0u);
    // Both sounds end in silence ...
    EXPECT_LE(std::abs(r.loop.samples.back()), 2);
    EXPECT_LE(std::abs(r.intro->samples.back()), 2);
    // ... and where the game overlaps them, nothing clicks.
    expectSmoothSeam(overlap(r.loop, r.loopPeriodFrames, r.loop), kWindow);
    expectSmoothSeam(overlap(*r.intro, r.introFrames, r.loop), kWindow);
    // A loop cut off without its tails would click where the new voice starts.
    content::Pcm cut = r.loop;
    std::fill(cut.samples.begin() + 2 * r.loopPeriodFrames, cut.samples.end(), 0);
    EXPECT_NONFATAL_FAILURE(expectSmoothSeam(overlap(cut, r.loopPeriodFrames, r.loop), kWindow),
                            "a click at the seam");
    // The same source renders the same samples.
    EXPECT_EQ(content::renderMusic(music).loop.samples, r.loop.samples);
    EXPECT_LE(content::measure(r.loop).peakDb, -0.99);
}

TEST(SynthMusic, NotesLastUntilTheNextEventInTheirChannel) {
    // "-" releases; "." holds; a note ends at the next note or at the end of the section.
    const std::string text =
        "tempo 60\nrows_per_beat 1\ninstrument s\n  wave sine\n  env 0 0 1 0\n"
        "channels s s\npattern a\n  A4 .\n  . A4\n  - .\n  . .\nloop a\n";
    const content::RenderedMusic r = content::renderMusic(content::parseMusic(text, "m.mus"));
    ASSERT_EQ(r.loop.frames(), 4u * kSynthRate);
    auto peakOfSecond = [&](int second) {
        int p = 0;
        for (int i = second * kSynthRate; i < (second + 1) * kSynthRate; ++i) {
            p = std::max(p, std::abs(static_cast<int>(r.loop.samples[2 * i])));
        }
        return p;
    };
    EXPECT_GT(peakOfSecond(0), 0);
    EXPECT_GT(peakOfSecond(1), peakOfSecond(0));        // both channels sound
    EXPECT_NEAR(peakOfSecond(2), peakOfSecond(0), 50);  // the first was released
    EXPECT_NEAR(peakOfSecond(3), peakOfSecond(0), 50);  // the second holds to the end
}

class SynthLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::path(TARVOLIN_BINARY_DIR) / "synth_library_test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "sounds");
        std::filesystem::create_directories(dir_ / "music");
        write("sounds/sndBeep.sfx", "part\n  wave sine\n");
        write("music/sndSong.mus", heldNotePiece("handover 0.075\nrestart 0.075\n"));
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
    }
    std::string renderError() {
        return errorOf([this] { content::renderAllSounds(dir_); });
    }
    std::filesystem::path dir_;
};

TEST_F(SynthLibrary, RendersTheIndexInNumberOrder) {
    write("sounds/index", "5 sndSong_loop\n2 sndBeep\n4 sndSong_intro\n");
    const std::vector<content::RenderedSound> sounds = content::renderAllSounds(dir_);
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].name, "sndBeep");
    EXPECT_EQ(sounds[0].index, 2);
    EXPECT_EQ(sounds[1].name, "sndSong_intro");
    EXPECT_EQ(sounds[2].pcm.channels, 2);
}

TEST_F(SynthLibrary, MismatchesAreErrors) {
    write("sounds/index", "0 sndBeep\n1 sndSong_intro\n2 sndSong_loop\n3 sndGone\n");
    EXPECT_NE(renderError().find("index:4: no source for 'sndGone'"), std::string::npos);

    write("sounds/index", "0 sndBeep\n1 sndSong\n");
    EXPECT_NE(renderError().find("index:2: 'sndSong' does not match"), std::string::npos);

    write("sounds/index", "0 sndBeep\n");
    EXPECT_NE(renderError().find("sndSong.mus:1: the sound index"), std::string::npos);

    write("sounds/index", "0 sndBeep\n1 sndSong_intro\n2 sndSong_loop\n");
    write("sounds/sndBeep.sfx", "part\n  wave sine\n  gain -1\n");
    EXPECT_NE(renderError().find("sndBeep.sfx:3: '-1' is out of range"), std::string::npos);
}

TEST_F(SynthLibrary, RenderToolReportsBadSourcesWithExitCode2) {
    write("sounds/index", "0 sndBeep\n1 sndSong_intro\n2 sndSong_loop\n");
    const std::string tool = std::string(TARVOLIN_BINARY_DIR) + "/tools/render_audio";
    const std::string out = (dir_ / "wav").string();
    const std::string log = (dir_ / "log").string();
    auto run = [&](const std::string& args) {
        const int status = std::system((tool + " " + args + " >" + log + " 2>&1").c_str());
        return std::pair{WEXITSTATUS(status), content::readSourceFile(log)};
    };
    auto [ok, text] = run("--data " + dir_.string() + " " + out);
    EXPECT_EQ(ok, 0) << text;
    EXPECT_NE(text.find("sndSong_loop"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "wav" / "sndBeep.wav"));

    write("sounds/sndBeep.sfx", "part\n  wave sine\n  gain\n");
    auto [bad, message] = run("--data " + dir_.string() + " " + out);
    EXPECT_EQ(bad, 2);
    EXPECT_NE(message.find("sndBeep.sfx:3: 'gain' takes 1 value, not 0"), std::string::npos)
        << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    EXPECT_EQ(run("").first, 2);
}

}  // namespace
