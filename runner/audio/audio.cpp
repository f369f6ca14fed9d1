#include "runner/audio/audio.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace runner {

namespace {

// The device buffer: about 12 ms, short enough that a voice started by a frame sounds within
// one frame of it.
constexpr Uint16 kDeviceBufferFrames = 512;

struct AudioState {
    Mixer mixer;
    SDL_AudioDeviceID device = 0;
};

AudioState& state() {
    static AudioState s;
    return s;
}

// Holds SDL's lock on the device while the game thread touches the mixer; no-op on the
// virtual clock, where there is no other thread.
class MixerLock {
  public:
    MixerLock() {
        if (state().device) SDL_LockAudioDevice(state().device);
    }
    ~MixerLock() {
        if (state().device) SDL_UnlockAudioDevice(state().device);
    }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;
};

void deviceCallback(void* /*userdata*/, Uint8* stream, int bytes) {
    const int frames = bytes / static_cast<int>(kAudioOutputChannels * sizeof(std::int16_t));
    state().mixer.mix(static_cast<std::int16_t*>(static_cast<void*>(stream)), frames);
}

// The game passes handles as reals; anything that is not a whole number in int range names
// nothing.
int toHandle(double value) {
    if (!std::isfinite(value) || value < 0 || value > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(std::lround(value));
}

// ALSA prints its own errors while SDL looks for a device (eight lines when there is no sound
// card); the game says what came of it in one line of its own. ALSA is the library SDL loads,
// so its error printer is turned off through the same library, when there is one.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static void* const alsa = SDL_LoadObject("libasound.so.2");
    if (!alsa) return;
    using Printer = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetPrinter = int (*)(Printer);
    if (auto set =
            reinterpret_cast<SetPrinter>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"))) {
        set(quietAlsaError);
    }
}

}  // namespace

bool audio_open_device() {
    if (state().device) return true;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "tarvolin: no sound: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioOutputChannels;
    want.samples = kDeviceBufferFrames;
    want.callback = deviceCallback;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        std::fprintf(stderr, "tarvolin: no sound: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    state().device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void audio_close() {
    if (state().device) {
        SDL_CloseAudioDevice(state().device);
        state().device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    state().mixer = Mixer{};
}

bool audio_device_open() {
    return state().device != 0;
}

bool audio_register_sound(int index, std::vector<std::int16_t> samples, int channels) {
    MixerLock lock;
    return state().mixer.setSound(index, std::move(samples), channels);
}

bool audio_register_compressed_sound(int index, SharedBytes ogg, int channels, std::uint32_t lead,
                                     std::uint32_t frames) {
    MixerLock lock;
    return state().mixer.setCompressedSound(index, std::move(ogg), channels, lead, frames);
}

double audio_play_sound(double sound, double priority, bool loop) {
    const int index = toHandle(sound);
    if (index < 0 || index >= kFirstVoiceId) return -1;
    MixerLock lock;
    return state().mixer.play(index, priority, loop);
}

bool audio_is_playing(double handle) {
    MixerLock lock;
    return state().mixer.isPlaying(toHandle(handle));
}

void audio_stop_sound(double handle) {
    MixerLock lock;
    state().mixer.stop(toHandle(handle));
}

void audio_sound_gain(double handle, double gain, double time_ms) {
    MixerLock lock;
    state().mixer.setGain(toHandle(handle), gain, time_ms);
}

double audio_sound_get_track_position(double voice) {
    MixerLock lock;
    return state().mixer.trackPosition(toHandle(voice));
}

double audio_sound_length(double handle) {
    MixerLock lock;
    return state().mixer.soundLength(toHandle(handle));
}

void audio_end_frame() {
    MixerLock lock;
    state().mixer.commit();
    if (!state().device) state().mixer.mix(nullptr, kFrameSamples);
}

Mixer& audio_mixer() {
    return state().mixer;
}

}  // namespace runner
