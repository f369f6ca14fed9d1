// Argument checks shared by the built-ins: a value of the wrong kind ends the game with a
// report that names the built-in and the argument.
#pragma once

#include <string_view>

#include "runner/value.h"

namespace runner {

// The argument as a number (real, int32, int64 or bool); any other kind is fatal.
double numberArg(const RValue& v, std::string_view builtin, int position);
// The text of a string argument; any other kind is fatal.
std::string_view textArg(const RValue& v, std::string_view builtin, int position);

}  // namespace runner
