// The ini built-ins: one ini file open at a time, held in memory between `ini_open` and
// `ini_close`, and `file_exists`.
#pragma once

#include <optional>
#include <string>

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
    void ini_open(const RValue& path);
    // The key's text, or `fallback` when the section or the key is missing.
    std::string ini_read_string(const RValue& section, const RValue& key,
                                const RValue& fallback);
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
    struct OpenIni {
        std::string path;
        IniDocument doc;
        bool changed = false;
    };

    OpenIni& requireOpen(const char* builtin);

    SaveArea& area_;
    std::optional<OpenIni> open_;
    std::optional<WriteResult> lastClose_;
};

}  // namespace runner
