/*
 * Turns a sound-effect recipe into layered voice specs and renders them into one mono sound. Each
 * part is synthesised on its own and added into a float mix at its start offset. The finished mix
 * is then scaled so that its largest sample lands at the recipe's peak level.
 */
#include "tools/synth/sound_effect.h"

#include <algorithm>
#include <cmath>

namespace content {

SoundEffect parseSoundEffect(std::string_view text, const std::string& file) {
    const SourceContext ctx(file);
    SoundEffect effect;
    for (const SourceLine& line : splitSource(text)) {
        const std::string& key = line.words[0];
        // 'part' opens a new voice, and every later setting line edits the newest one; 'peak'
        // belongs to the whole effect, so it may appear anywhere, even before the first part.
        if (key == "part") {
            ctx.expectArgs(line, 0, 0);
            effect.parts.emplace_back();
        } else if (key == "peak") {
            ctx.expectArgs(line, 1, 1);
            effect.peakDb = ctx.number(line, 1, -60, 0);
        } else if (effect.parts.empty()) {
            ctx.fail(line, "'" + key + "' before the first 'part'");
        } else if (key == "pan" || !applyVoiceSetting(ctx, line, effect.parts.back())) {
            ctx.fail(line, "unknown setting '" + key + "'");
        }
    }
    if (effect.parts.empty()) ctx.fail(1, "a sound effect needs at least one 'part'");
    return effect;
}

Pcm renderSoundEffect(const SoundEffect& effect) {
    std::vector<float> mix;
    for (std::size_t i = 0; i < effect.parts.size(); ++i) {
        const VoiceSpec& part = effect.parts[i];
        // The key is held through the attack, the decay and then `hold` seconds at the sustain
        // level; renderVoice adds the release after this gate.
        const double gate = part.env.attack + part.env.decay + part.env.hold;
        const std::vector<float> voice = renderVoice(
            part, voicePitch(part, 0), gate, static_cast<std::uint32_t>(0x1234567u + 7919u * i));
        // The offset counts in frames, so a part with `at 0.25` starts at frame 11025.
        const auto offset = static_cast<std::size_t>(std::llround(part.at * kSynthRate));
        mix.resize(std::max(mix.size(), offset + voice.size()));
        for (std::size_t k = 0; k < voice.size(); ++k) mix[offset + k] += voice[k];
    }
    const float peak = peakOf(mix);
    // The factor brings the largest sample to the peak level; an all-silent mix has a peak of 0
    // and keeps a factor of 1.
    return toPcm(mix, 1, peak > 0 ? dbToLinear(effect.peakDb) / peak : 1.0);
}

}  // namespace content
