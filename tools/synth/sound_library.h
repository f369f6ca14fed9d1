// All of the game's sounds: the index (data/sounds/index) fixes each sound's number and name;
// the sources are data/sounds/<name>.sfx and data/music/<piece>.mus. A piece with an intro gives
// the sounds <piece>_intro and <piece>_loop, one without gives <piece>.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/synth/pcm.h"

namespace content {

struct SoundEntry {
    int index = 0;
    std::string name;
    int line = 0;
    bool quiet = false;  // meant to sit under the other effects (the index says why)
};

// Reads the index: one "<number> <name> [quiet]" per line. Throws SourceError.
std::vector<SoundEntry> parseSoundIndex(std::string_view text, const std::string& file);

struct RenderedSound {
    int index = 0;
    std::string name;
    std::string source;  // the file it was rendered from
    Pcm pcm;
    bool wrapped = false;  // looped by the runner: its last sample runs on into its first
};

// Renders every sound of the index from the sources under `dataDir`, in index order. Throws
// SourceError for a bad source, a name without a source and a source the index does not name.
std::vector<RenderedSound> renderAllSounds(const std::filesystem::path& dataDir);

}  // namespace content
