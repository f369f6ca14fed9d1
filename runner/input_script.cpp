/*
 * Turns script text into a list of InputChange records sorted by frame, and replays that list into
 * an InputState. parse strips comments, splits each line into words and checks the frame and the
 * action. For press and hold it appends a second, later release record, then stable-sorts, so
 * same-frame records keep their written order: a press at 30 releases at 31 before a later line
 * '31 down r' presses again. apply walks the list with a cursor that only moves forward, and parse
 * resets that cursor. load reads the file and hands the text to parse.
 */
#include "runner/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runner/files/read_file.h"

namespace runner {

namespace {

// A name-to-code pair; lookup searches the three tables below one entry at a time.
struct Named {
    const char* name;
    int code;
};

constexpr Named kKeys[] = {
    {"left", vk_left},     {"right", vk_right},         {"up", vk_up},       {"down", vk_down},
    {"escape", vk_escape}, {"backspace", vk_backspace}, {"enter", vk_enter}, {"space", vk_space},
    {"shift", vk_shift},   {"control", vk_control},     {"alt", vk_alt},
};

constexpr Named kButtons[] = {
    {"face1", gp_face1},
    {"face2", gp_face2},
    {"face3", gp_face3},
    {"face4", gp_face4},
    {"shoulderl", gp_shoulderl},
    {"shoulderr", gp_shoulderr},
    {"shoulderlb", gp_shoulderlb},
    {"shoulderrb", gp_shoulderrb},
    {"select", gp_select},
    {"start", gp_start},
    {"stickl", gp_stickl},
    {"stickr", gp_stickr},
    {"padu", gp_padu},
    {"padd", gp_padd},
    {"padl", gp_padl},
    {"padr", gp_padr},
};

constexpr Named kAxes[] = {
    {"lh", gp_axislh}, {"lv", gp_axislv}, {"rh", gp_axisrh}, {"rv", gp_axisrv}};

// The match is exact and case-sensitive, and the first hit wins. On a miss, out is left untouched.
bool lookup(const Named* table, std::size_t n, std::string_view name, int& out) {
    for (std::size_t i = 0; i < n; ++i) {
        if (name == table[i].name) {
            out = table[i].code;
            return true;
        }
    }
    return false;
}

// A single letter maps to its uppercase code in either case ('r' and 'R' both give 82), and a
// digit to its ASCII code. Next come the named keys, then a decimal code in 2..255, the range
// InputState accepts. A one-character word such as '!' falls through to the number parse and
// fails.
bool parseKey(std::string_view word, int& out) {
    if (word.size() == 1) {
        const char c = word[0];
        if (c >= 'a' && c <= 'z') return out = c - 'a' + 'A', true;
        if (c >= 'A' && c <= 'Z') return out = c, true;
        if (c >= '0' && c <= '9') return out = c, true;
    }
    if (lookup(kKeys, std::size(kKeys), word, out)) return true;
    int code = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), code);
    if (ec == std::errc() && end == word.data() + word.size() && code >= 2 && code < 256) {
        out = code;
        return true;
    }
    return false;
}

// The word is copied so strtod has a terminator. The whole word must be consumed and the result
// must be finite, so '1e999' (infinite) and 'nan' are refused.
bool parseNumber(std::string_view word, double& out) {
    const std::string s(word);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// Unsigned decimal only: from_chars rejects a sign, and a value beyond uint64 fails with an error
// code.
bool parseFrame(std::string_view word, std::uint64_t& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// A word of the script as an error message shows it: in quotes, at most a few dozen bytes of
// it, anything but plain printable ASCII written as an escape, so that no byte of a damaged
// or hostile script reaches the terminal as it stands.
std::string quoted(std::string_view word) {
    // A 40-byte word shows its first 32 bytes, then '...', then ' (40 bytes)'. A tab byte shows as
    // \x09.
    constexpr std::size_t kShown = 32;
    std::string out = "'";
    for (const char ch : word.substr(0, kShown)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    if (word.size() > kShown) out += "...";
    out += '\'';
    if (word.size() > kShown) out += " (" + std::to_string(word.size()) + " bytes)";
    return out;
}

// Splits on spaces, tabs and carriage returns, so a CRLF line end leaves no stray word behind.
// Runs of separators yield no empty words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

bool InputScript::parse(std::string_view text, std::string_view sourceName, std::string& error) {
    changes_.clear();
    // Resetting the cursor lets a reparsed script replay from its start.
    next_ = 0;
    std::uint64_t lastFrame = 0;
    int lineNo = 0;
    // A byte-order mark, as some editors put at the start of a UTF-8 file.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t pos = 0;
    // The loop uses <= so the text after the last newline is still read. An empty final piece just
    // yields no words.
    while (pos <= text.size()) {
        const std::size_t eol = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // Everything from the first '#' on is dropped, so no word can contain '#'.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string_view> w = words(line);
        if (w.empty()) continue;

        // Clearing the partial list means a failed parse leaves apply nothing to replay.
        auto fail = [&](const std::string& why) {
            error = std::string(sourceName) + " line " + std::to_string(lineNo) + ": " + why;
            changes_.clear();
            return false;
        };
        InputChange c;
        if (!parseFrame(w[0], c.frame))
            return fail("expected a frame number, found " + quoted(w[0]));
        // Only the written frames must not go backwards; release records added for press and hold
        // are not checked against later lines.
        if (c.frame < lastFrame)
            return fail("frame " + std::to_string(c.frame) + " comes after frame " +
                        std::to_string(lastFrame));
        lastFrame = c.frame;
        if (w.size() < 2) return fail("expected an action after the frame number");
        const std::string_view action = w[1];
        // w starts with the frame and the action, hence n + 2.
        auto argCount = [&](std::size_t n) { return w.size() == n + 2; };

        if (action == "down" || action == "up" || action == "press" || action == "hold") {
            const bool timed = action == "hold";
            if (!argCount(timed ? 2 : 1))
                return fail(std::string(action) + " takes " +
                            (timed ? "a key and a frame count" : "one key"));
            // Keys, and for press and hold also gamepad buttons.
            c.kind = InputChange::Kind::Key;
            // Keys are tried first, so a name found in both tables reads as a key. Only press and
            // hold may fall back to the gamepad button table; down and up report the name as an
            // unknown key.
            if (!parseKey(w[2], c.code)) {
                if (action == "down" || action == "up" ||
                    !lookup(kButtons, std::size(kButtons), w[2], c.code)) {
                    return fail("unknown key " + quoted(w[2]));
                }
                c.kind = InputChange::Kind::PadButton;
            }
            c.down = action != "up";
            std::uint64_t length = 0;
            // '30 press r' holds on frame 30 and releases at 31; '40 hold x 8' releases at 48.
            if (action == "press") length = 1;
            // A count of 0 is refused because it adds no release record, which would leave the key
            // down.
            if (timed && (!parseFrame(w[3], length) || length == 0))
                return fail("hold needs a frame count of at least 1");
            changes_.push_back(c);
            if (length > 0) {
                InputChange release = c;
                release.frame = c.frame + length;
                release.down = false;
                changes_.push_back(release);
            }
            continue;
        }
        if (action == "mouse") {
            if (!argCount(2) || !parseNumber(w[2], c.x) || !parseNumber(w[3], c.y))
                return fail("mouse takes two numbers");
            c.kind = InputChange::Kind::MouseMove;
        } else if (action == "mousedown" || action == "mouseup") {
            if (!argCount(0)) return fail(std::string(action) + " takes no arguments");
            c.kind = InputChange::Kind::MouseButton;
            // The script drives only the left button.
            c.code = mb_left;
            c.down = action == "mousedown";
        } else if (action == "pad") {
            if (!argCount(1) || (w[2] != "connect" && w[2] != "disconnect"))
                return fail("pad takes connect or disconnect");
            c.kind = InputChange::Kind::PadConnect;
            c.down = w[2] == "connect";
        } else if (action == "paddown" || action == "padup") {
            if (!argCount(1) || !lookup(kButtons, std::size(kButtons), w[2], c.code))
                return fail("unknown gamepad button");
            c.kind = InputChange::Kind::PadButton;
            c.down = action == "paddown";
        } else if (action == "axis") {
            if (!argCount(2) || !lookup(kAxes, std::size(kAxes), w[2], c.code) ||
                !parseNumber(w[3], c.x))
                return fail("axis takes lh, lv, rh or rv and a number");
            c.kind = InputChange::Kind::PadAxis;
        } else {
            return fail("unknown action " + quoted(action));
        }
        changes_.push_back(c);
    }
    // Timed releases may land after later lines: keep the list in frame order.
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const InputChange& a, const InputChange& b) { return a.frame < b.frame; });
    return true;
}

// The size limit and the regular-file check are left to readRegularFile. The path doubles as the
// source name in parse errors.
bool InputScript::load(const std::string& path, std::string& error) {
    std::string text;
    const FileRead read = readRegularFile(path, kMaxInputScriptBytes, text);
    if (!read.ok()) {
        error = "cannot read input script " + path + ": " + read.why;
        return false;
    }
    return parse(text, path, error);
}

void InputScript::apply(std::uint64_t frame, InputState& input) {
    // Applies every change with a frame at or before the given one, so changes on a skipped frame
    // come in late rather than being lost. next_ never moves back, so calling with an earlier
    // frame applies nothing.
    while (next_ < changes_.size() && changes_[next_].frame <= frame) {
        const InputChange& c = changes_[next_++];
        switch (c.kind) {
            case InputChange::Kind::Key:
                input.setKey(c.code, c.down);
                break;
            case InputChange::Kind::MouseButton:
                input.setMouseButton(c.code, c.down);
                break;
            case InputChange::Kind::MouseMove:
                input.setMousePosition(c.x, c.y);
                break;
            case InputChange::Kind::PadConnect:
                // For PadConnect, down carries connect (true) or disconnect (false).
                input.setGamepadConnected(c.down);
                break;
            case InputChange::Kind::PadButton:
                input.setGamepadButton(c.code, c.down);
                break;
            case InputChange::Kind::PadAxis:
                input.setGamepadAxis(c.code, c.x);
                break;
        }
    }
}

}  // namespace runner
