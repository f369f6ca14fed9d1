#include "runner/instance.h"

#include "runner/fatal.h"
#include "runner/runtime.h"

const RValue& CInstance::get(int slot) const {
    const RValue& v = vars_[static_cast<std::size_t>(slot)];
    if (v.isUnset()) {
        const std::string name = runner::Runtime::hasCurrent()
                                     ? runner::Runtime::current().slotName(slot)
                                     : "#" + std::to_string(slot);
        runner::fatal("variable " + name + " read before it was set");
    }
    return v;
}
