// The runtime's layers as they hold instances: joining, leaving, moving and destroying them.
#include "runner/runtime.h"

namespace runner {

// An unknown layer id leaves the instance on layer -1 with no element; a known one is recorded on
// both sides, the instance's layer_ and an element on the layer, which elementLive later checks
// against each other.
void Runtime::joinLayer(CInstance* inst, int layerId) {
    Layer* l = layers_.find(layerId);
    inst->layer_ = l ? layerId : -1;
    if (l) layers_.addElement(*l, LayerElement::ofInstance(inst->id));
}

// Only instance elements can go stale: one stands while its id still resolves to a live instance
// whose layer_ names this layer, so an instance that moved or is gone drops out.
bool Runtime::elementLive(const Layer& layer, const LayerElement& element) const {
    if (element.type != ElementType::Instance) return true;
    const CInstance* inst = resolve(element.instance);
    return inst && inst->layer_ == layer.id;
}

void Runtime::pruneLayerElements() {
    for (Layer& l : layers_.all()) {
        std::erase_if(l.elements, [&](const LayerElement& e) { return !elementLive(l, e); });
    }
}

// Layers do not scroll on a frame that ends with a room change pending.
void Runtime::scrollLayers() {
    if (rooms_.pending < 0) layers_.scroll();
}

void Runtime::setLayerDepth(int id, double depth) {
    Layer* l = layers_.find(id);
    if (!l) return;
    l->depth = depth;
    forEachLive([&](CInstance& inst) {
        if (inst.layer_ == id) inst.depth_ = depth;
    });
}

// An unknown id does nothing; the list of targets is taken before the loop, so destroying
// instances inside it leaves the walk undisturbed.
void Runtime::destroyLayer(int id) {
    if (!layers_.remove(id)) return;
    for (CInstance* inst : targets(all, nullptr, nullptr)) {
        if (inst->layer_ == id) destroyInstance(inst);
    }
}

}  // namespace runner
