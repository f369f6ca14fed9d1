// The ini built-ins: one ini file open at a time, held in memory between `ini_open` and
// `ini_close`, and `file_exists`.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "runner/files/atomic_write.h"
#include "runner/files/ini_document.h"
#include "runner/files/save_area.h"
#include "runner/value.h"

namespace runner {

class IniFiles {
  public:
    explicit IniFiles(SaveArea& area) : area_(area) {}

    // Reads the named ini (save-area copy first, else the resources' copy) or starts empty
    // when there is none or it cannot be read (the save area keeps an unreadable copy from
    // being written over). An ini still open is closed first.
    //
    // A save-folder copy that is not text (not UTF-8, or holding control bytes other than tab
    // and line ends) is unreadable. One that is text but holds none of the sections the game
    // asks for while it is open (reads or writes) is no ini of the game's either: at
    // `ini_close` it is moved aside like an unreadable one, and what the game wrote is saved
    // alone, without the file's own sections. A copy that holds a section the game asks for is
    // the game's own, and when it is a link, the save follows it.
    void ini_open(const RValue& path);
    // The key's text, or `fallback` when the section or the key is missing.
    std::string ini_read_string(const RValue& section, const RValue& key, const RValue& fallback);
    void ini_write_string(const RValue& section, const RValue& key, const RValue& text);
    // Writes the whole text to the save area when anything was written since `ini_open`, then
    // forgets it. A failed write is reported on stderr only; the game goes on.
    void ini_close();
    // True when the file is in the save area or among the resources.
    bool file_exists(const RValue& path) const;

    bool isOpen() const { return open_.has_value(); }
    // What the last `ini_close` did with the file (nothing after reads only), for tests.
    std::optional<WriteResult> lastClose() const { return lastClose_; }

  private:
    struct Write {
        std::string section, key, value;
    };
    struct OpenIni {
        std::string path;
        IniDocument doc;
        bool changed = false;
        // A save-folder copy not yet known to be the game's: its sections, whether the game
        // asked for any section, and what it wrote, kept until one of its sections is asked for.
        bool judging = false;
        bool asked = false;
        bool own = false;  // a save-folder copy holding a section the game asked for
        std::unordered_set<std::string> fileSections;
        std::vector<Write> writes;
    };

    OpenIni& requireOpen(const char* builtin);
    // The game asks for a section of the open ini.
    static void ask(OpenIni& ini, std::string_view section);

    SaveArea& area_;
    std::optional<OpenIni> open_;
    std::optional<WriteResult> lastClose_;
};

}  // namespace runner
