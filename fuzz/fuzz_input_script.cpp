// Fuzzes the input-script reader with any bytes. A script is read whole or refused whole: read,
// its changes come in frame order and name only inputs there are; refused, it holds no change
// and says why in one line naming the source and the line, in plain printable characters
// whatever bytes the script holds. What was read is then played into an input state, frame by
// frame, as a run plays it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runner/input.h"
#include "runner/input_script.h"

namespace {

bool printable(std::string_view text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

bool knownInput(const runner::InputChange& c) {
    using Kind = runner::InputChange::Kind;
    switch (c.kind) {
        case Kind::Key:
            return c.code >= 2 && c.code < 256;
        case Kind::MouseButton:
            return c.code == runner::mb_left;
        case Kind::MouseMove:
            return std::isfinite(c.x) && std::isfinite(c.y);
        case Kind::PadConnect:
            return true;
        case Kind::PadButton:
            return c.code >= runner::gp_face1 && c.code <= runner::gp_padr;
        case Kind::PadAxis:
            return c.code >= runner::gp_axislh && c.code <= runner::gp_axisrv && std::isfinite(c.x);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    runner::InputScript script;
    std::string error;
    if (!script.parse(text, "fuzz.input", error)) {
        if (!script.changes().empty()) __builtin_trap();
        if (!error.starts_with("fuzz.input line ") || !printable(error)) __builtin_trap();
        return 0;
    }
    std::uint64_t last = 0;
    for (const runner::InputChange& c : script.changes()) {
        if (c.frame < last || !knownInput(c)) __builtin_trap();
        last = c.frame;
    }
    runner::InputState input;
    for (const runner::InputChange& c : script.changes()) {
        script.apply(c.frame, input);
        input.beginFrame();
    }
    return 0;
}
