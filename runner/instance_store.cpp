/*
 * Owns every instance of a room, plus the global object, and indexes them three ways: instances_
 * in creation order, byObject_ per exact object in creation order, and byId_ pages for lookup by
 * id. Destroying an instance only marks it, and queries skip marked ones. save takes a snapshot of
 * the live instances, optionally as a delta that refers to unchanged entries of a full base
 * snapshot. restoreOrder rebuilds all three indexes from a snapshot: it reuses matching instances,
 * makes missing ones and hands the rest to the caller through gone.
 */
#include "runner/instance_store.h"

#include <algorithm>

namespace runner {

namespace {

// Below every special target (-1 to -4), so the global object's id never reads as one of them.
constexpr int kGlobalId = -5;

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Ids grow with each creation, so sorting by id restores creation order across several objects'
// lists.
void byCreation(std::vector<CInstance*>& list) {
    std::sort(list.begin(), list.end(),
              [](const CInstance* a, const CInstance* b) { return a->id < b->id; });
}

}  // namespace

void InstanceIds::add(CInstance* inst) {
    const std::size_t at = offset(inst->id);
    const std::size_t page = at / kPageSize;
    // An id below the first is never given out; it stays unfiled rather than claim 4 billion.
    if (inst->id < kFirstInstanceId) return;
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (!pages_[page]) pages_[page] = std::make_unique<Page>();
    CInstance*& slot = pages_[page]->slots[at % kPageSize];
    // used counts filled slots, so remove can free a page once it empties. Re-adding into a filled
    // slot replaces the entry without counting it twice.
    if (!slot) ++pages_[page]->used;
    slot = inst;
}

void InstanceIds::remove(const CInstance* inst) {
    const std::size_t at = offset(inst->id);
    const std::size_t page = at / kPageSize;
    if (page >= pages_.size() || !pages_[page]) return;
    CInstance*& slot = pages_[page]->slots[at % kPageSize];
    // Only the instance filed in the slot is removed, so removing a stale instance whose id has
    // since been reused leaves the new one in place.
    if (slot != inst) return;
    slot = nullptr;
    if (--pages_[page]->used == 0) pages_[page].reset();
}

InstanceStore::InstanceStore(const ObjectTable& objects, const SlotNames& slotNames,
                             InstanceListener* listener)
    : objects_(objects), slotNames_(slotNames), listener_(listener) {
    // One list per object index, sized once from the object table.
    byObject_.resize(at(objects_.count()));
    resetGlobal();
}

void InstanceStore::resetGlobal() {
    // No listener, so the global object never reports moves. Its id stays out of byId_.
    global_ = std::make_unique<CInstance>(kGlobalId, kNoObject, slotNames_);
}

CInstance* InstanceStore::make(int id, int object) {
    auto owned = std::make_unique<CInstance>(id, object, slotNames_, listener_);
    CInstance* inst = owned.get();
    instances_.push_back(std::move(owned));
    byId_.add(inst);
    return inst;
}

CInstance* InstanceStore::add(double x, double y, int object, std::uint64_t bornInPass) {
    const ObjectDef& o = objects_.get(object);
    CInstance* inst = make(nextId_++, object);
    // The chained writes set the start and previous positions too. x and y are GeomFields, so a
    // position other than 0 is reported to the listener straight away.
    inst->x = inst->xstart = inst->xprevious = x;
    inst->y = inst->ystart = inst->yprevious = y;
    inst->sprite_index = o.sprite;
    inst->mask_index = o.mask;
    inst->visible = o.visible;
    inst->persistent = o.persistent;
    inst->bornInPass_ = bornInPass;
    // The instance goes only into its own object's list; queries on an object gather lists through
    // objects_.family.
    byObject_[at(object)].push_back(inst);
    return inst;
}

bool InstanceStore::markDestroyed(CInstance* inst) {
    // The global object and temporary instances (kNoObject) cannot be destroyed, and a second
    // destroy returns false.
    if (!inst || inst->destroyed_ || inst->object_index == kNoObject) return false;
    inst->destroyed_ = true;
    anyDestroyed_ = true;
    return true;
}

CInstance* InstanceStore::firstOf(int object) const {
    CInstance* best = nullptr;
    // Takes the first live entry of each family member's list and keeps the lowest id among them.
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
    // Ids are checked before object indexes; kFirstInstanceId keeps the two ranges apart. all
    // resolves to the oldest live instance, since instances_ is in creation order.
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
    // all counts every live instance; an unknown object or any other target counts 0.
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
    targetsInto(target, self, other, list);
    return list;
}

void InstanceStore::targetsInto(int target, CInstance* self, CInstance* other,
                                std::vector<CInstance*>& list) const {
    list.clear();
    if (target == ::all) {
        forEachLive([&](CInstance& inst) { list.push_back(&inst); });
    } else if (objects_.valid(target)) {
        for (int o : objects_.family(target)) {
            for (CInstance* inst : byObject_[at(o)])
                if (!inst->destroyed_) list.push_back(inst);
        }
        // A single object's list is already in creation order; only a merge of several lists needs
        // the sort.
        if (objects_.family(target).size() > 1) byCreation(list);
    } else if (CInstance* one = resolve(target, self, other); one && !one->destroyed_) {
        list.push_back(one);
    }
}

// ---------------------------------------------------------------- between two frames

namespace {

// Copies only the public built-ins; save fills in depth, layer and bornInPass itself.
SavedInstances::Instance fieldsOf(const CInstance& inst) {
    SavedInstances::Instance s;
    s.id = inst.id;
    s.object = inst.object_index;
    s.x = inst.x;
    s.y = inst.y;
    s.xstart = inst.xstart;
    s.ystart = inst.ystart;
    s.xprevious = inst.xprevious;
    s.yprevious = inst.yprevious;
    s.sprite = inst.sprite_index;
    s.mask = inst.mask_index;
    s.imageIndex = inst.image_index;
    s.imageSpeed = inst.image_speed;
    s.xscale = inst.image_xscale;
    s.yscale = inst.image_yscale;
    s.angle = inst.image_angle;
    s.alpha = inst.image_alpha;
    s.blend = inst.image_blend;
    s.visible = inst.visible;
    s.persistent = inst.persistent;
    return s;
}

// Appends the set slots to the shared slots and values arrays and records this entry's range. An
// instance with slots 2 and 9 set, saved after 5 earlier values, gets firstVar 5 and varCount 2.
void saveVars(const CInstance& inst, SavedInstances::Instance& entry, SavedInstances& out) {
    entry.firstVar = static_cast<std::uint32_t>(out.slots.size());
    inst.forEachSet([&](int slot, const RValue& v) {
        out.slots.push_back(static_cast<std::uint32_t>(slot));
        out.values.push_back(v);
    });
    entry.varCount = static_cast<std::uint32_t>(out.slots.size()) - entry.firstVar;
}

// The very same value: same kind and payload (texts by their content).
bool sameValue(const RValue& a, const RValue& b) {
    // Texts compare by content, and every other kind by its i64 member.
    if (a.kind() != b.kind()) return false;
    if (a.isString()) return a.text() == b.text();
    return a.i64 == b.i64;
}

bool sameFields(const SavedInstances::Instance& a, const SavedInstances::Instance& b) {
    return a.id == b.id && a.object == b.object && a.x == b.x && a.y == b.y &&
           a.xstart == b.xstart && a.ystart == b.ystart && a.xprevious == b.xprevious &&
           a.yprevious == b.yprevious && a.sprite == b.sprite && a.mask == b.mask &&
           a.imageIndex == b.imageIndex && a.imageSpeed == b.imageSpeed && a.xscale == b.xscale &&
           a.yscale == b.yscale && a.angle == b.angle && a.alpha == b.alpha && a.blend == b.blend &&
           a.depth == b.depth && a.visible == b.visible && a.persistent == b.persistent &&
           a.layer == b.layer && a.bornInPass == b.bornInPass;
}

bool sameVars(const CInstance& inst, const SavedInstances::Instance& entry,
              const SavedInstances& saved) {
    // Walks the set slots in ascending order alongside the saved range. The result is true only if
    // both hold the same slots with the same values and neither has extra slots.
    std::uint32_t next = entry.firstVar;
    const std::uint32_t end = entry.firstVar + entry.varCount;
    bool same = true;
    inst.forEachSet([&](int slot, const RValue& v) {
        if (!same) return;
        same = next != end && saved.slots[next] == static_cast<std::uint32_t>(slot) &&
               sameValue(v, saved.values[next]);
        ++next;
    });
    return same && next == end;
}

}  // namespace

// Sets every variable to the saved one, and unsets the others: the slots written since the
// instance's last restore and the saved ones, merged by slot.
void InstanceStore::loadVars(CInstance& inst, const SavedInstances::Instance& entry,
                             const SavedInstances& saved) {
    // Merges two ascending lists: each written slot takes its saved value or is unset, and saved
    // slots that lie between or after the written ones are loaded on their own. Written {1,4} with
    // saved {2,4}: slot 1 is unset, then 2 and 4 are loaded.
    std::uint32_t next = entry.firstVar;
    const std::uint32_t end = entry.firstVar + entry.varCount;
    auto load = [&](std::uint32_t at) {
        RValue& v = inst.var(static_cast<int>(saved.slots[at]));
        // An equal value is left in place rather than reassigned.
        if (!sameValue(v, saved.values[at])) v = saved.values[at];
    };
    for (std::size_t w = 0; w < inst.written_.size(); ++w) {
        for (std::uint64_t bits = inst.written_[w]; bits != 0; bits &= bits - 1) {
            const auto slot = static_cast<std::uint32_t>(w * 64 + std::countr_zero(bits));
            for (; next < end && saved.slots[next] < slot; ++next) load(next);
            if (next < end && saved.slots[next] == slot) {
                load(next++);
            } else {
                inst.vars_[slot] = RValue();
            }
        }
    }
    for (; next < end; ++next) load(next);
    // Slots unset above are forgotten, so later visits skip them.
    inst.dropUnsetSlots();
}

void InstanceStore::save(SavedInstances& out, const SavedInstances* base) const {
    // A delta's base must be a full snapshot; when the given base is itself a delta, this save is
    // made in full.
    if (base && base->base) base = nullptr;
    out.order.clear();
    out.own.clear();
    out.slots.clear();
    out.values.clear();
    out.base = base;
    std::size_t b = 0;  // the base's instances are in creation order too
    for (const auto& p : instances_) {
        if (p->destroyed_) continue;
        SavedInstances::Instance entry = fieldsOf(*p);
        entry.depth = p->depth_;
        entry.layer = p->layer_;
        entry.bornInPass = p->bornInPass_;
        if (base) {
            const SavedInstances* owner = nullptr;
            // Moves the base cursor past lower ids, which are instances gone since the base was
            // taken.
            for (; b < base->size() && base->at(b, owner).id < p->id; ++b) {
            }
            if (b < base->size()) {
                const SavedInstances::Instance& then = base->at(b, owner);
                // An unchanged instance is stored as a negative reference into the base (base
                // index 3 becomes -4). Own entries store their index in own.
                if (sameFields(entry, then) && sameVars(*p, then, *base)) {
                    out.order.push_back(-1 - static_cast<std::int32_t>(b));
                    continue;
                }
            }
        }
        saveVars(*p, entry, out);
        out.order.push_back(static_cast<std::int32_t>(out.own.size()));
        out.own.push_back(entry);
    }
    // The global object is always saved in full, with its variables in this snapshot's own arrays.
    out.global = fieldsOf(*global_);
    saveVars(*global_, out.global, out);
    out.nextId = nextId_;
}

void InstanceStore::restoreOrder(const SavedInstances& saved,
                                 std::vector<std::unique_ptr<CInstance>>& gone) {
    // The current instances move to live, and one pass matches them against the saved list by id.
    std::vector<std::unique_ptr<CInstance>> live;
    live.swap(instances_);
    instances_.reserve(saved.size());
    for (auto& list : byObject_) list.clear();
    auto next = live.begin();
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const SavedInstances* owner = nullptr;
        const SavedInstances::Instance& s = saved.at(i, owner);
        // Both lists are in creation order, so ascending by id.
        for (; next != live.end() && (*next)->id < s.id; ++next) gone.push_back(std::move(*next));
        CInstance* inst = nullptr;
        // An instance is reused only when both its id and its object match. The same id under
        // another object is a different instance: it is taken out of byId_ before make files the
        // new one under that id.
        if (next != live.end() && (*next)->id == s.id && (*next)->object_index == s.object) {
            inst = next->get();
            instances_.push_back(std::move(*next++));
            if (inst->destroyed_) inst->moved();  // it left the collision index
        } else {
            if (next != live.end() && (*next)->id == s.id) {
                byId_.remove(next->get());
                gone.push_back(std::move(*next++));
            }
            inst = make(s.id, s.object);
        }
        // Every saved field is written back. GeomField writes that change a value report it to the
        // listener.
        inst->x = s.x;
        inst->y = s.y;
        inst->xstart = s.xstart;
        inst->ystart = s.ystart;
        inst->xprevious = s.xprevious;
        inst->yprevious = s.yprevious;
        inst->sprite_index = s.sprite;
        inst->mask_index = s.mask;
        inst->image_index = s.imageIndex;
        inst->image_speed = s.imageSpeed;
        inst->image_xscale = s.xscale;
        inst->image_yscale = s.yscale;
        inst->image_angle = s.angle;
        inst->image_alpha = s.alpha;
        inst->image_blend = s.blend;
        inst->visible = s.visible;
        inst->persistent = s.persistent;
        inst->depth_ = s.depth;
        inst->layer_ = s.layer;
        inst->bornInPass_ = s.bornInPass;
        // A reused instance destroyed since the snapshot comes back alive.
        inst->destroyed_ = false;
        // owner is the snapshot that holds this entry (the delta or its base), so the variables
        // come from that snapshot's arrays.
        loadVars(*inst, s, *owner);
        // byObject_ is rebuilt in saved order, which is creation order.
        byObject_[at(inst->object_index)].push_back(inst);
    }
    // Instances with ids above the last saved one are dropped too.
    for (; next != live.end(); ++next) gone.push_back(std::move(*next));
    for (const auto& inst : gone) {
        // Dropped instances are marked destroyed and taken out of byId_; the caller now owns them
        // through gone.
        inst->destroyed_ = true;
        byId_.remove(inst.get());
    }
    // The global object keeps its identity and built-ins; only its variables are restored.
    loadVars(*global_, saved.global, saved);
    nextId_ = saved.nextId;
    // Every instance still in the store is now live, so the flag is cleared.
    anyDestroyed_ = false;
}

}  // namespace runner
