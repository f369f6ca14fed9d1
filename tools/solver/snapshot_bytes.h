// A state of the search as bytes, to hand it from one process of a search to another. Every
// process of a search is forked from the one that saved the level's start, so a state is written
// as what differs from that start: the instances that changed (each variable that changed), the
// layers that changed, and the rest of the runtime as it stands.
#pragma once

#include <string>
#include <string_view>

#include "runner/runtime.h"

namespace solver {

// `snap` must be saved against `start` (or without a base). Throws std::runtime_error for a value
// that cannot leave its process (a pointer into the game's memory).
std::string packState(const runner::RuntimeSnapshot& snap, const runner::RuntimeSnapshot& start);

// The state again, saved against `start`, which must be the very start it was packed against and
// outlive `out`. Throws std::runtime_error for bytes that are not such a state.
void unpackState(std::string_view bytes, const runner::RuntimeSnapshot& start,
                 runner::RuntimeSnapshot& out);

}  // namespace solver
