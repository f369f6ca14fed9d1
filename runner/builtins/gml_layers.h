// The layer, background and tile map built-ins of the current room.
//
// A layer argument is a layer id or a layer name (the first layer of that name). Element
// arguments are element ids; layer and element ids never name an instance or an object.
// An id that names nothing is safe everywhere: setters do nothing, number getters give -1,
// truth getters false, names "" and lists an empty array.
#pragma once

#include <string>

#include "runner/value.h"

namespace gml {

// The kinds of element that layer_get_element_type answers.
inline constexpr double layerelementtype_undefined = 0;
inline constexpr double layerelementtype_background = 1;
inline constexpr double layerelementtype_instance = 2;
inline constexpr double layerelementtype_tilemap = 5;
inline constexpr double layerelementtype_tile = 7;

// ---- layers ----
// The ids of every layer of the room, in layer order: the room's own layers in the order the
// room lists them, then the layers made since, in the order they were made.
RValue layer_get_all();
double layer_get_id(const RValue& name);  // -1 when there is none
bool layer_exists(const RValue& layer);
std::string layer_get_name(const RValue& layer);
// A new layer at that depth (an unnamed one is called "_layer_<id>"); its id. A depth that is
// not a number makes it at depth 0.
double layer_create(double depth);
double layer_create(double depth, const RValue& name);
// Removes the layer with its elements and destroys the instances on it.
void layer_destroy(const RValue& layer);
double layer_get_depth(const RValue& layer);
// Moves the layer, and the instances on it, to a depth; a depth that is not a number is
// ignored.
void layer_depth(const RValue& layer, double depth);
// The layer's offset and its scrolling speed (added to the offset once per frame).
void layer_x(const RValue& layer, double x);
void layer_y(const RValue& layer, double y);
void layer_hspeed(const RValue& layer, double speed);
void layer_vspeed(const RValue& layer, double speed);
double layer_get_x(const RValue& layer);
double layer_get_y(const RValue& layer);
double layer_get_hspeed(const RValue& layer);
double layer_get_vspeed(const RValue& layer);
// The element ids of a layer in the order they were added (a room layer's background or tile
// map first, then its placed instances in creation order).
RValue layer_get_all_elements(const RValue& layer);
// One of the layerelementtype_ numbers; layerelementtype_undefined for an unknown id.
double layer_get_element_type(double element);
// The drawing here has no depth buffer, so forcing every drawing onto one depth changes
// nothing that is seen; the call is accepted and does nothing.
void layer_force_draw_depth(bool force, double depth);

// ---- background elements ----
// A new background on the layer (visible, untiled, unscaled, white, opaque, frame 0); its
// element id, or -1 when there is no such layer.
double layer_background_create(const RValue& layer, double sprite);
// Whether the element is a background on that layer.
bool layer_background_exists(const RValue& layer, double element);
// Setters keep the value as given (no clamping); the getters give it back.
void layer_background_visible(double element, bool visible);
void layer_background_change(double element, double sprite);
void layer_background_htiled(double element, bool tiled);
void layer_background_vtiled(double element, bool tiled);
void layer_background_stretch(double element, bool stretch);
void layer_background_xscale(double element, double scale);
void layer_background_yscale(double element, double scale);
void layer_background_blend(double element, double colour);
void layer_background_alpha(double element, double alpha);
bool layer_background_get_visible(double element);
double layer_background_get_sprite(double element);
bool layer_background_get_htiled(double element);
bool layer_background_get_vtiled(double element);
bool layer_background_get_stretch(double element);
double layer_background_get_xscale(double element);
double layer_background_get_yscale(double element);
double layer_background_get_blend(double element);
double layer_background_get_alpha(double element);
double layer_background_get_index(double element);  // the frame shown

// ---- tile maps ----
// The layer's tile map element, or -1 when it has none.
double layer_tilemap_get_id(const RValue& layer);
// The tile map's tileset, or -1 when there is no such tile map.
double tilemap_get_tileset(double tilemap);
// Draws the tile map with another tileset from now on; nothing for an unknown tile map.
void tilemap_tileset(double tilemap, double tileset);

}  // namespace gml
