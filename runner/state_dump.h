// The state of a run, for tests, level checks and comparing runs: the room, the generator,
// every live instance with its built-in fields and each variable it has set, and every global
// that is set.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runner {

class Runtime;

// As JSON: {"frame": n, "room": i, "room_name": "...", "random": "<4 words in hex>",
//  "instances": [{"object": "oPlr", "id": 100000, "x": 16, "y": 32, "depth": -10,
//  "sprite_index": 3, ..., "vars": {"turn": 0, ...}}, ...], "globals": {...}}
// Arrays appear as {"length": n, "cells": {"index": value, ...}} with their stored cells.
std::string dumpState(const Runtime& runtime);

// The same state as one (path, value) pair per field, in a fixed order: "room", "random", then
// per instance "<object>#<id>.<field>" for its built-in fields and variables, then
// "global.<name>". An array gives "<name>.length" and "<name>[<cell>]" for each stored cell.
void forEachStateField(const Runtime& runtime,
                       const std::function<void(std::string_view path, std::string_view value)>&);

// The state frame after frame, as text that two runs can be compared by: for each frame a line
// "frame <n>", then "<path> = <value>" for each field that is new or changed since the frame
// before and "<path> -" for each that went.
class StateTrace {
  public:
    void record(const Runtime& runtime, std::string& out);

  private:
    using Fields = std::vector<std::pair<std::string, std::string>>;  // path, value
    Fields last_, now_;
};

}  // namespace runner
