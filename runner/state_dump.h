// The state of a run as JSON, for tests and level checks: the room, every live instance with
// each variable it has set, and every global that is set.
#pragma once

#include <string>

namespace runner {

class Runtime;

// {"frame": n, "room": i, "room_name": "...", "instances": [{"object": "oPlr", "id": 100000,
//  "x": 16, "y": 32, "depth": -10, "vars": {"turn": 0, ...}}, ...], "globals": {...}}
// Arrays appear as {"length": n, "cells": {"index": value, ...}} with their stored cells.
std::string dumpState(const Runtime& runtime);

}  // namespace runner
