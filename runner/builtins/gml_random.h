// `choose(...)`: one of its arguments, each as likely, drawn from the game's generator.
#pragma once

#include <initializer_list>

#include "runner/value.h"

namespace gml {

// One of the values, each as likely; none at all is a fatal error.
RValue choose(std::initializer_list<RValue> values);

}  // namespace gml
