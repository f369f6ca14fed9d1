/*
 * Turns event kinds into display names and handler-name suffixes and back, and builds
 * ObjectTable's derived tables from the object list. build checks the list, then fills in turn the
 * ancestor matrix, each object's query and collision families, and each object's resolved event
 * handlers, so later lookups read these tables without walking parents again.
 */
#include "runner/object.h"

#include <algorithm>

namespace runner {

namespace {

struct EventNames {
    EventKind kind;
    const char* name;
    const char* suffix;
};

// Row k must describe EventKind k, since eventName and eventSuffix index this array by the enum's
// value.
constexpr EventNames kEventNames[kEventKindCount] = {
    {EventKind::Create, "Create event", "Create_0"},
    {EventKind::Destroy, "Destroy event", "Destroy_0"},
    {EventKind::Step, "Step event", "Step_0"},
    {EventKind::Draw, "Draw event", "Draw_0"},
    {EventKind::PreCreate, "PreCreate event", "PreCreate_0"},
    {EventKind::CleanUp, "CleanUp event", "CleanUp_0"},
    {EventKind::GameStart, "Game Start event", "Other_2"},
    {EventKind::RoomStart, "Room Start event", "Other_4"},
    {EventKind::AnimationEnd, "Animation End event", "Other_7"},
};

}  // namespace

const char* eventName(EventKind kind) {
    return kEventNames[static_cast<int>(kind)].name;
}
const char* eventSuffix(EventKind kind) {
    return kEventNames[static_cast<int>(kind)].suffix;
}

// A linear search for an exact match; out is left untouched when nothing matches.
bool eventFromSuffix(std::string_view suffix, EventKind& out) {
    for (const EventNames& e : kEventNames) {
        if (suffix == e.suffix) {
            out = e.kind;
            return true;
        }
    }
    return false;
}

// Only Step and Draw are held back; every other kind returns true.
bool runsWhileLeavingRoom(EventKind kind) {
    switch (kind) {
        case EventKind::Step:
        case EventKind::Draw:
            return false;
        default:
            return true;
    }
}

std::string ObjectTable::build(std::vector<ObjectDef> objects, int wallObject) {
    objects_ = std::move(objects);
    wall_ = wallObject;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        // Each object must sit at its own index, because every table below is indexed by position.
        if (objects_[idx(i)].index != i) {
            return "object " + objects_[idx(i)].name + " has index " +
                   std::to_string(objects_[idx(i)].index) + " but stands at " + std::to_string(i);
        }
        const int parent = objects_[idx(i)].parent;
        if (parent != kNoObject && !valid(parent)) {
            return "object " + objects_[idx(i)].name + " names an unknown parent " +
                   std::to_string(parent);
        }
    }
    isA_.assign(idx(n), std::vector<bool>(idx(n), false));
    for (int i = 0; i < n; ++i) {
        int steps = 0;
        // Walks from i up through its parents, marking each as an ancestor; parents were checked
        // valid above, and a chain can visit at most n objects, so more steps than n means a
        // cycle. With n = 3, the chain 0, 1, 2 takes 3 steps, while parents 0, 1, 0 exceed 3.
        for (int a = i; a != kNoObject; a = objects_[idx(a)].parent) {
            if (++steps > n)
                return "the parents of object " + objects_[idx(i)].name + " form a cycle";
            isA_[idx(i)][idx(a)] = true;
        }
    }
    families_.assign(idx(n), {});
    collisionFamilies_.assign(idx(n), {});
    collides_.assign(idx(n) * idx(n), 0);
    for (int a = 0; a < n; ++a) {
        for (int o = 0; o < n; ++o) {
            const bool member = isA_[idx(o)][idx(a)];
            if (member) families_[idx(a)].push_back(o);
            // The wall object's collision family also takes every object flagged countsAsWall,
            // though its plain family does not.
            if (member || (a == wall_ && objects_[idx(o)].countsAsWall)) {
                collisionFamilies_[idx(a)].push_back(o);
                collides_[idx(a) * idx(n) + idx(o)] = 1;
            }
        }
    }
    // Each event's handler: the object's own or its nearest ancestor's.
    handlers_.assign(idx(n) * idx(kEventKindCount), Handler{});
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < kEventKindCount; ++k) {
            Handler& h = handlers_[idx(i) * idx(kEventKindCount) + idx(k)];
            // Climbs until a handler is found; definer stays kNoObject when no ancestor has one.
            for (int o = i; o != kNoObject && h.code == kNoCode; o = objects_[idx(o)].parent) {
                h.code = objects_[idx(o)].handler(static_cast<EventKind>(k));
                h.definer = h.code == kNoCode ? kNoObject : o;
            }
        }
    }
    return {};
}

int ObjectTable::find(std::string_view name) const {
    for (const ObjectDef& o : objects_) {
        if (o.name == name) return o.index;
    }
    return kNoObject;
}

bool ObjectTable::isA(int object, int ancestor) const {
    return valid(object) && valid(ancestor) && isA_[idx(object)][idx(ancestor)];
}

}  // namespace runner
