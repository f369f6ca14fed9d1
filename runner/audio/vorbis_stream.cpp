/*
 * Turns an in-memory Ogg Vorbis stream into interleaved 16-bit frames on demand, hiding the first
 * lead decoded frames so that position 0 is decoded frame lead. read advances position_ by every
 * frame asked for and pads with silence. moveTo goes forward by decoding and discarding frames,
 * and backward by rewinding and skipping the lead again.
 */
#include "runner/audio/vorbis_stream.h"

#include <algorithm>
#include <climits>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace runner {

VorbisStream::VorbisStream(SharedBytes ogg, int channels, std::uint32_t lead)
    : ogg_(std::move(ogg)), channels_(channels), lead_(lead) {
    // stb_vorbis takes an int length, so empty data or data longer than INT_MAX leaves the stream
    // invalid.
    if (ogg_.size == 0 || ogg_.size > INT_MAX) return;
    int error = 0;
    decoder_ = stb_vorbis_open_memory(ogg_.data, static_cast<int>(ogg_.size), &error, nullptr);
    if (decoder_ && stb_vorbis_get_info(decoder_).channels != channels_) {
        stb_vorbis_close(decoder_);
        decoder_ = nullptr;
    }
    if (decoder_) skip(lead_);
    // skip works through read, which counted the lead into position_; resetting it keeps position
    // counting sound frames only.
    position_ = 0;
}

VorbisStream::~VorbisStream() {
    if (decoder_) stb_vorbis_close(decoder_);
}

void VorbisStream::read(std::int16_t* out, int frames) {
    int done = 0;
    while (decoder_ && done < frames) {
        const int got = stb_vorbis_get_samples_short_interleaved(
            decoder_, channels_, out + done * channels_, (frames - done) * channels_);
        if (got <= 0) break;
        done += got;
    }
    std::fill(out + done * channels_, out + frames * channels_, std::int16_t{0});
    position_ += frames;
}

void VorbisStream::skip(std::int64_t frames) {
    std::int16_t scratch[2 * 1024];
    while (frames > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(frames, 1024));
        read(scratch, n);
        frames -= n;
    }
}

void VorbisStream::moveTo(std::int64_t position) {
    if (!decoder_) {
        position_ = position;
        return;
    }
    if (position < position_) {
        stb_vorbis_seek_start(decoder_);
        position_ = 0;
        skip(lead_);
        position_ = 0;
    }
    skip(position - position_);
}

}  // namespace runner
