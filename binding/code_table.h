// The game's code table: one entry per code index, each bound to the function registered under
// its name. An entry with nothing registered has no function, and the hand-over refuses it.
#pragma once

#include <string_view>
#include <vector>

#include "runner/object.h"

namespace binding {

// Entries in code-index order, with the names of kCodeNames.
const std::vector<runner::CodeEntry>& codeTable();

// The names of the functions written so far (each must name an entry of the table).
std::vector<std::string_view> boundNames();

}  // namespace binding
