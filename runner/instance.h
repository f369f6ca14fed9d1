// Instances: the live objects of a room, and the global object.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runner/object.h"
#include "runner/value.h"

class CInstance;

namespace runner {
class Runtime;
class InstanceStore;
class CollisionQueries;

// The game's own variables by slot, named (for messages) in slot order.
using SlotNames = std::vector<std::string>;

// Told when an instance changes what decides where it collides; the collision queries listen,
// so an instance never calls the runtime.
class InstanceListener {
  public:
    virtual void instanceMoved(CInstance& inst) = 0;

  protected:
    ~InstanceListener() = default;
};

// A built-in variable that decides where an instance collides (position, scale, sprite, mask).
// It reads and writes like a double; a write that changes it tells the instance's listener,
// which refiles the instance in the collision index before the next query.
class GeomField {
  public:
    GeomField(CInstance* owner, double value) : value_(value), owner_(owner) {}
    GeomField(const GeomField&) = delete;
    GeomField& operator=(const GeomField& other) { return *this = other.value_; }
    GeomField& operator=(double value);
    operator double() const { return value_; }  // NOLINT: reads as a plain number
    double get() const { return value_; }
    GeomField& operator+=(double d) { return *this = value_ + d; }
    GeomField& operator-=(double d) { return *this = value_ - d; }
    GeomField& operator*=(double d) { return *this = value_ * d; }
    GeomField& operator/=(double d) { return *this = value_ / d; }

  private:
    double value_;
    CInstance* owner_;
};

}  // namespace runner

// Special targets of `with`, object reads and instance functions.
inline constexpr int self_ = -1;
inline constexpr int other_ = -2;
inline constexpr int all = -3;
inline constexpr int noone = -4;
// Instance ids start here, so that an id never collides with an object index.
inline constexpr int kFirstInstanceId = 100000;

class CInstance {
  public:
    CInstance(int instanceId, int objectIndex, const runner::SlotNames& slotNames,
              runner::InstanceListener* listener = nullptr)
        : id(instanceId), object_index(objectIndex), slotNames_(&slotNames), listener_(listener) {}
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    // ---- the runner's built-in variables ----
    const int id;
    const int object_index;  // kNoObject for the global object and temporary instances
    runner::GeomField x{this, 0}, y{this, 0};
    double xstart = 0, ystart = 0;
    double xprevious = 0, yprevious = 0;
    runner::GeomField sprite_index{this, runner::kNoSprite};
    runner::GeomField mask_index{this, runner::kNoSprite};  // kNoSprite: the sprite's mask
    double image_index = 0;
    double image_speed = 1;
    runner::GeomField image_xscale{this, 1}, image_yscale{this, 1};
    double image_angle = 0;
    double image_alpha = 1;
    double image_blend = 16777215;  // white: no tint
    bool visible = true;
    bool persistent = false;

    // The drawing depth: the layer's while the instance sits on one; setting a depth of its
    // own takes the instance off its layer.
    double depth() const { return depth_; }
    void setDepth(double d) {
        depth_ = d;
        layer_ = -1;
    }
    int layer() const { return layer_; }

    // ---- the game's own variables, by slot ----
    // Reading a slot that was never set ends the game with a fatal error naming the variable.
    const RValue& get(int slot) const {
        const RValue& v = raw(slot);
        if (v.isUnset()) [[unlikely]]
            readUnset(slot);
        return v;
    }
    // The slot itself, for writing (and for reads that may find it unset).
    RValue& var(int slot) {
        const auto at = static_cast<std::size_t>(slot);
        if (vars_.empty()) makeSlots();
        written_[at / 64] |= std::uint64_t{1} << (at % 64);
        return vars_[at];
    }
    const RValue& raw(int slot) const {
        return vars_.empty() ? unsetValue() : vars_[static_cast<std::size_t>(slot)];
    }
    // Every slot by index (as raw reads them), or null while none has been written.
    const RValue* slots() const { return vars_.empty() ? nullptr : vars_.data(); }
    std::size_t slotCount() const { return slotNames_->size(); }
    // Visits the variables that are set, (slot, value) by ascending slot. Only the slots ever
    // written are looked at, so an instance with few variables costs little.
    template <typename F>
    void forEachSet(F&& fn) const {
        for (std::size_t w = 0; w < written_.size(); ++w) {
            for (std::uint64_t bits = written_[w]; bits != 0; bits &= bits - 1) {
                const std::size_t slot = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                if (!vars_[slot].isUnset()) fn(static_cast<int>(slot), vars_[slot]);
            }
        }
    }

    // Gone for the game: destroyed, waiting to be removed at the end of the pass.
    bool destroyed() const { return destroyed_; }

  private:
    friend class runner::Runtime;
    friend class runner::InstanceStore;
    friend class runner::CollisionQueries;
    friend class runner::GeomField;
    void moved();
    [[noreturn]] void readUnset(int slot) const;
    void makeSlots();
    static const RValue& unsetValue();
    // Forgets slots written once but unset again (a restore unsets what the saved state lacks).
    void dropUnsetSlots();

    // Every slot, made at the first write: a wall that never sets a variable holds none.
    std::vector<RValue> vars_;
    std::vector<std::uint64_t> written_;  // a bit per slot written since the slots were made
    const runner::SlotNames* slotNames_;
    runner::InstanceListener* listener_;
    bool moved_ = false;  // reported to the listener, waiting to be refiled
    double depth_ = 0;
    int layer_ = -1;
    bool destroyed_ = false;
    std::uint64_t bornInPass_ = 0;  // instances born during a pass first run in the next one
};
