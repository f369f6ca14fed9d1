/*
 * Reads built-in arguments as a number or as text; any other kind goes to fatal with a message
 * that names the built-in, the argument position as the caller passes it, the kind found and the
 * kind expected.
 */
#include "runner/services/args.h"

#include <string>

#include "runner/fatal.h"

namespace runner {

namespace {

// Declared [[noreturn]], so numberArg and textArg read the value only after the kind check has
// passed.
[[noreturn]] void wrongKind(const RValue& v, std::string_view builtin, int position,
                            const char* expected) {
    fatal(std::string(builtin) + ": argument " + std::to_string(position) + " is a " +
          kindName(v.kind()) + ", " + expected + " was expected");
}

}  // namespace

double numberArg(const RValue& v, std::string_view builtin, int position) {
    if (!v.isNumber()) wrongKind(v, builtin, position, "a number");
    return v.num();
}

std::string_view textArg(const RValue& v, std::string_view builtin, int position) {
    if (!v.isString()) wrongKind(v, builtin, position, "a string");
    return v.text();
}

}  // namespace runner
