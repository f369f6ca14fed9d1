// Stand-ins for the sound and effect scripts until their own topic writes them: they do
// nothing. They are weak symbols, so the real scripts replace them at link time, and they are
// not registered, so the code table keeps its placeholder entries until then. Remove this file
// once both scripts are written.
#include "core/prelude.h"

[[gnu::weak]] RValue& gml_Script_scrSound(CInstance*, CInstance*, RValue& result, int, RValue**) {
    result = 0.0;
    return result;
}

[[gnu::weak]] RValue& gml_Script_scrEffect(CInstance*, CInstance*, RValue& result, int, RValue**) {
    result = 0.0;
    return result;
}
