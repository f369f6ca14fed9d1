// The instances of the running game: in creation order, per object and by id, the ids given
// out so far and the global object. It runs no events: the runtime does, around its calls.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runner/instance.h"
#include "runner/object.h"

namespace runner {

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

    CInstance* byId(int id) const;
    // The first live instance of an object, children included (creation order).
    CInstance* firstOf(int object) const;
    CInstance* resolve(int target, CInstance* self, CInstance* other) const;
    int count(int object) const;
    std::vector<CInstance*> targets(int target, CInstance* self, CInstance* other) const;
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

  private:
    const ObjectTable& objects_;
    const SlotNames& slotNames_;
    InstanceListener* listener_;

    std::vector<std::unique_ptr<CInstance>> instances_;  // creation order
    std::vector<std::vector<CInstance*>> byObject_;      // creation order, per object
    std::unordered_map<int, CInstance*> byId_;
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
        if (p->destroyed_) byId_.erase(p->id);
    }
    std::erase_if(instances_, [](const std::unique_ptr<CInstance>& p) { return p->destroyed_; });
}

}  // namespace runner
