// The instances of the running game: in creation order, per object and by id, the ids given
// out so far and the global object. It runs no events: the runtime does, around its calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/instance.h"
#include "runner/object.h"

namespace runner {

// The instances and the global object as they stand between two frames: every built-in
// variable and every game variable that is set, in creation order. Saved against a base (an
// earlier save of the same run), an instance that stands exactly as it stood in the base is
// kept as a reference to it: a level's walls cost four bytes each.
struct SavedInstances {
    struct Instance {
        int id = 0, object = kNoObject;
        double x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
        double sprite = 0, mask = 0, imageIndex = 0, imageSpeed = 0, xscale = 0, yscale = 0;
        double angle = 0, alpha = 0, blend = 0, depth = 0;
        bool visible = true, persistent = false;
        int layer = -1;
        std::uint64_t bornInPass = 0;
        std::uint32_t firstVar = 0, varCount = 0;  // into the owner's slots and values
    };
    // The live instances in creation order: an index into `own`, or -1 - k for the k-th
    // instance of the base.
    std::vector<std::int32_t> order;
    std::vector<Instance> own;
    const SavedInstances* base = nullptr;  // kept alive by whoever saved against it
    Instance global;
    std::vector<std::uint32_t> slots;  // the set variables of each instance, by slot
    std::vector<RValue> values;
    int nextId = kFirstInstanceId;

    std::size_t size() const { return order.size(); }
    // The i-th instance in creation order, and the save that holds its variables.
    const Instance& at(std::size_t i, const SavedInstances*& owner) const {
        const std::int32_t k = order[i];
        owner = k >= 0 ? this : base;
        return k >= 0 ? own[static_cast<std::size_t>(k)]
                      : base->own[static_cast<std::size_t>(
                            base->order[static_cast<std::size_t>(-1 - k)])];
    }
};

// Instances by id, for the ids the store gives out (kFirstInstanceId and up): pages of
// pointers, made when an id in them is first given and freed when their last instance goes,
// so a lookup is two array reads and a long run costs only the pages of the ids alive.
class InstanceIds {
  public:
    CInstance* find(int id) const {
        const std::size_t at = offset(id);
        const std::size_t page = at / kPageSize;
        return page < pages_.size() && pages_[page] ? pages_[page]->slots[at % kPageSize] : nullptr;
    }
    // Files the instance under its id (which must not be filed already).
    void add(CInstance* inst);
    // Forgets the id when it names this very instance.
    void remove(const CInstance* inst);
    void clear() { pages_.clear(); }

  private:
    static constexpr std::size_t kPageSize = 1024;
    struct Page {
        CInstance* slots[kPageSize] = {};
        std::size_t used = 0;
    };
    // Ids below the first become huge offsets, beyond every page.
    static std::size_t offset(int id) {
        return static_cast<std::size_t>(static_cast<std::int64_t>(id) - kFirstInstanceId);
    }
    std::vector<std::unique_ptr<Page>> pages_;
};

class InstanceStore {
  public:
    InstanceStore(const ObjectTable& objects, const SlotNames& slotNames,
                  InstanceListener* listener);

    // A new instance of the object with its defaults (sprite, mask, visibility, persistence),
    // born in the given pass; no event runs.
    CInstance* add(double x, double y, int object, std::uint64_t bornInPass);
    // Gone for the game from now on; false when it already was (or is no object's instance).
    bool markDestroyed(CInstance* inst);
    bool anyDestroyed() const { return anyDestroyed_; }
    // Removes the destroyed instances, telling `onRemove` of each first.
    template <typename F>
    void removeDestroyed(F&& onRemove);

    CInstance* byId(int id) const { return byId_.find(id); }
    // The first live instance of an object, children included (creation order).
    CInstance* firstOf(int object) const;
    CInstance* resolve(int target, CInstance* self, CInstance* other) const;
    int count(int object) const;
    std::vector<CInstance*> targets(int target, CInstance* self, CInstance* other) const;
    // The same list, written into `list` (cleared first), so a caller can reuse its buffer.
    void targetsInto(int target, CInstance* self, CInstance* other,
                     std::vector<CInstance*>& list) const;
    // `all` or an object: the target may name many instances, not one at most.
    bool namesGroup(int target) const { return target == ::all || objects_.valid(target); }
    template <typename F>
    void forEachLive(F&& fn) const {
        for (const auto& p : instances_)
            if (!p->destroyed_) fn(*p);
    }
    // Every instance, removed ones aside, in creation order; per object in creation order.
    const std::vector<std::unique_ptr<CInstance>>& all() const { return instances_; }
    const std::vector<std::vector<CInstance*>>& byObject() const { return byObject_; }

    CInstance& global() { return *global_; }
    const CInstance& global() const { return *global_; }
    // A fresh global object, every variable unset (a restart of the game).
    void resetGlobal();

    // ---- between two frames ----
    // A base must be a save of its own (not one saved against another base).
    void save(SavedInstances& out, const SavedInstances* base = nullptr) const;
    // Puts the saved instances back. Those that still stand are set in place (the listener
    // hears of every move, so the collision index follows); the others are made again under
    // their own ids. Those that did not exist then go without an event: marked destroyed, they
    // are shown to `onRemove` (all at once) before they are deleted.
    template <typename F>
    void restore(const SavedInstances& saved, F&& onRemove);

  private:
    void restoreOrder(const SavedInstances& saved, std::vector<std::unique_ptr<CInstance>>& gone);
    static void loadVars(CInstance& inst, const SavedInstances::Instance& entry,
                         const SavedInstances& saved);
    CInstance* make(int id, int object);

    const ObjectTable& objects_;
    const SlotNames& slotNames_;
    InstanceListener* listener_;

    std::vector<std::unique_ptr<CInstance>> instances_;  // creation order
    std::vector<std::vector<CInstance*>> byObject_;      // creation order, per object
    InstanceIds byId_;
    std::unique_ptr<CInstance> global_;
    int nextId_ = kFirstInstanceId;
    bool anyDestroyed_ = false;
};

template <typename F>
void InstanceStore::removeDestroyed(F&& onRemove) {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    for (const auto& p : instances_) {
        if (p->destroyed_) onRemove(*p);
    }
    for (auto& list : byObject_) {
        std::erase_if(list, [](const CInstance* i) { return i->destroyed_; });
    }
    for (const auto& p : instances_) {
        if (p->destroyed_) byId_.remove(p.get());
    }
    std::erase_if(instances_, [](const std::unique_ptr<CInstance>& p) { return p->destroyed_; });
}

template <typename F>
void InstanceStore::restore(const SavedInstances& saved, F&& onRemove) {
    std::vector<std::unique_ptr<CInstance>> gone;
    restoreOrder(saved, gone);
    onRemove(gone);
}

}  // namespace runner
