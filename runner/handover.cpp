/*
 * Checks the game's hand-over record and binds it to the runner: it names the game's variable
 * slots, writes the runner's built-in ids into the variable and function records, and keeps a copy
 * of the code table as the game's code. It stops at the first problem with a message, leaving ids
 * and names written so far in place.
 */
#include "runner/handover.h"

#include "runner/builtins/table.h"
#include "runner/game_session.h"

namespace runner {

bool takeHandOver(SLLVMVars& vars, GameCode& game, std::string& error) {
    // Globals and instances share one slot space, so their counts must match.
    if (!vars.ppVars || !vars.ppFuncs || !vars.pGMLFuncs || vars.nYYCode <= 0 ||
        vars.nInstanceVariables < 0 || vars.nGlobalVariables != vars.nInstanceVariables) {
        error = "the game's hand-over is incomplete";
        return false;
    }
    game.slotNames.assign(static_cast<std::size_t>(vars.nInstanceVariables), std::string());
    for (YYVAR** r = vars.ppVars; *r; ++r) {
        YYVAR& rec = **r;
        // A slot named by two records keeps the later name.
        if (rec.val >= 0) {
            if (rec.val >= vars.nInstanceVariables) {
                error = std::string("variable ") + rec.pName + " has a slot past the slot count";
                return false;
            }
            game.slotNames[static_cast<std::size_t>(rec.val)] = rec.pName;
        } else {
            rec.val = builtinVariableId(rec.pName);
            if (rec.val < 0) {
                error =
                    std::string("the game names a built-in variable the runner does not have: ") +
                    rec.pName;
                return false;
            }
        }
    }
    for (YYFUNC** r = vars.ppFuncs; *r; ++r) {
        (*r)->val = builtinFunctionId((*r)->pName);
        if ((*r)->val < 0) {
            error =
                std::string("the game calls a built-in the runner does not have: ") + (*r)->pName;
            return false;
        }
    }
    // Every entry carries exactly one function: an event or a script whose registration was
    // lost would otherwise do nothing, silently.
    std::string unbound;
    for (int i = 0; i < vars.nYYCode; ++i) {
        const CodeEntry& e = vars.pGMLFuncs[i];
        // Every entry with neither or both functions is listed before failing, not just the first.
        if ((e.event == nullptr) == (e.script == nullptr)) {
            unbound += unbound.empty() ? "" : ", ";
            unbound += e.name ? e.name : "entry " + std::to_string(i);
        }
    }
    if (!unbound.empty()) {
        error = "the game's code table has no function for " + unbound;
        return false;
    }
    // The copy lives in function-local static storage so game.code outlives this call; a later
    // successful call overwrites the same vector.
    static std::vector<CodeEntry> code;
    code.assign(vars.pGMLFuncs, vars.pGMLFuncs + vars.nYYCode);
    game.code = &code;
    return true;
}

}  // namespace runner
