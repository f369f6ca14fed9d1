#include "tools/content/packer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "generated/code_names.h"
#include "tools/content/game_source.h"
#include "tools/synth/sound_library.h"

namespace content {

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Files of one kind under a folder, in name order so the same sources give the same bytes.
std::vector<fs::path> sourcesIn(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

runner::GameData packGame(const std::string& dataDir, PackReport* report,
                          const PackOptions& options) {
    const fs::path root(dataDir);
    runner::GameData game;
    game.codeNames.assign(generated::kCodeNames.begin(), generated::kCodeNames.end());
    for (int code = generated::kFirstGlobalScript; code < generated::kCodeCount; ++code) {
        game.globalScripts.push_back(code);
    }

    AssetNames names;
    const fs::path objectsFile = root / "objects.txt";
    ObjectTable objects = parseObjects(readText(objectsFile), objectsFile.string(), names);
    bindEvents(objects, game.codeNames);
    for (const runner::ObjectDef& o : objects.objects) names.objects[o.name] = o.index;
    game.objects = std::move(objects.objects);
    game.wallObject = objects.wallObject;

    PackReport local;
    PackReport& rep = report ? *report : local;
    for (const fs::path& file : sourcesIn(root / "rooms", ".room")) {
        RoomSource src = parseRoom(readText(file), file.string(), names, game.codeNames);
        const int index = src.room.index;
        if (index < 0 || index > 10000) throw SourceError(file.string(), 1, "room index out of range");
        if (static_cast<int>(game.rooms.size()) <= index) {
            const auto old = static_cast<int>(game.rooms.size());
            game.rooms.resize(static_cast<std::size_t>(index) + 1);
            for (int i = old; i <= index; ++i) {
                game.rooms[static_cast<std::size_t>(i)].index = i;
                game.rooms[static_cast<std::size_t>(i)].exists = false;
            }
        }
        runner::RoomDef& slot = game.rooms[static_cast<std::size_t>(index)];
        if (slot.exists) throw SourceError(file.string(), 1, "room index " + std::to_string(index) + " is taken twice");
        slot = std::move(src.room);
        if (src.placeholder) {
            ++rep.placeholderLevels;
            rep.placeholderNames.push_back(slot.name);
        }
        ++rep.rooms;
    }
    for (const runner::RoomDef& r : game.rooms) {
        if (r.exists) game.roomOrder.push_back(r.index);
    }

    // Sounds by their fixed numbers; a number without a sound stays an empty slot.
    std::vector<RenderedSound> sounds;
    if (options.renderSounds) sounds = renderAllSounds(root);
    for (RenderedSound& sound : sounds) {
        const auto index = static_cast<std::size_t>(sound.index);
        if (game.sounds.size() <= index) game.sounds.resize(index + 1);
        runner::SoundAsset& slot = game.sounds[index];
        slot.name = sound.name;
        slot.rate = 44100;
        slot.channels = sound.pcm.channels;
        slot.samples = std::move(sound.pcm.samples);
    }
    for (const runner::RoomDef& r : game.rooms) {
        for (const runner::RoomDef& other : game.rooms) {
            if (r.exists && other.exists && r.index < other.index && r.name == other.name) {
                throw std::runtime_error("rooms " + std::to_string(r.index) + " and " +
                                         std::to_string(other.index) + " are both named " + r.name);
            }
        }
    }
    return game;
}

}  // namespace content
