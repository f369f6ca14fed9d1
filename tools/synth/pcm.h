// Rendered sound: interleaved 16-bit samples at kSynthRate, with the measures the render tool
// prints and a WAV writer for listening.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Pcm {
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved

    std::size_t frames() const { return samples.size() / channels; }
    double seconds() const;
};

struct Loudness {
    double peakDb = 0;  // dBFS of the largest sample
    double rmsDb = 0;   // dBFS of the root mean square over the whole sound
    // Perceived loudness in LUFS: the channels K-weighted (the ear's curve of the usual
    // broadcast loudness measure), their mean squares summed, -0.691 + 10 log10 of that.
    double loudness = 0;  // over the whole sound
    double loudest = 0;   // of the loudest 400 ms (stepped by 100 ms; a shorter sound counts
                          // as 400 ms, so a short blip measures quieter, as the ear hears it)
};
Loudness measure(const Pcm& pcm);

// The largest absolute value of `samples`.
float peakOf(const std::vector<float>& samples);
// Converts float samples (full scale 1.0) times `scale` to 16 bits, rounding and clamping.
Pcm toPcm(const std::vector<float>& samples, int channels, double scale);
// The linear factor of a level in dBFS.
double dbToLinear(double db);

// Writes a 16-bit PCM WAV file; false when the file cannot be written.
bool writeWav(const std::string& path, const Pcm& pcm);

}  // namespace content
