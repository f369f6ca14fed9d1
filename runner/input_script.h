// Input scripts: per-frame input for headless runs, replays and level solutions.
//
// One change per line: `<frame> <action> [arguments]`; frames count from 0 (the first frame
// the game runs) and the lines' frames must not go backwards. `#` starts a comment. A UTF-8
// byte-order mark at the start is passed over.
//   12 down right        key held from frame 12 (key names or codes: a-z, 0-9, left, right,
//   20 up right          up, down, escape, backspace, enter, space, shift, control, alt)
//   30 press r           held for exactly one frame (press and hold also take a gamepad
//   40 hold x 8          held for 8 frames           button: 41 press face1)
//   50 mouse 160 90      pointer position in room coordinates
//   50 mousedown / 52 mouseup
//   60 pad connect / pad disconnect
//   61 paddown face1 / 62 padup face1     (face1-4, shoulderl, shoulderr, shoulderlb,
//                                          shoulderrb, select, start, stickl, stickr, padu,
//                                          padd, padl, padr)
//   63 axis lh -0.8      (lh, lv, rh, rv)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runner/input.h"

namespace runner {

struct InputChange {
    enum class Kind { Key, MouseButton, MouseMove, PadConnect, PadButton, PadAxis };
    std::uint64_t frame = 0;
    Kind kind = Kind::Key;
    int code = 0;         // key, mouse button, gamepad button or axis
    bool down = false;    // for keys and buttons; connected for PadConnect
    double x = 0, y = 0;  // mouse position, or the axis value in x
};

inline constexpr std::uint64_t kMaxInputScriptBytes = 16 * 1024 * 1024;

class InputScript {
  public:
    // Parses a script; on failure returns false and sets `error` to one line naming the line
    // (and the word at fault, cut short and with escapes for bytes that are not plain text).
    bool parse(std::string_view text, std::string_view sourceName, std::string& error);
    // Reads a script file: a regular file of at most kMaxInputScriptBytes.
    bool load(const std::string& path, std::string& error);

    // Applies every change due at this frame (call before the frame runs).
    void apply(std::uint64_t frame, InputState& input);
    std::uint64_t lastFrame() const { return changes_.empty() ? 0 : changes_.back().frame; }
    const std::vector<InputChange>& changes() const { return changes_; }

  private:
    std::vector<InputChange> changes_;
    std::size_t next_ = 0;
};

}  // namespace runner
