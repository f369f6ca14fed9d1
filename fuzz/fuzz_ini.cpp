// Fuzzes the ini reader with any bytes. Beyond "no crash", it checks that the writer's form is a
// fixed point of the reader (what is read and written back reads the same and writes the same)
// and that a value without line breaks survives a write and a read unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runner/files/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const runner::IniDocument doc = runner::IniDocument::parse(text);
    const std::string written = doc.serialise();
    const runner::IniDocument again = runner::IniDocument::parse(written);
    if (again.serialise() != written || again.keyCount() != doc.keyCount()) __builtin_trap();

    if (text.find_first_of("\r\n") == std::string_view::npos) {
        runner::IniDocument one;
        one.set("PROGRESS", "current_level", text);
        const runner::IniDocument read = runner::IniDocument::parse(one.serialise());
        const auto back = read.get("PROGRESS", "current_level");
        if (!back || *back != text) __builtin_trap();
    }
    return 0;
}
