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
    return linear > 0 ? 20 * std::log10(linear) : -200.0;
}

void put16(std::ofstream& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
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
    return {toDb(peak), toDb(rms)};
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
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, channels);
    put32(out, kSynthRate);
    put32(out, kSynthRate * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (const std::int16_t s : pcm.samples) put16(out, static_cast<std::uint16_t>(s));
    return static_cast<bool>(out.flush());
}

}  // namespace content
