/*
 * Encodes 16-bit PCM as Ogg Vorbis bytes at kSynthRate. Context frames are added before and after
 * the sound. For a wrapped sound they hold its own end and start, so the encoder sees the loop
 * continue; otherwise they are silence. The result records the lead and frame counts so the
 * sound's own frames can be found after decoding. Encoder setup, header pages, audio blocks and
 * the end-of-stream call follow libvorbis's required order.
 */
#include "tools/synth/vorbis_encode.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

#include "tools/synth/voice.h"

namespace content {

namespace {

// The encoder's state, released on every way out.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set only after the analysis, block and stream state are initialised; the destructor clears
    // those only when it is set, so an early throw frees just what exists.
    bool analysing = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

EncodedSound encodeVorbis(const Pcm& pcm, bool wrapped, float quality) {
    const int channels = pcm.channels;
    const std::size_t frames = pcm.frames();
    const std::size_t context = kVorbisContextFrames;
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, channels, kSynthRate, quality) != 0) {
        throw std::runtime_error("the Vorbis encoder refuses " + std::to_string(channels) +
                                 " channels at " + std::to_string(kSynthRate) + " Hz");
    }
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, 1);  // a fixed serial number: the same input gives the same bytes
    e.analysing = true;

    EncodedSound out;
    ogg_packet id, comments, books;
    // The three header packets are flushed onto their own pages before any audio page is written.
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &books);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &books);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) append(out.ogg, page);

    // The lead, the sound, the tail: the sound's own frames wrapped around, or silence.
    auto sample = [&](std::size_t frame, int channel) -> float {
        std::size_t at = frame;
        if (at < context || at >= context + frames) {
            if (!wrapped || frames == 0) return 0.0f;
            // With 1000 frames and 256 context frames, lead frame 0 reads frame 744 (the sound's
            // last 256 frames), and tail frame 1256 reads frame 0. The modulo also covers context
            // longer than the sound.
            at = (at + frames - context % frames) % frames;
        } else {
            at -= context;
        }
        return pcm.samples[at * static_cast<std::size_t>(channels) +
                           static_cast<std::size_t>(channel)] /
               32768.0f;
    };
    const std::size_t total = context + frames + context;
    constexpr std::size_t kBlock = 4096;
    // The loop runs once more with n = 0 after all frames are written, which signals the end of
    // the stream, then breaks after draining the last blocks.
    for (std::size_t done = 0; done <= total;) {
        const std::size_t n = std::min(kBlock, total - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            for (int c = 0; c < channels; ++c) {
                for (std::size_t i = 0; i < n; ++i) buffer[c][i] = sample(done + i, c);
            }
        }
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));  // 0 ends the stream
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) != 0) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) append(out.ogg, page);
            }
        }
        if (n == 0) break;
        done += n;
    }
    while (ogg_stream_flush(&e.stream, &page) != 0) append(out.ogg, page);
    // The lead is the number of context frames that come before the sound's first frame in the
    // decoded stream.
    out.lead = static_cast<std::uint32_t>(context);
    out.frames = static_cast<std::uint32_t>(frames);
    return out;
}

}  // namespace content
