/*
 * Synthesises one voice one sample at a time. Each sample combines an oscillator whose pitch moves
 * by slide, vibrato and arpeggio, optional low-pass and high-pass filters with exponential cutoff
 * sweeps, and the envelope times the gain. Noise comes from a seeded xorshift generator, so
 * renders can be repeated exactly. This file also parses the per-voice setting lines that sound
 * effects and music share, with later lines overriding earlier ones.
 */
#include "tools/synth/voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content {

namespace {

// The curve gives 1 at x = 0 and exactly 0 at x = 1, so a decay or release lands on its target.
double fallCurve(double x) {
    return (1 - x) * (1 - x);
}

// Band-limited step correction for the square and saw edges (PolyBLEP), so that high notes do
// not alias into noise.
double polyBlep(double t, double dt) {
    // t is the phase (0 to 1) and dt the phase step per sample. Only the sample on either side of
    // the wrap at phase 0 is corrected.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Our own noise source: xorshift32, so renders are the same on every machine and library.
class Noise {
  public:
    // A zero state would stay zero forever under xorshift, so a zero seed is replaced by a fixed
    // non-zero value.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The 32-bit state divided by 2^31, minus 1, gives a value in [-1, 1).
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// Two-pole state-variable filter (trapezoidal), Q = 0.707.
class Filter {
  public:
    void setCutoff(double hz) {
        // Clamping the cutoff to 0.45 of the rate (19845 Hz) keeps the tangent finite and below
        // the Nyquist frequency.
        const double g = std::tan(std::numbers::pi * std::min(hz, 0.45 * kSynthRate) / kSynthRate);
        a1_ = 1 / (1 + g * (g + kDamping));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // Returns the low-pass output; `high` gets the high-pass output.
    double run(double x, double& high) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        // The integrator states are updated trapezoidally; this order is required, because v1 and
        // v2 use the old states.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        high = x - kDamping * v1 - v2;
        return v2;
    }

  private:
    // A damping of sqrt(2) gives Q = 1 / sqrt(2), about 0.707.
    static constexpr double kDamping = std::numbers::sqrt2;
    double a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// A cutoff that moves exponentially from `from` to `to` over `seconds`.
double sweep(double from, double to, double t, double seconds) {
    // An end cutoff of 0 means no sweep, so the cutoff stays at `from`.
    if (to <= 0 || seconds <= 0) return from;
    // A sweep from 2000 to 500 Hz over 1 s gives 2000 * 0.25^0.5 = 1000 Hz at 0.5 s, then holds at
    // 500 Hz.
    return from * std::pow(to / from, std::min(1.0, t / seconds));
}

double oscillator(const VoiceSpec& v, double phase, double dt, double noiseValue) {
    switch (v.wave) {
        case Wave::Square: {
            double s = phase < v.duty ? 1.0 : -1.0;
            s += polyBlep(phase, dt);
            // The second correction sits at the falling edge, which is at phase `duty`.
            s -= polyBlep(std::fmod(phase + 1 - v.duty, 1.0), dt);
            // The pulse's mean is 2 * duty - 1; for duty 0.25 that is -0.5, so 0.5 is added.
            return s - (2 * v.duty - 1);  // a narrow pulse is not centred: take its mean away
        }
        case Wave::Saw:
            return 2 * phase - 1 - polyBlep(phase, dt);
        case Wave::Triangle:
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Sine:
            return std::sin(2 * std::numbers::pi * phase);
        case Wave::Noise:
            return noiseValue;
    }
    return 0;
}

double semitoneOffset(const VoiceSpec& v, double t) {
    double semis = 0;
    if (v.slideSemitones != 0) {
        // The slide is linear in semitones, so it is exponential in Hz; a slide time of 0 jumps
        // straight to the target.
        semis += v.slideSeconds > 0 ? v.slideSemitones * std::min(1.0, t / v.slideSeconds)
                                    : v.slideSemitones;
    }
    if (v.vibratoSemitones != 0) {
        semis += v.vibratoSemitones * std::sin(2 * std::numbers::pi * v.vibratoHz * t);
    }
    if (!v.arp.empty() && v.arpSeconds > 0) {
        // With arp step 0.05 s and offsets 0 4 7, t = 0.12 s is step 2, which adds 7 semitones.
        const auto step = static_cast<std::size_t>(t / v.arpSeconds);
        semis += v.arp[step % v.arp.size()];
    }
    return semis;
}

bool parseWave(const std::string& name, Wave& wave) {
    static const std::pair<const char*, Wave> kWaves[] = {{"square", Wave::Square},
                                                          {"triangle", Wave::Triangle},
                                                          {"saw", Wave::Saw},
                                                          {"sine", Wave::Sine},
                                                          {"noise", Wave::Noise}};
    for (const auto& [n, w] : kWaves) {
        if (name == n) {
            wave = w;
            return true;
        }
    }
    return false;
}

}  // namespace

double Envelope::level(double t, double gate) const {
    auto keyLevel = [this](double s) {
        // With attack 0, s < attack is never true, so there is no division by zero; a decay of 0
        // is skipped the same way.
        if (s < attack) return s / attack;
        if (s < attack + decay) return sustain + (1 - sustain) * fallCurve((s - attack) / decay);
        return sustain;
    };
    if (t < 0) return 0;
    if (t < gate) return keyLevel(t);
    if (release <= 0 || t >= gate + release) return 0;
    // The release starts from whatever level the key reached; a gate cut off mid-attack releases
    // from that partial level.
    return keyLevel(gate) * fallCurve((t - gate) / release);
}

double voicePitch(const VoiceSpec& v, double noteHz) {
    // A noise voice with its own `freq` or `note` keeps that rate even under a music note.
    if (v.wave == Wave::Noise && v.pitchSet) return v.hz;
    if (noteHz > 0) return noteHz;
    // At a rate equal to kSynthRate, the noise draws a new value every sample, which is white
    // noise.
    return v.wave == Wave::Noise && !v.pitchSet ? kSynthRate : v.hz;
}

bool applyVoiceSetting(const SourceContext& ctx, const SourceLine& line, VoiceSpec& v) {
    const std::string& key = line.words[0];
    constexpr double kMaxHz = 20000, kLong = 60;
    if (key == "wave") {
        ctx.expectArgs(line, 1, 2);
        // Without a duty word, the previous duty is kept.
        if (!parseWave(line.words[1], v.wave)) {
            ctx.fail(line,
                     "unknown wave '" + line.words[1] + "' (square, triangle, saw, sine or noise)");
        }
        if (line.words.size() == 3) {
            // A duty is accepted only with the square wave.
            if (v.wave != Wave::Square) ctx.fail(line, "only a square wave takes a duty");
            v.duty = ctx.number(line, 2, 0.01, 0.99);
        }
    } else if (key == "freq") {
        ctx.expectArgs(line, 1, 1);
        v.hz = ctx.number(line, 1, 1, 100000);
        v.pitchSet = true;
    } else if (key == "note") {
        ctx.expectArgs(line, 1, 1);
        if (!parseNoteName(line.words[1], v.hz)) {
            ctx.fail(line, "'" + line.words[1] + "' is not a note name (such as C4, F#3, Bb5)");
        }
        v.pitchSet = true;
    } else if (key == "slide") {
        ctx.expectArgs(line, 2, 2);
        v.slideSemitones = ctx.number(line, 1, -96, 96);
        v.slideSeconds = ctx.number(line, 2, 0, kLong);
    } else if (key == "vibrato") {
        ctx.expectArgs(line, 2, 2);
        v.vibratoSemitones = ctx.number(line, 1, 0, 24);
        v.vibratoHz = ctx.number(line, 2, 0, 100);
    } else if (key == "arp") {
        ctx.expectArgs(line, 2, 16);
        v.arpSeconds = ctx.number(line, 1, 0.001, kLong);
        // A repeated 'arp' line replaces the earlier offsets instead of adding to them.
        v.arp.clear();
        for (std::size_t i = 2; i < line.words.size(); ++i)
            v.arp.push_back(ctx.number(line, i, -48, 48));
    } else if (key == "env") {
        ctx.expectArgs(line, 4, 4);
        v.env.attack = ctx.number(line, 1, 0, kLong);
        v.env.decay = ctx.number(line, 2, 0, kLong);
        v.env.sustain = ctx.number(line, 3, 0, 1);
        v.env.release = ctx.number(line, 4, 0, kLong);
    } else if (key == "hold") {
        ctx.expectArgs(line, 1, 1);
        v.env.hold = ctx.number(line, 1, 0, kLong);
    } else if (key == "lowpass" || key == "highpass") {
        ctx.expectArgs(line, 1, 2);
        const double from = ctx.number(line, 1, 10, kMaxHz);
        // With one value the end cutoff is 0, which sweep() treats as a fixed cutoff.
        const double to = line.words.size() == 3 ? ctx.number(line, 2, 10, kMaxHz) : 0;
        (key == "lowpass" ? v.lowpassHz : v.highpassHz) = from;
        (key == "lowpass" ? v.lowpassEndHz : v.highpassEndHz) = to;
    } else if (key == "gain") {
        ctx.expectArgs(line, 1, 1);
        v.gain = ctx.number(line, 1, 0, 4);
    } else if (key == "pan") {
        ctx.expectArgs(line, 1, 1);
        v.pan = ctx.number(line, 1, -1, 1);
    } else if (key == "at") {
        ctx.expectArgs(line, 1, 1);
        v.at = ctx.number(line, 1, 0, kLong);
    } else {
        return false;
    }
    return true;
}

std::vector<float> renderVoice(const VoiceSpec& v, double hz, double gate, std::uint32_t seed) {
    const double total = gate + v.env.release;
    // The small epsilon stops a product that should be whole, such as 0.1 * 44100, from rounding
    // up to one extra frame.
    const auto frames = static_cast<std::size_t>(std::ceil(total * kSynthRate - 1e-6));
    std::vector<float> out(frames);
    Noise noise(seed);
    Filter low, high;
    double phase = 0, held = noise.next();
    // An update every 32 frames is about 0.73 ms at 44100 Hz.
    constexpr std::size_t kCoefficientStep = 32;  // filter sweeps are updated this often
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        if (i % kCoefficientStep == 0) {
            if (v.lowpassHz > 0) low.setCutoff(sweep(v.lowpassHz, v.lowpassEndHz, t, total));
            if (v.highpassHz > 0) high.setCutoff(sweep(v.highpassHz, v.highpassEndHz, t, total));
        }
        const double f = hz * std::pow(2.0, semitoneOffset(v, t) / 12);
        // Capping dt at 0.5 keeps polyBlep's two correction regions from overlapping at very high
        // pitches.
        const double dt = std::min(0.5, f / kSynthRate);
        double s = oscillator(v, phase, dt, held);
        phase += f / kSynthRate;
        if (phase >= 1) {
            // floor() removes whole cycles, because a noise rate above kSynthRate can advance the
            // phase by more than one cycle in a single sample.
            phase -= std::floor(phase);
            // For noise the pitch sets how often a new random value is drawn: low ones rumble.
            held = noise.next();
        }
        double unused = 0;
        if (v.lowpassHz > 0) s = low.run(s, unused);
        // The second argument is a reference to s, so the high-pass output replaces s after the
        // low-pass stage.
        if (v.highpassHz > 0) high.run(s, s);
        out[i] = static_cast<float>(s * v.env.level(t, gate) * v.gain);
    }
    return out;
}

}  // namespace content
