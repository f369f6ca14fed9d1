// Sound effects as synthesis recipes: layered voices ("part" blocks) rendered to one mono
// sound, scaled so that its peak sits at the recipe's peak level. Format: docs/formats/sounds.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/synth/pcm.h"
#include "tools/synth/voice.h"

namespace content {

struct SoundEffect {
    double peakDb = -1.0;
    std::vector<VoiceSpec> parts;
};

// Throws SourceError naming `file` and the line of the first fault.
SoundEffect parseSoundEffect(std::string_view text, const std::string& file);
Pcm renderSoundEffect(const SoundEffect& effect);

}  // namespace content
