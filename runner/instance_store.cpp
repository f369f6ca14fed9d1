#include "runner/instance_store.h"

#include <algorithm>

namespace runner {

namespace {

constexpr int kGlobalId = -5;

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

void byCreation(std::vector<CInstance*>& list) {
    std::sort(list.begin(), list.end(),
              [](const CInstance* a, const CInstance* b) { return a->id < b->id; });
}

}  // namespace

InstanceStore::InstanceStore(const ObjectTable& objects, const SlotNames& slotNames,
                             InstanceListener* listener)
    : objects_(objects), slotNames_(slotNames), listener_(listener) {
    byObject_.resize(at(objects_.count()));
    resetGlobal();
}

void InstanceStore::resetGlobal() {
    global_ = std::make_unique<CInstance>(kGlobalId, kNoObject, slotNames_);
}

CInstance* InstanceStore::add(double x, double y, int object, std::uint64_t bornInPass) {
    const ObjectDef& o = objects_.get(object);
    auto owned = std::make_unique<CInstance>(nextId_++, object, slotNames_, listener_);
    CInstance* inst = owned.get();
    inst->x = inst->xstart = inst->xprevious = x;
    inst->y = inst->ystart = inst->yprevious = y;
    inst->sprite_index = o.sprite;
    inst->mask_index = o.mask;
    inst->visible = o.visible;
    inst->persistent = o.persistent;
    inst->bornInPass_ = bornInPass;
    instances_.push_back(std::move(owned));
    byObject_[at(object)].push_back(inst);
    byId_.emplace(inst->id, inst);
    return inst;
}

bool InstanceStore::markDestroyed(CInstance* inst) {
    if (!inst || inst->destroyed_ || inst->object_index == kNoObject) return false;
    inst->destroyed_ = true;
    anyDestroyed_ = true;
    return true;
}

CInstance* InstanceStore::byId(int id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

CInstance* InstanceStore::firstOf(int object) const {
    CInstance* best = nullptr;
    for (int o : objects_.family(object)) {
        for (CInstance* inst : byObject_[at(o)]) {
            if (inst->destroyed_) continue;
            if (!best || inst->id < best->id) best = inst;
            break;  // lists are in creation order: the first live one is the oldest
        }
    }
    return best;
}

CInstance* InstanceStore::resolve(int target, CInstance* self, CInstance* other) const {
    if (target == self_) return self;
    if (target == other_) return other;
    if (target >= kFirstInstanceId) {
        CInstance* inst = byId(target);
        return inst && !inst->destroyed_ ? inst : nullptr;
    }
    if (objects_.valid(target)) return firstOf(target);
    if (target == ::all) {
        for (const auto& p : instances_)
            if (!p->destroyed_) return p.get();
    }
    return nullptr;
}

int InstanceStore::count(int object) const {
    int n = 0;
    if (object == ::all) {
        forEachLive([&](CInstance&) { ++n; });
        return n;
    }
    if (!objects_.valid(object)) return 0;
    for (int o : objects_.family(object)) {
        for (const CInstance* inst : byObject_[at(o)]) n += inst->destroyed_ ? 0 : 1;
    }
    return n;
}

std::vector<CInstance*> InstanceStore::targets(int target, CInstance* self,
                                               CInstance* other) const {
    std::vector<CInstance*> list;
    if (target == ::all) {
        forEachLive([&](CInstance& inst) { list.push_back(&inst); });
    } else if (objects_.valid(target)) {
        for (int o : objects_.family(target)) {
            for (CInstance* inst : byObject_[at(o)])
                if (!inst->destroyed_) list.push_back(inst);
        }
        if (objects_.family(target).size() > 1) byCreation(list);
    } else if (CInstance* one = resolve(target, self, other); one && !one->destroyed_) {
        list.push_back(one);
    }
    return list;
}

}  // namespace runner
