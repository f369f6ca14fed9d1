// How the game's code puts its functions into the code table: each event, creation code and
// script is written with one of these macros, which names it by its code-table name, links its
// stack-trace frame and registers it. The code table binds what is registered; an entry left
// without a function stops the game at start-up, naming it.
//
//   GML_EVENT(gml_Object_oControl_Step_0) { ... self, other ... }
//   GML_SCRIPT(gml_Script_scrSave) { ... result = ...; }   // result starts as real 0
#pragma once

#include "runner/object.h"
#include "runner/stacktrace.h"
#include "runner/value.h"

namespace binding {

struct Registration {
    Registration(const char* name, runner::EventFn fn);
    Registration(const char* name, runner::ScriptFn fn);
};

}  // namespace binding

#define GML_EVENT(name)                                                  \
    static void name##_body(CInstance* self, CInstance* other);          \
    void name(CInstance* self, CInstance* other);                        \
    void name(CInstance* self, CInstance* other) {                       \
        GML_FRAME(#name);                                                \
        name##_body(self, other);                                        \
    }                                                                    \
    static const binding::Registration name##_registration(#name, name); \
    static void name##_body([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other)

#define GML_SCRIPT(name)                                                                         \
    static void name##_body(CInstance* self, CInstance* other, RValue& result, int argc,         \
                            RValue** args);                                                      \
    RValue& name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args) {   \
        GML_FRAME(#name);                                                                        \
        result = 0.0;                                                                            \
        name##_body(self, other, result, argc, args);                                            \
        return result;                                                                           \
    }                                                                                            \
    static const binding::Registration name##_registration(#name, name);                         \
    static void name##_body([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, \
                            [[maybe_unused]] RValue& result, [[maybe_unused]] int argc,          \
                            [[maybe_unused]] RValue** args)
