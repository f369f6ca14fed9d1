/*
 * Implements the ini built-ins over one open IniDocument and the SaveArea. ini_open reads the file
 * and, for a non-empty save-folder copy, starts judging it; every read and write passes through
 * ask, which ends judging once the game names a section the file holds. ini_close then either sets
 * the file aside and saves only the recorded writes, or calls vouch, and it writes the whole
 * document only when something was written.
 */
#include "runner/files/ini_files.h"

#include <string_view>

#include "runner/fatal.h"
#include "runner/services/args.h"

namespace runner {

namespace {

// UTF-8 (a byte-order mark included) with no control byte but tab, line feed and carriage
// return: what a file edited by hand holds, and never what binary junk, zeros or UTF-16 hold.
bool isText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // Checks that n continuation bytes follow p, the first within low..high and the rest within
    // 80..BF, then steps past the whole sequence.
    auto continues = [&](int n, unsigned char low, unsigned char high) {
        if (end - p <= n) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        p += n + 1;
        return true;
    };
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (!continues(1, 0x80, 0xBF)) return false;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // After E0 the second byte must be at least A0, refusing overlong forms, and after ED
            // at most 9F, refusing surrogates; the F0 and F4 bounds below keep four-byte forms
            // within U+10000..U+10FFFF.
            const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
            if (!continues(2, low, high)) return false;
        } else if (c >= 0xF0 && c <= 0xF4) {
            const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
            if (!continues(3, low, high)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

void IniFiles::ini_open(const RValue& path) {
    const std::string_view name = textArg(path, "ini_open", 1);
    // Closing first saves any pending writes of the old file before its state is replaced.
    if (open_) ini_close();
    OpenIni ini;
    ini.path = std::string(name);
    bool fromSaveFolder = false;
    if (const auto text = area_.read(name, &fromSaveFolder)) {
        // A non-text copy leaves the document empty with judging off, so the game starts from
        // nothing.
        if (fromSaveFolder && !isText(*text)) {
            area_.keepAside(name, "not text");
        } else {
            ini.doc = IniDocument::parse(*text);
            // An empty copy holds nothing to keep.
            ini.judging = fromSaveFolder && !text->empty();
            if (ini.judging) {
                for (std::size_t i = 0; i < ini.doc.sectionCount(); ++i) {
                    ini.fileSections.insert(std::string(ini.doc.sectionName(i)));
                }
            }
        }
    }
    open_ = std::move(ini);
}

void IniFiles::ask(OpenIni& ini, std::string_view section) {
    if (!ini.judging) return;
    ini.asked = true;
    // The first asked-for section that the file holds settles it as the game's, and the buffered
    // sections and writes are dropped.
    if (ini.fileSections.contains(std::string(section))) {
        ini.judging = false;
        ini.own = true;
        ini.fileSections = {};
        ini.writes = {};
    }
}

std::string IniFiles::ini_read_string(const RValue& section, const RValue& key,
                                      const RValue& fallback) {
    const std::string_view s = textArg(section, "ini_read_string", 1);
    const std::string_view k = textArg(key, "ini_read_string", 2);
    const std::string_view d = textArg(fallback, "ini_read_string", 3);
    OpenIni& ini = requireOpen("ini_read_string");
    ask(ini, s);
    const auto value = ini.doc.get(s, k);
    return std::string(value ? *value : d);
}

void IniFiles::ini_write_string(const RValue& section, const RValue& key, const RValue& text) {
    const std::string_view s = textArg(section, "ini_write_string", 1);
    const std::string_view k = textArg(key, "ini_write_string", 2);
    const std::string_view v = textArg(text, "ini_write_string", 3);
    OpenIni& ini = requireOpen("ini_write_string");
    ask(ini, s);
    // ask runs first, so a write to one of the file's own sections ends judging and is not
    // buffered.
    if (ini.judging) ini.writes.push_back({std::string(s), std::string(k), std::string(v)});
    ini.doc.set(s, k, v);
    ini.changed = true;
}

void IniFiles::ini_close() {
    OpenIni& ini = requireOpen("ini_close");
    if (ini.judging && ini.asked) {
        // None of the sections asked for is there: the file is no save of the game's. It is
        // kept as it is, and only what the game wrote is saved.
        area_.keepAside(ini.path, "it holds no save");
        ini.doc = {};
        // Only the writes buffered while judging are replayed, in order, so a key written twice
        // keeps its last value.
        for (const Write& w : ini.writes) ini.doc.set(w.section, w.key, w.value);
    } else if (ini.own) {
        area_.vouch(ini.path);
    }
    if (ini.changed) {
        lastClose_ = area_.write(ini.path, ini.doc.serialise());
    } else {
        lastClose_.reset();
    }
    open_.reset();
}

bool IniFiles::file_exists(const RValue& path) const {
    return area_.exists(textArg(path, "file_exists", 1));
}

IniFiles::OpenIni& IniFiles::requireOpen(const char* builtin) {
    if (!open_) fatal(std::string(builtin) + ": no ini file is open");
    return *open_;
}

}  // namespace runner
