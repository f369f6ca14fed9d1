#include "runner/instance.h"

#include <cmath>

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

void CInstance::moved() {
    if (moved_ || !runtime_) return;
    moved_ = true;
    runtime_->noteMoved(this);
}

namespace runner {

GeomField& GeomField::operator=(double value) {
    if (value != value_ || std::isnan(value)) {
        value_ = value;
        owner_->moved();
    }
    return *this;
}

}  // namespace runner
