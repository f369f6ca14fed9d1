// One synthesised voice: an oscillator with pitch movement, an envelope and filters. Sound
// effects layer several of them; music instruments are one each, played once per note.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/synth/source.h"

namespace content {

inline constexpr int kSynthRate = 44100;

enum class Wave { Square, Triangle, Saw, Sine, Noise };

// Attack, decay, hold and release in seconds; sustain is a level from 0 to 1. The attack is
// linear; decay and release fall on a quadratic curve, which sounds close to exponential and
// still ends exactly at its target.
struct Envelope {
    double attack = 0.002;
    double decay = 0.05;
    double sustain = 1.0;
    double hold = 0.05;
    double release = 0.05;

    // The level `t` seconds after the start of a note whose key is held for `gate` seconds.
    double level(double t, double gate) const;
};

struct VoiceSpec {
    Wave wave = Wave::Square;
    double duty = 0.5;          // square only
    double hz = 440.0;          // base pitch (sound effects; music notes bring their own)
    bool pitchSet = false;      // `freq` or `note` given: fixes a noise voice's rate
    double slideSemitones = 0;  // pitch glide from the base ...
    double slideSeconds = 0;    // ... reached after this long
    double vibratoSemitones = 0;
    double vibratoHz = 0;
    double arpSeconds = 0;                   // step length of the arpeggio
    std::vector<double> arp;                 // semitone offsets, cycled
    double lowpassHz = 0, lowpassEndHz = 0;  // 0 = no filter; end = where a sweep arrives
    double highpassHz = 0, highpassEndHz = 0;
    double gain = 1.0;
    double pan = 0;  // -1 left .. 1 right (music)
    double at = 0;   // start offset in seconds (sound-effect layers)
    Envelope env;
};

// The pitch a voice plays at: a music note's pitch (0 in a sound effect), except that a noise
// voice with its own `freq` or `note` keeps that rate, and one without plays white noise in a
// sound effect.
double voicePitch(const VoiceSpec& voice, double noteHz);

// Applies one setting line ("wave square 0.25", "env ...", ...) to `voice`; false when the
// keyword is no voice setting. Bad values are errors of `ctx`.
bool applyVoiceSetting(const SourceContext& ctx, const SourceLine& line, VoiceSpec& voice);

// Renders one note: the key is held `gate` seconds, then the release runs out. `seed` starts
// the noise generator, so the same call always gives the same samples.
std::vector<float> renderVoice(const VoiceSpec& voice, double hz, double gate, std::uint32_t seed);

}  // namespace content
