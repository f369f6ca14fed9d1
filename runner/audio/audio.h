// The audio built-ins of the game's code, on one mixer that either feeds SDL's audio device or
// runs on a virtual clock (headless runs and tests: exactly 1/60 s of samples per game frame).
#pragma once

#include <cstdint>
#include <vector>

#include "runner/audio/mixer.h"

namespace runner {

// Opens SDL's audio device. On failure says why on stderr, stays on the virtual clock and
// returns false: the game runs on without sound.
bool audio_open_device();
// Closes the device (if any), drops every sound and voice and returns to the virtual clock.
void audio_close();
bool audio_device_open();

// Makes sound `index` available: interleaved 16-bit samples at kAudioRate, 1 or 2 channels.
bool audio_register_sound(int index, std::vector<std::int16_t> samples, int channels);
// Makes compressed sound `index` available (see Mixer::setCompressedSound).
bool audio_register_compressed_sound(int index, SharedBytes ogg, int channels, std::uint32_t lead,
                                     std::uint32_t frames);

// The built-ins. Handles are voice ids (>= kFirstVoiceId) or sound indices; numbers that are
// neither name nothing and are ignored.
double audio_play_sound(double sound, double priority, bool loop);
bool audio_is_playing(double handle);
void audio_stop_sound(double handle);
void audio_sound_gain(double handle, double gain, double time_ms);
double audio_sound_get_track_position(double voice);
double audio_sound_length(double handle);

// Once at the end of every game frame: the frame's new voices start together; on the virtual
// clock the mixer then advances exactly one frame (kAudioRate / 60 samples).
void audio_end_frame();

inline constexpr int kFrameSamples = kAudioRate / 60;

// The mixer itself, for tests and the benchmark; not locked.
Mixer& audio_mixer();

}  // namespace runner
