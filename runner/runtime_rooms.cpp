// The runtime's rooms: entering a room, changes of room, and the restart of the game.
#include <algorithm>
#include <cmath>

#include "runner/fatal.h"
#include "runner/runtime.h"

namespace runner {

namespace {

// The id given to the temporary instance that a room's creation code runs as, both self and other.
constexpr int kTemporaryId = -7;
// Rooms whose creation code leaves them at once may chain; a chain this long is a loop.
constexpr int kMaxRoomChain = 64;

// Converts an int index into a vector subscript.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

}  // namespace

// NaN, infinities, negatives and numbers past the table are refused before the cast; otherwise the
// fraction is dropped, so 2.7 with three rooms names room 2, which must still have exists set.
bool Runtime::roomExists(double room) const {
    if (!std::isfinite(room) || room < 0 || room >= static_cast<double>(def_.rooms.size())) {
        return false;
    }
    return def_.rooms[static_cast<std::size_t>(room)].exists;
}

int Runtime::roomByName(std::string_view name) const {
    for (const RoomDef& r : def_.rooms) {
        if (r.exists && r.name == name) return r.index;
    }
    return -1;
}

// A missing room is fatal at once; a valid one is only recorded, truncated (3.9 gives 3), and
// entered later by changeRoom or after a creation code.
void Runtime::gotoRoom(double room) {
    if (!roomExists(room)) fatal("cannot go to room " + numberText(room) + ": no such room");
    rooms_.pending = static_cast<int>(room);
}

// Order: room state and a fresh collision index, the layers, the placed instances, GameStart on
// the first room only, the room's creation code, then Room Start by depth; a change asked for at
// any step before Room Start skips the rest and returns true.
bool Runtime::enterRoom(int index, bool firstRoom) {
    const RoomDef& rd = def_.rooms[at(index)];
    rooms_.room = index;
    rooms_.pending = -1;
    rooms_.views = rd.views;
    // A fresh index for the new room; the instances that came along are filed again.
    collisions_.reset(rd.width, rd.height);

    layers_.clear();
    std::vector<int> layerIds;
    for (const LayerDef& ld : rd.layers) layerIds.push_back(layers_.add(ld));
    createPlaced(rd, layerIds);

    if (firstRoom) {
        for (CInstance* inst : targets(::all, nullptr, nullptr)) {
            runEvent(inst, EventKind::GameStart, inst);
        }
    }

    if (rd.creationCode != kNoCode && rooms_.pending < 0) {
        CInstance temporary(kTemporaryId, kNoObject, def_.slotNames);
        runCode(rd.creationCode, &temporary, &temporary, "creation code of room " + rd.name, "");
    }
    // Instances destroyed during creation are removed here, so Room Start never sees them.
    removeDestroyed();
    if (rooms_.pending >= 0) return true;  // left at once: no Room Start, no frame

    // stable_sort keeps creation order among equal depths; the lowest depth gets Room Start first.
    std::vector<CInstance*> order = targets(::all, nullptr, nullptr);
    std::stable_sort(order.begin(), order.end(), [](const CInstance* a, const CInstance* b) {
        return a->depth() < b->depth();
    });
    for (CInstance* inst : order) runEvent(inst, EventKind::RoomStart, inst);
    removeDestroyed();
    return false;
}

// Placed instances: PreCreate, Create, then the instance's creation code, one by one.
void Runtime::createPlaced(const RoomDef& rd, const std::vector<int>& layerIds) {
    // Placed instances with a negative layer go on the room's first Instances layer; when it has
    // none they join no layer and keep the depth the store gave them.
    int firstInstanceLayer = -1;
    for (std::size_t i = 0; i < rd.layers.size(); ++i) {
        if (rd.layers[i].kind == LayerKind::Instances) {
            firstInstanceLayer = static_cast<int>(i);
            break;
        }
    }
    for (const PlacedInstance& p : rd.instances) {
        CInstance* inst = newInstance(p.x, p.y, p.object);
        const int layerIndex = p.layer >= 0 ? p.layer : firstInstanceLayer;
        if (layerIndex >= 0) {
            inst->depth_ = rd.layers[at(layerIndex)].depth;
            joinLayer(inst, layerIds[at(layerIndex)]);
        }
        inst->image_xscale = p.xscale;
        inst->image_yscale = p.yscale;
        inst->image_angle = p.angle;
        inst->image_index = p.imageIndex;
        inst->image_speed = p.imageSpeed;
        runEvent(inst, EventKind::PreCreate, inst);
        runEvent(inst, EventKind::Create, inst);
        // An instance's creation code is skipped when its Create destroyed it or asked for another
        // room.
        if (p.creationCode != kNoCode && !inst->destroyed_ && rooms_.pending < 0) {
            runCode(p.creationCode, inst, inst, "creation code of an instance in room " + rd.name,
                    objects_.get(p.object).name);
        }
    }
}

// markDestroyed failing skips instances already gone, so each gets CleanUp once, and it is taken
// out of the collision index before its CleanUp runs.
void Runtime::clearInstances(bool keepPersistent) {
    const auto& instances = store_.all();
    for (std::size_t i = 0; i < instances.size(); ++i) {
        CInstance* inst = instances[i].get();
        if (keepPersistent && inst->persistent) continue;
        if (!store_.markDestroyed(inst)) continue;
        collisions_.forget(*inst);
        runEvent(inst, EventKind::CleanUp, inst);
    }
    removeDestroyed();
}

// Each round clears the non-persistent instances and enters the target; while the entered room's
// creation code asks for yet another room the loop goes on, and a change asked for after 64 rooms
// in a row is fatal.
void Runtime::changeRoom() {
    for (int chain = 0; rooms_.pending >= 0; ++chain) {
        if (chain >= kMaxRoomChain) fatal("the rooms keep sending the game on to another room");
        const int target = rooms_.pending;
        rooms_.pending = -1;
        // The room's own instances go with it; persistent ones come along.
        clearInstances(true);
        if (!enterRoom(target, false)) break;
    }
}

// Persistent instances go too and the globals are reset before start runs the global scripts and
// enters the first room again.
void Runtime::restart() {
    rooms_.restartRequested = false;
    rooms_.pending = -1;
    clearInstances(false);
    store_.resetGlobal();
    start();
}

}  // namespace runner
