// The game's side of the hand-over.
#pragma once

#include "runner/handover.h"

// Fills the record with the game's tables. The runner calls it once, before it reads the data
// file.
void InitLLVM(SLLVMVars* vars);

namespace binding {

inline constexpr int kBuiltinVariableRecords = 28;
inline constexpr int kFunctionRecords = 142;

}  // namespace binding
