// The game's own software mixer: sounds are 16-bit PCM buffers registered by sound index, voices
// play them with a gain, a position and optional sample-exact looping. The mixer knows nothing of
// devices or threads; the audio module feeds it from SDL's callback or from the virtual clock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/audio/vorbis_stream.h"

namespace runner {

// One output format for everything: the sound sources are rendered at this rate too.
inline constexpr int kAudioRate = 44100;
inline constexpr int kAudioOutputChannels = 2;
// Voice ids start here so that they never collide with a sound index.
inline constexpr int kFirstVoiceId = 100000;
// More voices than this at once means something is starting sounds every frame; the voice with
// the lowest priority (the oldest among equals) gives way.
inline constexpr int kMaxVoices = 128;
// A stopped voice fades out over this many frames instead of cutting off with a click.
inline constexpr int kStopFadeFrames = 128;

// A gain that moves linearly to its target over a number of output frames.
class GainRamp {
  public:
    void set(double target, std::int64_t frames);
    double value() const { return value_; }
    // The value after `frames` more frames, without moving.
    double valueAfter(std::int64_t frames) const;
    void advance(std::int64_t frames);
    std::int64_t remaining() const { return remaining_; }

  private:
    double value_ = 1.0;
    double target_ = 1.0;
    std::int64_t remaining_ = 0;
};

class Mixer {
  public:
    // Registers (or replaces) sound `index`: interleaved samples with 1 or 2 channels at
    // kAudioRate. Voices of a replaced sound stop. Returns false for a bad index or channel count.
    bool setSound(int index, std::vector<std::int16_t> samples, int channels);
    // Registers a compressed sound of `frames` frames: decoded frames [lead, lead + frames) of
    // the Ogg Vorbis stream `ogg`, decoded while a voice plays it and only when there is output
    // (the virtual clock only counts frames). Returns false for a bad index, channel count or
    // length.
    bool setCompressedSound(int index, SharedBytes ogg, int channels, std::uint32_t lead,
                            std::uint32_t frames);
    bool hasSound(int index) const;

    // Starts a voice of `sound`; returns its id (>= kFirstVoiceId), or -1 when there is no such
    // sound or every voice slot holds a voice of higher priority. The voice waits until the next
    // `commit()` before it sounds, so that all of a game frame's changes start together.
    int play(int sound, double priority, bool loop);
    // Voices created since the last commit start sounding.
    void commit();

    // `handle` is a voice id or a sound index (meaning every voice of that sound).
    bool isPlaying(int handle) const;
    void stop(int handle);
    // For a voice: its own gain. For a sound index: the sound's gain, which multiplies the gain of
    // every voice of that sound, now and later. `ms` 0 sets it at once; otherwise a linear ramp.
    void setGain(int handle, double gain, double ms);
    double gain(int handle) const;

    // Seconds from the start of the voice's sound (wrapped for a looping voice); 0 when the id
    // names no live voice.
    double trackPosition(int voice) const;
    // Length in seconds of a sound, or of a voice's sound; 0 when there is none.
    double soundLength(int handle) const;

    // Mixes `frames` stereo frames into `out` (interleaved, overwritten), clamped to 16 bits.
    // With `out` null the voices advance without producing output.
    void mix(std::int16_t* out, int frames);

    int liveVoiceCount() const;

  private:
    struct Sound {
        std::vector<std::int16_t> samples;
        SharedBytes ogg;  // a compressed sound, with the lead of context before it
        std::uint32_t lead = 0;
        int channels = 0;
        std::int64_t frames = 0;
        GainRamp gain;
    };
    struct Voice {
        int id = 0;
        int sound = 0;
        double priority = 0;
        bool loop = false;
        bool pending = true;
        std::int64_t position = 0;  // in frames
        GainRamp gain;
        int fadeLeft = -1;  // frames of the stop fade left; -1 while not stopping
        std::unique_ptr<VorbisStream> stream;  // of a compressed sound, once it has output
    };

    const Sound* sound(int index) const;
    Sound* sound(int index);
    const Voice* voice(int id) const;
    Voice* voice(int id);
    void stopVoice(Voice& v);
    bool makeRoom(double priority);
    int chunkLength(int frames) const;
    // Whether a gain ramp is under way.
    bool gainsMoving() const;
    void mixChunk(float* acc, int frames);
    void mixVoice(Voice& v, const Sound& s, float* acc, int frames, double g0, double g1);
    const std::int16_t* samplesAt(Voice& v, const Sound& s, int frames);
    void replaceSound(int index, Sound sound);

    std::vector<Sound> sounds_;
    std::vector<Voice> voices_;
    int nextId_ = kFirstVoiceId;
    std::vector<float> acc_;
    std::vector<std::int16_t> decoded_;  // a compressed voice's samples for the chunk
};

}  // namespace runner
