// The game's code table: one entry per code index, each bound to its function. Code that is
// not written yet is bound to one shared placeholder that does nothing.
#pragma once

#include <string_view>
#include <vector>

#include "runner/object.h"

namespace generated {

// Entries in code-index order, with the names of kCodeNames.
const std::vector<runner::CodeEntry>& codeTable();

// The names of the functions written so far (each must name an entry of the table).
std::vector<std::string_view> boundNames();

// The names of the entries still bound to the placeholder.
std::vector<std::string_view> placeholderCode();

}  // namespace generated
