/*
 * Passes choose's arguments, as a pointer and a count, to the game's generator.
 */
#include "runner/builtins/gml_random.h"

#include "runner/random.h"

namespace gml {

RValue choose(std::initializer_list<RValue> values) {
    return runner::gameRandom().choose(values.begin(), static_cast<int>(values.size()));
}

}  // namespace gml
