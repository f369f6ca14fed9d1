// Base64 as the save file stores its values: the standard alphabet (A-Z, a-z, 0-9, "+", "/"),
// "=" padding, no line breaks.
#pragma once

#include <string>
#include <string_view>

#include "runner/value.h"

namespace runner {

std::string base64Encode(std::string_view bytes);
// Decodes up to the first "=" or the first character outside the alphabet, whichever comes
// first. A last group of 4, 3 or 2 characters gives 3, 2 or 1 bytes; a single leftover
// character gives nothing. So "NQ" decodes to "5" and "5" to the empty text. Never fails.
std::string base64Decode(std::string_view text);

// The built-ins: string arguments only.
std::string base64_encode(const RValue& text);
std::string base64_decode(const RValue& text);

}  // namespace runner
