/*
 * Builds the whole sound set from the index file and the source directories. Its pieces work in
 * this order: the index is parsed, sorted and checked for duplicates; each entry is matched to a
 * .sfx file or to a .mus piece, the entry's name choosing the piece's intro, its loop or its only
 * part; every source file is then checked against the index. The renderer records the source files
 * it uses and caches rendered pieces, so a piece that supplies two sounds is synthesised only
 * once.
 */
#include "tools/synth/sound_library.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "tools/synth/music.h"
#include "tools/synth/sound_effect.h"
#include "tools/synth/source.h"

namespace content {

namespace fs = std::filesystem;

namespace {

// A name must be non-empty and made only of letters, digits and underscores, so it can be used
// directly as a file stem.
bool validName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

std::set<std::string> sourceStems(const fs::path& dir, const std::string& extension) {
    std::set<std::string> stems;
    // A missing directory counts as having no sources rather than being an error.
    if (!fs::is_directory(dir)) return stems;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == extension) stems.insert(entry.path().stem().string());
    }
    return stems;
}

// Renders the sounds of the index, each music piece once.
class LibraryRenderer {
  public:
    explicit LibraryRenderer(const fs::path& dataDir)
        : sounds_(dataDir / "sounds"),
          music_(dataDir / "music"),
          indexFile_((sounds_ / "index").string()),
          effects_(sourceStems(sounds_, ".sfx")),
          pieces_(sourceStems(music_, ".mus")) {}

    // Every entry is rendered before the unused-source check runs, so a file the index never names
    // is reported only after all the named sounds have rendered.
    std::vector<RenderedSound> run() {
        const std::vector<SoundEntry> entries =
            parseSoundIndex(readSourceFile(indexFile_), indexFile_);
        std::vector<RenderedSound> out;
        for (const SoundEntry& entry : entries) out.push_back(render(entry));
        checkEverySourceUsed();
        return out;
    }

  private:
    RenderedSound render(const SoundEntry& entry) {
        // A sound-effect file takes precedence over a music piece with the same name.
        if (effects_.count(entry.name)) {
            const std::string file = (sounds_ / (entry.name + ".sfx")).string();
            used_.insert(file);
            return {entry.index, entry.name, file,
                    renderSoundEffect(parseSoundEffect(readSourceFile(file), file)), false};
        }
        // Suffixes are tried in order. For "theme_loop", the loop first looks for a piece called
        // "theme_loop", then skips "_intro", then tries the piece "theme".
        for (const char* part : {"", "_intro", "_loop"}) {
            const std::string suffix = part;
            const std::string& name = entry.name;
            // Requiring the name to be longer than the suffix keeps a name such as "_loop" from
            // mapping to an empty piece name.
            if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
            const std::string piece = name.substr(0, name.size() - suffix.size());
            if (!pieces_.count(piece)) continue;
            const std::string file = (music_ / (piece + ".mus")).string();
            const RenderedMusic& rendered = renderPiece(file);
            used_.insert(file);
            // The first piece that matches decides the result; if the name's form does not fit
            // whether that piece has an intro, the code throws at once instead of trying the
            // remaining suffixes.
            if (suffix == "_intro" && rendered.intro)
                return {entry.index, name, file, *rendered.intro, false};
            if (suffix == "_loop" && rendered.intro)
                return {entry.index, name, file, rendered.loop, rendered.loopWrapped};
            if (suffix.empty() && !rendered.intro)
                return {entry.index, name, file, rendered.loop, rendered.loopWrapped};
            throw SourceError(
                indexFile_, entry.line,
                "'" + name + "' does not match " + file +
                    (rendered.intro ? ", which has an intro: name its sounds '" + piece +
                                          "_intro' and '" + piece + "_loop'"
                                    : ", which has no intro: name its sound '" + piece + "'"));
        }
        // This is reached when neither a .sfx file nor any piece matches the name under any of the
        // three suffixes.
        throw SourceError(indexFile_, entry.line,
                          "no source for '" + entry.name + "' (" + entry.name + ".sfx in " +
                              sounds_.string() + " or a piece in " + music_.string() + ")");
    }

    // The cache is keyed by the piece's file path. The returned reference stays valid when later
    // pieces are added, because std::map never moves its nodes.
    const RenderedMusic& renderPiece(const std::string& file) {
        auto it = rendered_.find(file);
        if (it == rendered_.end()) {
            it = rendered_.emplace(file, renderMusic(parseMusic(readSourceFile(file), file))).first;
        }
        return it->second;
    }

    // Each path is built with the same expression that render() uses, so a plain string match
    // against used_ is enough.
    void checkEverySourceUsed() const {
        auto check = [&](const fs::path& dir, const std::set<std::string>& stems,
                         const char* extension) {
            for (const std::string& stem : stems) {
                const std::string file = (dir / (stem + extension)).string();
                if (!used_.count(file)) {
                    throw SourceError(
                        file, 1, "the sound index " + indexFile_ + " gives this source no number");
                }
            }
        };
        check(sounds_, effects_, ".sfx");
        check(music_, pieces_, ".mus");
    }

    fs::path sounds_, music_;
    std::string indexFile_;
    std::set<std::string> effects_, pieces_;
    // Full path strings of every source that some index entry rendered from.
    std::set<std::string> used_;
    std::map<std::string, RenderedMusic> rendered_;
};

}  // namespace

// The number and name maps each record the line where a value was first seen, so a duplicate's
// error message can point back to that line.
std::vector<SoundEntry> parseSoundIndex(std::string_view text, const std::string& file) {
    const SourceContext ctx(file);
    std::vector<SoundEntry> entries;
    std::map<int, int> numbers;
    std::map<std::string, int> names;
    for (const SourceLine& line : splitSource(text)) {
        const bool quiet = line.words.size() == 3 && line.words[2] == "quiet";
        if (line.words.size() != 2 && !quiet) ctx.fail(line, "expected '<number> <name> [quiet]'");
        const double number = ctx.number(line, 0, 0, 99999);
        // A fractional number such as 12.5 passes the range check but is rejected here.
        if (number != static_cast<int>(number)) ctx.fail(line, "a sound number is a whole number");
        SoundEntry entry{static_cast<int>(number), line.words[1], line.number, quiet};
        if (!validName(entry.name)) ctx.fail(line, "'" + entry.name + "' is no sound name");
        if (const auto it = numbers.find(entry.index); it != numbers.end()) {
            ctx.fail(line,
                     "number " + line.words[0] + " is taken on line " + std::to_string(it->second));
        }
        if (const auto it = names.find(entry.name); it != names.end()) {
            ctx.fail(line, "'" + entry.name + "' is named on line " + std::to_string(it->second));
        }
        numbers[entry.index] = line.number;
        names[entry.name] = line.number;
        entries.push_back(entry);
    }
    // Sound numbers are unique, so this order has no ties and the result is the same every time.
    std::sort(entries.begin(), entries.end(),
              [](const SoundEntry& a, const SoundEntry& b) { return a.index < b.index; });
    return entries;
}

std::vector<RenderedSound> renderAllSounds(const fs::path& dataDir) {
    return LibraryRenderer(dataDir).run();
}

}  // namespace content
