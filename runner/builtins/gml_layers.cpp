// The layer, background and tile map built-ins over the runtime's layers.
#include "runner/builtins/gml_layers.h"

#include <cmath>
#include <limits>

#include "runner/host.h"
#include "runner/runtime.h"

namespace gml {

namespace {

using runner::BackgroundDef;
using runner::ElementType;
using runner::Layer;
using runner::LayerElement;

runner::Runtime& rt() {
    return runner::Host::current().runtime();
}

// An id as the layer model keeps it; -1, which names nothing, for anything that is no id.
int idOf(double v) {
    // The negated test also sends NaN to -1. For example, 3.7 gives 3, while -1 and 3e9 both give
    // -1.
    if (!(v >= 0 && v <= std::numeric_limits<int>::max())) return -1;
    return static_cast<int>(v);
}

// Strings look a layer up by name and numbers by id; any other kind of value finds nothing.
Layer* findLayer(const RValue& layer) {
    if (layer.isString()) return rt().layerByName(layer.text());
    if (layer.isNumber()) return rt().layer(idOf(layer.num()));
    return nullptr;
}

// A live element of that type (Undefined: of any type), or null.
LayerElement* findElement(double id, ElementType type = ElementType::Undefined) {
    // The element is found by id across all layers and must still be live on its layer. An element
    // the layer set still lists but that is no longer live counts as missing.
    const runner::LayerSet::Found found = rt().layers().element(idOf(id));
    if (!found || !rt().elementLive(*found.layer, *found.element)) return nullptr;
    if (type != ElementType::Undefined && found.element->type != type) return nullptr;
    return found.element;
}

// Null unless the id names a live background element.
BackgroundDef* background(double element) {
    LayerElement* e = findElement(element, ElementType::Background);
    return e ? &e->background : nullptr;
}

double layerField(const RValue& layer, double Layer::*field) {
    const Layer* l = findLayer(layer);
    // An unknown layer reads as -1 for every field, the same as a real value of -1.
    return l ? l->*field : -1;
}

void setLayerField(const RValue& layer, double Layer::*field, double value) {
    // Writes any value, even NaN or infinity; unknown layers are ignored.
    if (Layer* l = findLayer(layer)) l->*field = value;
}

// T is deduced from both the member and the value, so callers convert first, for example
// idOf(sprite) for the int sprite member.
template <typename T>
void setBackground(double element, T BackgroundDef::*field, T value) {
    if (BackgroundDef* b = background(element)) b->*field = value;
}

double backgroundNumber(double element, double BackgroundDef::*field) {
    const BackgroundDef* b = background(element);
    return b ? b->*field : -1;
}

bool backgroundFlag(double element, bool BackgroundDef::*field) {
    const BackgroundDef* b = background(element);
    // A missing element reads as false.
    return b && b->*field;
}

}  // namespace

// ---------------------------------------------------------------- layers

RValue layer_get_all() {
    RValue list = RValue::newArray();
    double i = 0;
    // Ids are stored at indices 0, 1, 2 and so on, in the order the layer set lists its layers.
    for (const Layer& l : rt().layers().all()) list.set(i++, l.id);
    return list;
}

double layer_get_id(const RValue& name) {
    const Layer* l = findLayer(name);
    // Given a number, this returns the truncated id only if a layer has it, so 3.5 gives 3 when
    // layer 3 exists.
    return l ? l->id : -1;
}

bool layer_exists(const RValue& layer) {
    return findLayer(layer) != nullptr;
}

std::string layer_get_name(const RValue& layer) {
    const Layer* l = findLayer(layer);
    // An unknown layer gives an empty name.
    return l ? l->name : std::string();
}

double layer_create(double depth) {
    // The same as naming the new layer with an empty string.
    return layer_create(depth, RValue(""));
}

double layer_create(double depth, const RValue& name) {
    // A NaN or infinite depth becomes 0. The name goes through toText, so a number names the layer
    // by its text.
    return rt().createLayer(std::isfinite(depth) ? depth : 0, runner::toText(name));
}

void layer_destroy(const RValue& layer) {
    // Destruction goes through the runtime by id; an unknown layer is ignored.
    if (const Layer* l = findLayer(layer)) rt().destroyLayer(l->id);
}

double layer_get_depth(const RValue& layer) {
    return layerField(layer, &Layer::depth);
}

void layer_depth(const RValue& layer, double depth) {
    // Depth changes go through setLayerDepth rather than writing the member, unlike x, y and the
    // speeds, and a non-finite depth is ignored.
    const Layer* l = findLayer(layer);
    if (l && std::isfinite(depth)) rt().setLayerDepth(l->id, depth);
}

void layer_x(const RValue& layer, double x) {
    setLayerField(layer, &Layer::x, x);
}
void layer_y(const RValue& layer, double y) {
    setLayerField(layer, &Layer::y, y);
}
void layer_hspeed(const RValue& layer, double speed) {
    setLayerField(layer, &Layer::hspeed, speed);
}
void layer_vspeed(const RValue& layer, double speed) {
    setLayerField(layer, &Layer::vspeed, speed);
}
double layer_get_x(const RValue& layer) {
    return layerField(layer, &Layer::x);
}
double layer_get_y(const RValue& layer) {
    return layerField(layer, &Layer::y);
}
double layer_get_hspeed(const RValue& layer) {
    return layerField(layer, &Layer::hspeed);
}
double layer_get_vspeed(const RValue& layer) {
    return layerField(layer, &Layer::vspeed);
}

RValue layer_get_all_elements(const RValue& layer) {
    RValue list = RValue::newArray();
    // Only live elements are listed, numbered from 0 in layer order; an unknown layer gives an
    // empty array.
    if (const Layer* l = findLayer(layer)) {
        double i = 0;
        for (const LayerElement& e : l->elements) {
            if (rt().elementLive(*l, e)) list.set(i++, e.id);
        }
    }
    return list;
}

double layer_get_element_type(double element) {
    const LayerElement* e = findElement(element);
    // An unknown or dead element answers with the numeric value of Undefined.
    return static_cast<double>(e ? e->type : ElementType::Undefined);
}

// Accepts both arguments and does nothing.
void layer_force_draw_depth(bool, double) {}

// ---------------------------------------------------------------- background elements

double layer_background_create(const RValue& layer, double sprite) {
    // Returns -1 for an unknown layer; otherwise it returns the new element's id from addElement.
    // A sprite that is no id becomes -1 through idOf, and every other background member keeps
    // BackgroundDef's default.
    Layer* l = findLayer(layer);
    if (!l) return -1;
    BackgroundDef b;
    b.sprite = idOf(sprite);
    return rt().layers().addElement(*l, LayerElement::of(b));
}

bool layer_background_exists(const RValue& layer, double element) {
    const Layer* l = findLayer(layer);
    const runner::LayerSet::Found found = rt().layers().element(idOf(element));
    // Unlike the getters, this does not ask whether the element is live; any background element
    // the layer set still holds on that very layer counts.
    return l && found && found.layer == l && found.element->type == ElementType::Background;
}

void layer_background_visible(double element, bool visible) {
    // Each of these setters writes only to a live background element; any other id is ignored, and
    // the values are stored as given, with no clamping.
    setBackground(element, &BackgroundDef::visible, visible);
}
void layer_background_change(double element, double sprite) {
    setBackground(element, &BackgroundDef::sprite, idOf(sprite));
}
void layer_background_htiled(double element, bool tiled) {
    setBackground(element, &BackgroundDef::htiled, tiled);
}
void layer_background_vtiled(double element, bool tiled) {
    setBackground(element, &BackgroundDef::vtiled, tiled);
}
void layer_background_stretch(double element, bool stretch) {
    setBackground(element, &BackgroundDef::stretch, stretch);
}
void layer_background_xscale(double element, double scale) {
    setBackground(element, &BackgroundDef::xscale, scale);
}
void layer_background_yscale(double element, double scale) {
    setBackground(element, &BackgroundDef::yscale, scale);
}
void layer_background_blend(double element, double colour) {
    setBackground(element, &BackgroundDef::blend, colour);
}
void layer_background_alpha(double element, double alpha) {
    setBackground(element, &BackgroundDef::alpha, alpha);
}

bool layer_background_get_visible(double element) {
    return backgroundFlag(element, &BackgroundDef::visible);
}
double layer_background_get_sprite(double element) {
    // The sprite is an int member, so it is read directly rather than through backgroundNumber,
    // which takes double members.
    const BackgroundDef* b = background(element);
    return b ? b->sprite : -1;
}
bool layer_background_get_htiled(double element) {
    return backgroundFlag(element, &BackgroundDef::htiled);
}
bool layer_background_get_vtiled(double element) {
    return backgroundFlag(element, &BackgroundDef::vtiled);
}
bool layer_background_get_stretch(double element) {
    return backgroundFlag(element, &BackgroundDef::stretch);
}
double layer_background_get_xscale(double element) {
    return backgroundNumber(element, &BackgroundDef::xscale);
}
double layer_background_get_yscale(double element) {
    return backgroundNumber(element, &BackgroundDef::yscale);
}
double layer_background_get_blend(double element) {
    return backgroundNumber(element, &BackgroundDef::blend);
}
double layer_background_get_alpha(double element) {
    return backgroundNumber(element, &BackgroundDef::alpha);
}
double layer_background_get_index(double element) {
    // Reads index as the element stores it, or -1 when the id is no live background.
    return backgroundNumber(element, &BackgroundDef::index);
}

// ---------------------------------------------------------------- tile maps

double layer_tilemap_get_id(const RValue& layer) {
    // Returns the first tile map on the layer in element order, without checking that it is live,
    // or -1 when the layer has none or is unknown.
    if (const Layer* l = findLayer(layer)) {
        for (const LayerElement& e : l->elements)
            if (e.type == ElementType::Tilemap) return e.id;
    }
    return -1;
}

double tilemap_get_tileset(double tilemap) {
    // Gives -1 for any id that is not a live tile map.
    const LayerElement* e = findElement(tilemap, ElementType::Tilemap);
    return e ? e->tilemap.tileset : -1;
}

void tilemap_tileset(double tilemap, double tileset) {
    // A tileset that is no id is stored as -1 through idOf; a dead or missing tile map is left
    // alone.
    if (LayerElement* e = findElement(tilemap, ElementType::Tilemap))
        e->tilemap.tileset = idOf(tileset);
}

}  // namespace gml
