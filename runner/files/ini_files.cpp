#include "runner/files/ini_files.h"

#include <string_view>

#include "runner/fatal.h"
#include "runner/services/args.h"

namespace runner {

void IniFiles::ini_open(const RValue& path) {
    const std::string_view name = textArg(path, "ini_open", 1);
    if (open_) ini_close();
    OpenIni ini{std::string(name), {}, false};
    if (const auto text = area_.read(name)) ini.doc = IniDocument::parse(*text);
    open_ = std::move(ini);
}

std::string IniFiles::ini_read_string(const RValue& section, const RValue& key,
                                      const RValue& fallback) {
    const std::string_view s = textArg(section, "ini_read_string", 1);
    const std::string_view k = textArg(key, "ini_read_string", 2);
    const std::string_view d = textArg(fallback, "ini_read_string", 3);
    const auto value = requireOpen("ini_read_string").doc.get(s, k);
    return std::string(value ? *value : d);
}

void IniFiles::ini_write_string(const RValue& section, const RValue& key, const RValue& text) {
    const std::string_view s = textArg(section, "ini_write_string", 1);
    const std::string_view k = textArg(key, "ini_write_string", 2);
    const std::string_view v = textArg(text, "ini_write_string", 3);
    OpenIni& ini = requireOpen("ini_write_string");
    ini.doc.set(s, k, v);
    ini.changed = true;
}

void IniFiles::ini_close() {
    OpenIni& ini = requireOpen("ini_close");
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
