// What every file of the game's code starts from: the built-ins, the object indices, the
// variable slots, and the shapes of events and scripts.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <new>
#include <string>

#include "binding/objects.h"
#include "binding/registry.h"
#include "binding/scripts.h"
#include "binding/variables.h"
#include "generated/assets.h"
#include "runner/builtins/gml.h"
#include "runner/fatal.h"
#include "runner/stacktrace.h"

namespace game {

using namespace gml;
using namespace binding;  // object indices and asset numbers: oControl, sPuff1, sndPop, ...

// A global variable, for reading or writing.
inline RValue& G(int slot) {
    return gml::globalVar(slot);
}

// The copies of a script call's arguments, made only for the ones passed (the script may change
// them).
class CallArguments {
  public:
    explicit CallArguments(std::initializer_list<RValue> args) {
        if (args.size() > kMost) runner::fatal("a script called with more than 16 arguments");
        for (const RValue& a : args) {
            pointers_[count_] = new (cells_[count_]) RValue(a);
            ++count_;
        }
    }
    ~CallArguments() {
        for (int i = 0; i < count_; ++i) {
            std::launder(reinterpret_cast<RValue*>(cells_[i]))->~RValue();
        }
    }
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    int count() const { return count_; }
    RValue** pointers() { return pointers_; }

  private:
    static constexpr std::size_t kMost = 16;
    alignas(RValue) unsigned char cells_[kMost][sizeof(RValue)];
    RValue* pointers_[kMost];
    int count_ = 0;
};

// Calls a script of the game with the given arguments and returns its result.
inline RValue call(runner::ScriptFn script, CInstance* self, CInstance* other,
                   std::initializer_list<RValue> args = {}) {
    CallArguments arguments(args);
    RValue result = 0.0;
    return script(self, other, result, arguments.count(), arguments.pointers());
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
