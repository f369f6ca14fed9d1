#include "runner/instance.h"

#include <cmath>

#include "runner/fatal.h"

const RValue& CInstance::get(int slot) const {
    const auto at = static_cast<std::size_t>(slot);
    const RValue& v = vars_[at];
    if (v.isUnset()) {
        const std::string name =
            at < slotNames_->size() ? (*slotNames_)[at] : "#" + std::to_string(slot);
        runner::fatal("variable " + name + " read before it was set");
    }
    return v;
}

void CInstance::moved() {
    if (moved_ || !listener_) return;
    moved_ = true;
    listener_->instanceMoved(*this);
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
