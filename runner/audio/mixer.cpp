/*
 * Mixes registered sounds through voices into interleaved stereo, one chunk at a time. Sounds sit
 * in a vector by index, where a slot with zero channels is empty; voices count as live only while
 * fadeLeft is negative. play adds a pending voice that commit releases. mix cuts the request into
 * chunks ending where gain ramps end, and mixChunk applies sound and voice gains, stop fades and
 * looping, then drops finished voices; with no output buffer it only advances them.
 */
#include "runner/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace runner {

namespace {

// Gains are worked out at the edges of chunks this long and interpolated inside them.
constexpr int kChunkFrames = 64;

// Zero, negative or NaN times give 0 frames, an immediate set; 10 ms gives 441 frames.
std::int64_t msToFrames(double ms) {
    if (!(ms > 0)) return 0;
    return static_cast<std::int64_t>(std::llround(ms * kAudioRate / 1000.0));
}

// Saturates rather than wraps when several loud voices sum past the 16-bit range.
std::int16_t clampSample(float x) {
    if (x >= 32767.0f) return 32767;
    if (x <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(std::lrintf(x));
}

}  // namespace

// Negative targets become 0; a ramp of zero or fewer frames jumps to the target at once and never
// counts as moving.
void GainRamp::set(double target, std::int64_t frames) {
    target_ = std::max(0.0, target);
    remaining_ = frames;
    if (frames <= 0) value_ = target_;
}

// From 1.0 toward 0 with 100 frames left, valueAfter(25) is 0.75; at or past the end it is exactly
// the target.
double GainRamp::valueAfter(std::int64_t frames) const {
    if (frames >= remaining_) return target_;
    return value_ + (target_ - value_) * static_cast<double>(frames) / remaining_;
}

// The value moves before remaining_ shrinks, because valueAfter divides by the old count.
void GainRamp::advance(std::int64_t frames) {
    value_ = valueAfter(frames);
    remaining_ = std::max<std::int64_t>(0, remaining_ - frames);
}

// Voices of the old sound are erased at once, with no fade, so none keeps a position or decoder
// from the sound being replaced; slots added by the resize stay empty.
void Mixer::replaceSound(int index, Sound sound) {
    std::erase_if(voices_, [index](const Voice& v) { return v.sound == index; });
    if (static_cast<std::size_t>(index) >= sounds_.size()) sounds_.resize(index + 1);
    sounds_[index] = std::move(sound);
}

bool Mixer::setSound(int index, std::vector<std::int16_t> samples, int channels) {
    if (index < 0 || index >= kFirstVoiceId || (channels != 1 && channels != 2)) return false;
    // A stereo buffer with an odd sample count would end on half a frame, so it is refused.
    if (samples.size() % channels != 0) return false;
    Sound s;
    s.frames = static_cast<std::int64_t>(samples.size()) / channels;
    s.samples = std::move(samples);
    s.channels = channels;
    replaceSound(index, std::move(s));
    return true;
}

bool Mixer::setCompressedSound(int index, SharedBytes ogg, int channels, std::uint32_t lead,
                               std::uint32_t frames) {
    if (index < 0 || index >= kFirstVoiceId || (channels != 1 && channels != 2)) return false;
    if (ogg.size == 0 || frames == 0) return false;
    Sound s;
    s.frames = frames;
    s.ogg = std::move(ogg);
    s.lead = lead;
    s.channels = channels;
    replaceSound(index, std::move(s));
    return true;
}

bool Mixer::hasSound(int index) const {
    return sound(index) != nullptr;
}

const Mixer::Sound* Mixer::sound(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= sounds_.size()) return nullptr;
    const Sound& s = sounds_[index];
    return s.channels == 0 ? nullptr : &s;
}

Mixer::Sound* Mixer::sound(int index) {
    return const_cast<Sound*>(static_cast<const Mixer*>(this)->sound(index));
}

// Only voices not stopping are found, so a fading voice is invisible to gain, position and length
// queries.
const Mixer::Voice* Mixer::voice(int id) const {
    for (const Voice& v : voices_) {
        if (v.id == id && v.fadeLeft < 0) return &v;
    }
    return nullptr;
}

Mixer::Voice* Mixer::voice(int id) {
    return const_cast<Voice*>(static_cast<const Mixer*>(this)->voice(id));
}

int Mixer::liveVoiceCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const Voice& v) { return v.fadeLeft < 0; }));
}

// At the limit the live voice of lowest priority is stopped, the first found winning ties, which
// is the oldest since voices are appended in order; a new voice is refused only when every live
// voice has higher priority. Fading voices do not count toward the limit.
bool Mixer::makeRoom(double priority) {
    if (liveVoiceCount() < kMaxVoices) return true;
    Voice* weakest = nullptr;
    for (Voice& v : voices_) {
        if (v.fadeLeft < 0 && (!weakest || v.priority < weakest->priority)) weakest = &v;
    }
    if (!weakest || weakest->priority > priority) return false;
    stopVoice(*weakest);
    return true;
}

int Mixer::play(int soundIndex, double priority, bool loop) {
    if (!sound(soundIndex) || !makeRoom(priority)) return -1;
    Voice v;
    v.id = nextId_++;
    v.sound = soundIndex;
    v.priority = priority;
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::commit() {
    for (Voice& v : voices_) v.pending = false;
}

bool Mixer::isPlaying(int handle) const {
    if (handle >= kFirstVoiceId) return voice(handle) != nullptr;
    return std::any_of(voices_.begin(), voices_.end(),
                       [handle](const Voice& v) { return v.sound == handle && v.fadeLeft < 0; });
}

void Mixer::stopVoice(Voice& v) {
    // A voice that never sounded can go at once; one that did fades out.
    v.fadeLeft = v.pending ? 0 : kStopFadeFrames;
}

// Pending voices reach fadeLeft 0 and are erased here at once; voices that already sounded stay
// until mixChunk finishes their fade.
void Mixer::stop(int handle) {
    for (Voice& v : voices_) {
        if (v.fadeLeft >= 0) continue;
        if (handle >= kFirstVoiceId ? v.id == handle : v.sound == handle) stopVoice(v);
    }
    std::erase_if(voices_, [](const Voice& v) { return v.fadeLeft == 0; });
}

void Mixer::setGain(int handle, double gain, double ms) {
    if (handle >= kFirstVoiceId) {
        if (Voice* v = voice(handle)) v->gain.set(gain, msToFrames(ms));
    } else if (Sound* s = sound(handle)) {
        s->gain.set(gain, msToFrames(ms));
    }
}

double Mixer::gain(int handle) const {
    if (handle >= kFirstVoiceId) {
        const Voice* v = voice(handle);
        return v ? v->gain.value() : 0.0;
    }
    const Sound* s = sound(handle);
    return s ? s->gain.value() : 0.0;
}

// A looping voice that has just reached its end holds position equal to the length until its next
// run wraps it, so the modulo reports that as 0.
double Mixer::trackPosition(int id) const {
    const Voice* v = id >= kFirstVoiceId ? voice(id) : nullptr;
    if (!v) return 0.0;
    const std::int64_t frames = sounds_[v->sound].frames;
    const std::int64_t pos = frames > 0 ? v->position % frames : 0;
    return static_cast<double>(v->loop ? pos : v->position) / kAudioRate;
}

double Mixer::soundLength(int handle) const {
    int index = handle;
    if (handle >= kFirstVoiceId) {
        const Voice* v = voice(handle);
        if (!v) return 0.0;
        index = v->sound;
    }
    const Sound* s = sound(index);
    return s ? static_cast<double>(s->frames) / kAudioRate : 0.0;
}

// The voice's next `frames` frames of its sound, interleaved.
const std::int16_t* Mixer::samplesAt(Voice& v, const Sound& s, int frames) {
    // PCM is read in place; a compressed sound gets its decoder on first output and is moved to
    // the voice's position before each read into decoded_, which the next call overwrites.
    if (s.ogg.size == 0) return s.samples.data() + v.position * s.channels;
    if (!v.stream) v.stream = std::make_unique<VorbisStream>(s.ogg, s.channels, s.lead);
    v.stream->moveTo(v.position);
    decoded_.resize(static_cast<std::size_t>(frames * s.channels));
    v.stream->read(decoded_.data(), frames);
    return decoded_.data();
}

// Gain steps linearly from g0 toward g1 frame by frame; the loop splits the chunk at the sound's
// end, so a looping long sound with 10 frames left plays 10, wraps to 0, then plays 54 of a
// 64-frame chunk.
void Mixer::mixVoice(Voice& v, const Sound& s, float* acc, int frames, double g0, double g1) {
    const float step = static_cast<float>((g1 - g0) / frames);
    float g = static_cast<float>(g0);
    int done = 0;
    while (done < frames && s.frames > 0) {
        if (v.position >= s.frames) {
            if (!v.loop) break;
            v.position = 0;  // sample-exact wrap: the next frame is the sound's first
        }
        const int run =
            static_cast<int>(std::min<std::int64_t>(frames - done, s.frames - v.position));
        float* dst = acc ? acc + 2 * done : nullptr;
        if (!dst) {
            g += step * run;  // advancing only: the virtual clock without a listener
        } else if (const std::int16_t* src = samplesAt(v, s, run); s.channels == 1) {
            for (int i = 0; i < run; ++i, g += step) {
                const float x = src[i] * g;
                dst[2 * i] += x;
                dst[2 * i + 1] += x;
            }
        } else {
            for (int i = 0; i < run; ++i, g += step) {
                dst[2 * i] += src[2 * i] * g;
                dst[2 * i + 1] += src[2 * i + 1] * g;
            }
        }
        done += run;
        v.position += run;
    }
}

// Gains multiply at both chunk edges and a stopping voice is also scaled by its fade. A voice ends
// when its fade reaches 0, or past the end of a sound it does not loop, or when it loops an empty
// sound; pending voices are never erased here.
void Mixer::mixChunk(float* acc, int frames) {
    for (Voice& v : voices_) {
        if (v.pending) continue;
        Sound& s = sounds_[v.sound];
        double g0 = s.gain.value() * v.gain.value();
        double g1 = s.gain.valueAfter(frames) * v.gain.valueAfter(frames);
        if (v.fadeLeft >= 0) {
            // fadeLeft 128 over a 64-frame chunk scales from 1 to 0.5 and leaves 64.
            g0 *= static_cast<double>(v.fadeLeft) / kStopFadeFrames;
            g1 *= static_cast<double>(std::max(0, v.fadeLeft - frames)) / kStopFadeFrames;
            v.fadeLeft = std::max(0, v.fadeLeft - frames);
        }
        mixVoice(v, s, acc, frames, g0, g1);
        v.gain.advance(frames);
    }
    for (Sound& s : sounds_) s.gain.advance(frames);
    std::erase_if(voices_, [this](const Voice& v) {
        const std::int64_t length = sounds_[v.sound].frames;
        const bool ended = v.position >= length && (!v.loop || length == 0);
        return !v.pending && (v.fadeLeft == 0 || ended);
    });
}

// Chunks end where a gain ramp ends, so that gains are linear inside every chunk.
int Mixer::chunkLength(int frames) const {
    // With a ramp 20 frames from its end and 100 frames asked, the chunk is 20, so the next chunk
    // starts on the target.
    std::int64_t n = std::min(kChunkFrames, frames);
    auto limit = [&n](const GainRamp& g) {
        if (g.remaining() > 0) n = std::min(n, g.remaining());
    };
    for (const Voice& v : voices_) limit(v.gain);
    for (const Sound& s : sounds_) limit(s.gain);
    return static_cast<int>(n);
}

bool Mixer::gainsMoving() const {
    for (const Voice& v : voices_) {
        if (v.gain.remaining() > 0) return true;
    }
    for (const Sound& s : sounds_) {
        if (s.gain.remaining() > 0) return true;
    }
    return false;
}

void Mixer::mix(std::int16_t* out, int frames) {
    if (!out && !gainsMoving()) {
        // Only the positions move (and stop fades count down), alike in one step or in chunks.
        mixChunk(nullptr, frames);
        return;
    }
    // acc_ holds one chunk of stereo float sums, cleared before each chunk; output is written at 2
    // * done because it is interleaved.
    acc_.resize(2 * kChunkFrames);
    for (int done = 0, n = 0; done < frames; done += n) {
        n = chunkLength(frames - done);
        if (!out) {
            mixChunk(nullptr, n);
            continue;
        }
        std::fill(acc_.begin(), acc_.end(), 0.0f);
        mixChunk(acc_.data(), n);
        for (int i = 0; i < 2 * n; ++i) out[2 * done + i] = clampSample(acc_[i]);
    }
}

}  // namespace runner
