// Long sounds are stored in game.ios as Ogg Vorbis, with a lead of context before the sound and
// a tail after it, so that the codec's edges fall outside the sound: for a sound the runner
// loops, the lead is the sound's own end and the tail its start, which makes the wrap from the
// last sample to the first as seamless as the middle of the sound.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/synth/pcm.h"

namespace content {

// Frames of context on each side of an encoded sound: more than a Vorbis long block.
inline constexpr std::uint32_t kVorbisContextFrames = 4096;

struct EncodedSound {
    std::vector<std::uint8_t> ogg;  // the whole Ogg Vorbis stream
    std::uint32_t lead = 0;         // decoded frames before the sound's first
    std::uint32_t frames = 0;       // the sound's own frames
};

// Deterministic: the same samples give the same bytes. Throws std::runtime_error when the
// encoder refuses the format.
EncodedSound encodeVorbis(const Pcm& pcm, bool wrapped, float quality = 0.4f);

}  // namespace content
