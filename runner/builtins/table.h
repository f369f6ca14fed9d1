// The runner's built-ins by name: what the game's variable and function records are resolved
// against at start-up.
#pragma once

#include <string_view>
#include <vector>

namespace runner {

// Built-in functions, by id.
const std::vector<std::string_view>& builtinFunctionNames();

// Built-in variables, by id: those the game reads and writes through its records, and the
// names of the background compatibility state that the records list with them.
const std::vector<std::string_view>& builtinVariableNames();

// The id of a name, or -1.
int builtinFunctionId(std::string_view name);
int builtinVariableId(std::string_view name);

}  // namespace runner
