#include "binding/handover.h"

#include "binding/code_names.h"
#include "binding/code_table.h"
#include "binding/functions.h"
#include "binding/variables.h"

namespace {

// One record per variable of the game, with its slot.
#define TARVOLIN_VAR_RECORD(name) YYVAR g_VAR_##name{#name, binding::slotOf(#name)};
TARVOLIN_GAME_VARIABLES(TARVOLIN_VAR_RECORD)
#undef TARVOLIN_VAR_RECORD

// The built-in variables the code reaches through records, completed by the runner.
// clang-format off
#define TARVOLIN_BUILTIN_VARIABLES(X)                                                         \
    X(__backinfo) X(__result) X(__layerlist) X(__els) X(__newback) X(__slots)                 \
    X(__isforeground) X(__layers) X(x) X(y) X(depth) X(working_directory) X(os_type)         \
    X(view_camera) X(view_wport) X(view_hport) X(application_surface) X(sprite_index)        \
    X(image_speed) X(mouse_x) X(mouse_y) X(image_xscale) X(image_yscale) X(image_index)       \
    X(room) X(visible) X(image_alpha) X(image_angle)
// clang-format on
#define TARVOLIN_BUILTIN_RECORD(name) YYVAR g_VAR_##name{#name, -1};
TARVOLIN_BUILTIN_VARIABLES(TARVOLIN_BUILTIN_RECORD)
#undef TARVOLIN_BUILTIN_RECORD

// The variable table: the game's variables in slot order, then the built-ins, then null.
YYVAR* g_Vars[binding::kVariableCount + binding::kBuiltinVariableRecords + 1];

#define TARVOLIN_FUNC_RECORD(ident, name) YYFUNC g_FUNC_##ident{name, 0};
TARVOLIN_GAME_FUNCTIONS(TARVOLIN_FUNC_RECORD)
#undef TARVOLIN_FUNC_RECORD

#define TARVOLIN_FUNC_POINTER(ident, name) &g_FUNC_##ident,
YYFUNC* g_Funcs[] = {TARVOLIN_GAME_FUNCTIONS(TARVOLIN_FUNC_POINTER) nullptr};
#undef TARVOLIN_FUNC_POINTER
static_assert(std::size(g_Funcs) == binding::kFunctionRecords + 1);

void fillVariableTable() {
    YYVAR* bySlot[binding::kVariableCount] = {};
#define TARVOLIN_VAR_POINTER(name) bySlot[g_VAR_##name.val] = &g_VAR_##name;
    TARVOLIN_GAME_VARIABLES(TARVOLIN_VAR_POINTER)
#undef TARVOLIN_VAR_POINTER
    // clang-format off
    int k = 0;
    for (YYVAR* record : bySlot) g_Vars[k++] = record;
    // A built-in's record carries -1 until the runner writes its id, on every hand-over.
#define TARVOLIN_BUILTIN_POINTER(name) g_VAR_##name.val = -1, g_Vars[k++] = &g_VAR_##name;
    TARVOLIN_BUILTIN_VARIABLES(TARVOLIN_BUILTIN_POINTER)
#undef TARVOLIN_BUILTIN_POINTER
    // clang-format on
    g_Vars[k] = nullptr;
}

}  // namespace

void InitLLVM(SLLVMVars* vars) {
    fillVariableTable();
    vars->pWAD = nullptr;
    vars->nWADFileLength = 0;
    vars->nGlobalVariables = binding::kVariableCount;
    vars->nInstanceVariables = binding::kVariableCount;
    vars->nYYCode = binding::kCodeCount;
    vars->ppVars = g_Vars;
    vars->ppFuncs = g_Funcs;
    vars->pGMLFuncs = const_cast<runner::CodeEntry*>(binding::codeTable().data());
    vars->ppStackTrace = &SYYStackTrace::s_pStart;
}
