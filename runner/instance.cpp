/*
 * Holds the out-of-line parts of CInstance's slot storage and of its move reporting, plus the
 * GeomField write that sets the reporting off.
 */
#include "runner/instance.h"

#include <cmath>

#include "runner/fatal.h"

void CInstance::readUnset(int slot) const {
    const auto at = static_cast<std::size_t>(slot);
    // Slots past the end of the name table are shown by number, as in '#7'.
    const std::string name =
        at < slotNames_->size() ? (*slotNames_)[at] : "#" + std::to_string(slot);
    runner::fatal("variable " + name + " read before it was set");
}

void CInstance::makeSlots() {
    vars_.resize(slotNames_->size());
    // One written bit per slot, rounded up to whole words: 70 slots need 2 words.
    written_.assign((vars_.size() + 63) / 64, 0);
}

const RValue& CInstance::unsetValue() {
    static const RValue unset;
    return unset;
}

void CInstance::dropUnsetSlots() {
    for (std::size_t w = 0; w < written_.size(); ++w) {
        // bits &= bits - 1 clears the lowest set bit, so only written slots are visited, lowest
        // first.
        for (std::uint64_t bits = written_[w]; bits != 0; bits &= bits - 1) {
            const int bit = std::countr_zero(bits);
            if (vars_[w * 64 + static_cast<std::size_t>(bit)].isUnset()) {
                written_[w] &= ~(std::uint64_t{1} << bit);
            }
        }
    }
}

void CInstance::moved() {
    // Reports only the first move while moved_ is set. An instance with no listener reports
    // nothing.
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
