/*
 * Keeps the current room's layers in a vector and gives layers and their elements ids from the one
 * counter nextId_. The add overload for a room definition builds on the plain add, then fills in
 * the new last layer and attaches its picture through addElement, so that element also gets an id.
 * Lookups scan layers in order, and scroll moves each layer by its speeds.
 */
#include "runner/layers.h"

#include <algorithm>

namespace runner {

bool Layer::hasPicture() const {
    return std::any_of(elements.begin(), elements.end(), [](const LayerElement& e) {
        return e.type == ElementType::Background || e.type == ElementType::Tilemap;
    });
}

int LayerSet::add(const LayerDef& def) {
    // The plain add appends, so back() is the layer just made.
    const int id = add(def.depth, def.name);
    Layer& l = layers_.back();
    l.visible = def.visible;
    l.x = def.x;
    l.y = def.y;
    l.hspeed = def.hspeed;
    l.vspeed = def.vspeed;
    if (def.kind == LayerKind::Background) {
        addElement(l, LayerElement::of(def.background));
    } else if (def.kind == LayerKind::Tiles) {
        addElement(l, LayerElement::of(def.tilemap));
    }
    return id;
}

int LayerSet::add(double depth, std::string name) {
    Layer l;
    l.id = nextId_++;
    // For example, id 7 with an empty name becomes "_layer_7".
    l.name = name.empty() ? "_layer_" + std::to_string(l.id) : std::move(name);
    l.depth = depth;
    layers_.push_back(std::move(l));
    return layers_.back().id;
}

bool LayerSet::remove(int id) {
    // erase_if returns how many layers went; any count above zero means the id was found.
    return std::erase_if(layers_, [&](const Layer& l) { return l.id == id; }) > 0;
}

Layer* LayerSet::find(int id) {
    for (Layer& l : layers_)
        if (l.id == id) return &l;
    return nullptr;
}

const Layer* LayerSet::find(int id) const {
    for (const Layer& l : layers_)
        if (l.id == id) return &l;
    return nullptr;
}

Layer* LayerSet::findByName(std::string_view name) {
    for (Layer& l : layers_)
        if (l.name == name) return &l;
    return nullptr;
}

int LayerSet::addElement(Layer& layer, LayerElement element) {
    // Elements draw from the layer counter, so an element id never equals a layer id.
    element.id = nextId_++;
    layer.elements.push_back(std::move(element));
    return layer.elements.back().id;
}

LayerSet::Found LayerSet::element(int id) {
    for (Layer& l : layers_) {
        for (LayerElement& e : l.elements)
            if (e.id == id) return {&l, &e};
    }
    return {};
}

void LayerSet::scroll() {
    for (Layer& l : layers_) {
        l.x += l.hspeed;
        l.y += l.vspeed;
    }
}

}  // namespace runner
