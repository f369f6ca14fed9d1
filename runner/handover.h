// The hand-over between the game's code and the runner: the game fills an SLLVMVars record in
// its InitLLVM with its tables; the runner reads the names, writes the ids of its built-ins into
// the records, and runs the game's code through the code table.
#pragma once

#include <string>
#include <vector>

#include "runner/object.h"
#include "runner/stacktrace.h"

// A variable record g_VAR_<name>: entries of the game's own variables carry their slot; those
// of built-in variables carry -1 until the runner writes its id.
struct YYVAR {
    const char* pName;
    int val;
};

// A function record g_FUNC_<name>: the runner writes the id of its built-in of that name.
struct YYFUNC {
    const char* pName;
    int val;
};

struct SLLVMVars {
    char* pWAD;                    // the data file's bytes: none, it is read by name
    int nWADFileLength;            // used only together with pWAD
    int nGlobalVariables;          // slot count of the global object
    int nInstanceVariables;        // slot count of every instance (the same slot space)
    int nYYCode;                   // entries of the code table
    YYVAR** ppVars;                // the variable records, then a null pointer
    YYFUNC** ppFuncs;              // the function records, then a null pointer
    runner::CodeEntry* pGMLFuncs;  // by code index, nYYCode of them
    SYYStackTrace** ppStackTrace;  // the head of the stack-trace frames
};

namespace runner {

struct GameCode;

// Reads the hand-over: the slot names of the game's variables, the code table, and the ids of
// every built-in the records name, written into the records. False with a message when a
// record names a built-in the runner does not have, a code entry has no function (or two), or
// the counts do not hold together.
bool takeHandOver(SLLVMVars& vars, GameCode& game, std::string& error);

}  // namespace runner
