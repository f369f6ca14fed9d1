// The layers of the current room as the game's layer built-ins see them: named layers at a
// depth, each holding elements (backgrounds, tile maps and the instances placed on it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runner/room.h"

namespace runner {

// The kinds of element, numbered as the game's code compares them.
enum class ElementType { Undefined = 0, Background = 1, Instance = 2, Tilemap = 5, Tile = 7 };

struct LayerElement {
    int id = -1;
    ElementType type = ElementType::Undefined;
    BackgroundDef background;  // a background
    TilemapDef tilemap;        // a tile map
    int instance = -1;         // an instance: its id

    static LayerElement of(const BackgroundDef& b) {
        LayerElement e;
        e.type = ElementType::Background;
        e.background = b;
        return e;
    }
    static LayerElement of(const TilemapDef& t) {
        LayerElement e;
        e.type = ElementType::Tilemap;
        e.tilemap = t;
        return e;
    }
    static LayerElement ofInstance(int id) {
        LayerElement e;
        e.type = ElementType::Instance;
        e.instance = id;
        return e;
    }
    bool operator==(const LayerElement&) const = default;
};

struct Layer {
    int id = -1;
    std::string name;
    double depth = 0;
    bool visible = true;
    double x = 0, y = 0, hspeed = 0, vspeed = 0;
    // In the order they were added. An instance's element may outlive its place on the layer
    // (the instance was destroyed or took a depth of its own); the runtime prunes those.
    std::vector<LayerElement> elements;

    // Whether the layer has something to draw of its own: a background or a tile map.
    bool hasPicture() const;
    bool operator==(const Layer&) const = default;
};

// The layers of the current room: first the room's own, in the order its definition gives,
// then those made while it runs, in the order they were made. Moving a layer to another depth
// does not change this order.
//
// Layer and element ids come from one counter that runs for the whole game from 1: an id names
// one layer or one element and is never given out again, so an id kept from an earlier room
// names nothing in the next.
class LayerSet {
  public:
    // Every layer goes (leaving a room); the ids keep counting.
    void clear() { layers_.clear(); }
    // A layer of the room's definition, holding its one background or tile map.
    int add(const LayerDef& def);
    // A new empty layer; an empty name becomes "_layer_<id>".
    int add(double depth, std::string name);
    // False when there is no such layer.
    bool remove(int id);

    Layer* find(int id);
    const Layer* find(int id) const;
    // The first layer of that name in layer order.
    Layer* findByName(std::string_view name);
    std::vector<Layer>& all() { return layers_; }
    const std::vector<Layer>& all() const { return layers_; }

    // Adds an element at the end of a layer's elements and gives it its id.
    int addElement(Layer& layer, LayerElement element);

    struct Found {
        Layer* layer = nullptr;
        LayerElement* element = nullptr;
        explicit operator bool() const { return element != nullptr; }
    };
    // An element by id and the layer holding it, or nothing.
    Found element(int id);

    // Moves every layer by its speeds; once per frame.
    void scroll();

    // Between two frames: the next id to give, and the layers put back as a snapshot kept them.
    int nextId() const { return nextId_; }
    void restore(const std::vector<Layer>& layers, int nextId) {
        if (layers_ != layers) layers_ = layers;
        nextId_ = nextId;
    }

  private:
    std::vector<Layer> layers_;
    int nextId_ = 1;
};

}  // namespace runner
