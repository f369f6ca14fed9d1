// Decodes a compressed sound while it plays: an Ogg Vorbis stream in memory (usually the mapped
// data file) whose decoded frames [lead, lead + frames) are the sound.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/datafile/shared_bytes.h"

struct stb_vorbis;

namespace runner {

class VorbisStream {
  public:
    VorbisStream(SharedBytes ogg, int channels, std::uint32_t lead);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // True when the bytes hold a Vorbis stream of the expected channel count.
    bool valid() const { return decoder_ != nullptr; }
    // Decodes the next `frames` frames of the sound into `out` (interleaved 16-bit); frames the
    // stream does not have (or all of them, for an invalid stream) are silence.
    void read(std::int16_t* out, int frames);
    // Moves to frame `position` of the sound: forward by decoding, backward from the start.
    void moveTo(std::int64_t position);
    std::int64_t position() const { return position_; }

  private:
    void skip(std::int64_t frames);

    SharedBytes ogg_;
    int channels_;
    std::uint32_t lead_;
    stb_vorbis* decoder_ = nullptr;
    std::int64_t position_ = 0;
};

}  // namespace runner
