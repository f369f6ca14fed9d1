// Music as note patterns: instruments (voices as in sound effects), channels, patterns of rows
// and an order of patterns for an optional intro and for the loop. Rendered to two sounds (intro
// and loop) or one (loop only). Format: docs/formats/music.md.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/synth/pcm.h"
#include "tools/synth/voice.h"

namespace content {

struct Cell {
    enum class Kind { Hold, Off, On } kind = Kind::Hold;
    double hz = 0;
    double velocity = 1;
};

struct Pattern {
    int line = 0;
    std::vector<std::vector<Cell>> rows;  // [row][channel]
};

struct Music {
    double tempo = 0;  // beats per minute
    int rowsPerBeat = 4;
    double handover = 0;  // seconds the intro runs on under the loop's start
    double restart = 0;   // seconds an old loop voice runs on under the new; 0 = wrapped
    double peakDb = -1.0;
    std::vector<VoiceSpec> channels;  // one instrument per channel
    std::map<std::string, Pattern> patterns;
    std::vector<std::string> intro, loop;  // pattern names in playing order

    int samplesPerRow() const;
};

// Throws SourceError naming `file` and the line of the first fault.
Music parseMusic(std::string_view text, const std::string& file);

struct RenderedMusic {
    std::optional<Pcm> intro;          // the intro's music and then `handover` seconds of its tails
    Pcm loop;                          // see loopPeriodFrames
    std::size_t introFrames = 0;       // musical length of the intro
    std::size_t loopPeriodFrames = 0;  // musical length of the loop; with `restart` the sound
                                       // is this plus `restart` seconds of tails, otherwise the
                                       // tails are wrapped onto the loop's start
    bool loopWrapped = false;          // the loop's end runs on into its start (no restart)
};

// Intro and loop share one scale, chosen so that the loudest moment (seams included) peaks at
// the piece's peak level.
RenderedMusic renderMusic(const Music& music);

}  // namespace content
