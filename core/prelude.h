// What every file of the game's code starts from: the built-ins, the object indices, the
// variable slots, and the shapes of events and scripts.
#pragma once

#include <initializer_list>
#include <string>

#include "binding/objects.h"
#include "binding/registry.h"
#include "binding/scripts.h"
#include "binding/variables.h"
#include "generated/assets.h"
#include "runner/builtins/gml.h"
#include "runner/stacktrace.h"

namespace game {

using namespace gml;
using namespace binding;  // object indices and asset numbers: oControl, sPuff1, sndPop, ...

// A global variable, for reading or writing.
inline RValue& G(int slot) {
    return gml::globalVar(slot);
}

// Calls a script of the game with the given arguments and returns its result.
inline RValue call(runner::ScriptFn script, CInstance* self, CInstance* other,
                   std::initializer_list<RValue> args = {}) {
    RValue values[16];
    RValue* pointers[16];
    int argc = 0;
    for (const RValue& a : args) {
        values[argc] = a;
        pointers[argc] = &values[argc];
        ++argc;
    }
    RValue result = 0.0;
    return script(self, other, result, argc, pointers);
}

// A loop that counts on one of the instance's own variables, as the game's code does (other
// code may read the counter afterwards): slot = 0, 1, ... below `end`.
template <typename Body>
void countOn(CInstance* self, int slot, double end, Body body) {
    for (self->var(slot) = 0; self->get(slot).num() < end; self->var(slot) = self->get(slot) + 1) {
        body(self->get(slot).num());
    }
}

// The script's argument n, or real 0 when the caller passed fewer.
inline const RValue& arg(int argc, RValue** args, int n) {
    static const RValue zero = 0.0;
    return n < argc && args[n] ? *args[n] : zero;
}

}  // namespace game
