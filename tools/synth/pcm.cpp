/*
 * Converts mixed float sound to 16-bit samples, measures a sound's level and writes it as a WAV
 * file. measure reports peak and RMS in dB of full scale and two K-weighted loudness figures: the
 * mean over the whole sound and the mean over its loudest 0.4-second window. toPcm turns a float
 * mix and a chosen scale into samples, and writeWav stores them.
 */
#include "tools/synth/pcm.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/synth/voice.h"

namespace content {

double Pcm::seconds() const {
    return static_cast<double>(frames()) / kSynthRate;
}

namespace {

double toDb(double linear) {
    // −200 stands for silence, so a silent sound gets a finite figure rather than minus infinity.
    return linear > 0 ? 20 * std::log10(linear) : -200.0;
}

void put16(std::ofstream& out, std::uint16_t v) {
    // Little-endian, low byte first, as the WAV header and data require.
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A biquad in direct form I.
struct Biquad {
    // The coefficients are already divided by a0, so a0 is taken as 1; x1 and x2 hold the last two
    // inputs and y1 and y2 the last two outputs.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting curve at our rate: a high shelf of +4 dB above about 1.7 kHz, then a high-pass
// at about 38 Hz (the two filters of the broadcast loudness measure, from their analogue
// prototypes).
std::pair<Biquad, Biquad> kWeighting() {
    const double pi = 3.14159265358979323846;
    // Bilinear transform with the frequency prewarped: k = tan(π·f/rate).
    double k = std::tan(pi * 1681.974450955533 / kSynthRate);
    const double q1 = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q1 + k * k;
    const Biquad shelf{(vh + vb * k / q1 + k * k) / a0, 2 * (k * k - vh) / a0,
                       (vh - vb * k / q1 + k * k) / a0, 2 * (k * k - 1) / a0,
                       (1 - k / q1 + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / kSynthRate);
    const double q2 = 0.5003270373238773;
    a0 = 1 + k / q2 + k * k;
    const Biquad highpass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
    return {shelf, highpass};
}

double lufs(double meanSquare) {
    // −0.691 is the loudness measure's fixed offset from mean square to loudness.
    return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : -200.0;
}

}  // namespace

Loudness measure(const Pcm& pcm) {
    double peak = 0, sum = 0;
    for (const std::int16_t s : pcm.samples) {
        const double x = s / 32768.0;
        peak = std::max(peak, std::abs(x));
        sum += x * x;
    }
    const double rms = pcm.samples.empty() ? 0 : std::sqrt(sum / pcm.samples.size());

    // K-weighted energy of every frame, channels summed.
    const std::size_t frames = pcm.frames();
    std::vector<double> energy(frames, 0.0);
    // Fresh filters for each channel, so no filter state carries from one channel into the next.
    for (int ch = 0; ch < pcm.channels; ++ch) {
        auto [shelf, highpass] = kWeighting();
        for (std::size_t i = 0; i < frames; ++i) {
            const double y = highpass(shelf(pcm.samples[i * pcm.channels + ch] / 32768.0));
            energy[i] += y * y;
        }
    }
    double total = 0;
    for (const double e : energy) total += e;
    // Windows of 0.4 seconds, moved on 0.1 seconds at a time.
    constexpr std::size_t kWindow = kSynthRate * 4 / 10, kStep = kSynthRate / 10;
    double loudestWindow = 0;
    // start == 0 forces one window even when the sound is shorter than kWindow; that sum is still
    // divided by the full kWindow, so a short sound measures quieter.
    for (std::size_t start = 0; start == 0 || start + kWindow <= frames; start += kStep) {
        double window = 0;
        for (std::size_t i = start; i < std::min(frames, start + kWindow); ++i) window += energy[i];
        loudestWindow = std::max(loudestWindow, window);
    }
    return {toDb(peak), toDb(rms), lufs(frames ? total / static_cast<double>(frames) : 0),
            lufs(loudestWindow / kWindow)};
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (const float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

Pcm toPcm(const std::vector<float>& samples, int channels, double scale) {
    Pcm pcm;
    pcm.channels = channels;
    pcm.samples.reserve(samples.size());
    for (const float s : samples) {
        // 1.0 maps to 32767; anything past full scale saturates instead of wrapping, so 1.2 at
        // scale 1 gives 39320, clamped to 32767.
        const double x = std::clamp(std::round(s * scale * 32767.0), -32768.0, 32767.0);
        pcm.samples.push_back(static_cast<std::int16_t>(x));
    }
    return pcm;
}

double dbToLinear(double db) {
    return std::pow(10.0, db / 20);
}

bool writeWav(const std::string& path, const Pcm& pcm) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const auto channels = static_cast<std::uint16_t>(pcm.channels);
    out.write("RIFF", 4);
    // The RIFF size counts all that follows this field: 36 more header bytes plus the data.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, channels);
    put32(out, kSynthRate);
    // Bytes per second, then bytes per frame (block align), then bits per sample.
    put32(out, kSynthRate * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (const std::int16_t s : pcm.samples) put16(out, static_cast<std::uint16_t>(s));
    // False if any write left the stream failed, as well as when the file could not be opened.
    return static_cast<bool>(out.flush());
}

}  // namespace content
