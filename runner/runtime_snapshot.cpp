// The runtime between two frames, saved and put back (the level solver's search).
#include "runner/fatal.h"
#include "runner/runtime.h"

namespace runner {

// Only between passes. The instances are saved against the base's, and the layers are copied only
// when they differ from the vector last saved or restored, so snapshots over unchanged layers all
// share one copy.
void Runtime::snapshot(RuntimeSnapshot& out, const RuntimeSnapshot* base) const {
    if (pass_ != 0) fatal("a snapshot of the game was asked for during a frame");
    store_.save(out.instances, base ? &base->instances : nullptr);
    out.rooms = rooms_;
    if (!savedLayers_ || *savedLayers_ != layers_.all()) {
        savedLayers_ = std::make_shared<const std::vector<Layer>>(layers_.all());
    }
    out.layers = savedLayers_;
    out.layerNextId = layers_.nextId();
    out.input = input_;
    out.random = gameRandom();
    out.frameCount = frameCount_;
    out.passCounter = passCounter_;
}

// Instances the restore drops are taken out of the collision index in the store's callback; the
// index is rebuilt empty, at the room's size, only when the snapshot stands in another room, and
// savedLayers_ takes the snapshot's vector so the next snapshot can share it.
void Runtime::restore(const RuntimeSnapshot& saved) {
    if (pass_ != 0) fatal("the game was put back to a snapshot during a frame");
    store_.restore(saved.instances, [&](const std::vector<std::unique_ptr<CInstance>>& gone) {
        for (const auto& inst : gone) collisions_.forget(*inst);
        collisions_.dropDestroyed();
    });
    const bool otherRoom = saved.rooms.room != rooms_.room;
    rooms_ = saved.rooms;
    if (otherRoom && rooms_.room >= 0) collisions_.reset(roomWidth(), roomHeight());
    layers_.restore(*saved.layers, saved.layerNextId);
    savedLayers_ = saved.layers;
    input_ = saved.input;
    gameRandom() = saved.random;
    frameCount_ = saved.frameCount;
    passCounter_ = saved.passCounter;
}

}  // namespace runner
