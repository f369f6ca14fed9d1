// Backgrounds by index over the room's layers: background n (0-7) lives alone on a layer named
// "Compatibility_Background_<n>" (behind the room's own layers) or "Compatibility_Foreground_<n>"
// (in front of them), and "Compatibility_Colour" is the colour layer (index -1). Nothing is kept
// between calls: every call finds its layer again by name, and makes it when it is missing.
//
// A background handle is the array [element, layer, foreground flag]; [-1, -1, -1] is none.
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>

#include "core/prelude.h"

namespace game {

namespace {

constexpr const char* kForegroundPrefix = "Compatibility_Foreground_";
constexpr const char* kBackgroundPrefix = "Compatibility_Background_";
constexpr const char* kColourName = "Compatibility_Colour";

// The bounds of the depth scheme before the room's own layers push them further out. They stay
// a little inside the 32-bit range.
constexpr double kBackBound = 2147483600;
constexpr double kFrontBound = -2147482000;
constexpr double kDepthStep = 100;
constexpr double kBackMargin = 100 + 1000;  // between the rear-most room layer and the colour
constexpr int kMovedIndices = 8;            // indices 0-7 are put back in place at every build

enum class LayerKind { Foreground, Background, Colour, Ordinary };

struct LayerName {
    LayerKind kind = LayerKind::Ordinary;
    std::optional<double> index;  // of a foreground or background layer
};

// What a layer's name makes it. The index is the one character right after the prefix's length
// (so "Compatibility_Background_12" is index 1); a name with nothing there, or with something
// other than a digit, names no index.
LayerName classify(const std::string& name) {
    LayerName result;
    const char* prefix = nullptr;
    if (string_pos(kForegroundPrefix, name) > 0) {
        result.kind = LayerKind::Foreground;
        prefix = kForegroundPrefix;
    } else if (string_pos(kBackgroundPrefix, name) > 0) {
        result.kind = LayerKind::Background;
        prefix = kBackgroundPrefix;
    } else if (string_pos(kColourName, name) > 0) {
        result.kind = LayerKind::Colour;
        return result;
    } else {
        return result;
    }
    const std::string digit = string_char_at(name, string_length(prefix) + 1);
    if (digit.size() == 1 && std::isdigit(static_cast<unsigned char>(digit[0]))) {
        result.index = real(digit);
    }
    return result;
}

RValue handleOf(double element, double layer, double flag) {
    RValue handle = newArray();
    handle.set(0, element);
    handle.set(1, layer);
    handle.set(2, flag);
    return handle;
}

// Runs the body for every layer of the room in layer order; the body returns false to stop.
template <typename Body>
void forEachLayer(Body body) {
    const RValue layers = layer_get_all();
    const double count = array_length_1d(layers);
    for (double k = 0; k < count; ++k) {
        const double layer = layers.at(k).num();
        if (!body(layer, classify(layer_get_name(layer)))) return;
    }
}

// ---- the property codes ----

struct Property {
    // Writes the value to the element (handle[0]) or the layer (handle[1]).
    std::function<void(double element, double layer, const RValue& value)> set;
    // Reads it back; the handle itself for the foreground flag.
    std::function<double(double element, double layer, const RValue& handle)> get;
};

double flag(bool b) {
    return b ? 1 : 0;
}

template <typename Reader>
std::function<double(double, double, const RValue&)> ofElement(Reader reader) {
    return [reader](double element, double, const RValue&) {
        return static_cast<double>(reader(element));
    };
}
template <typename Reader>
std::function<double(double, double, const RValue&)> ofLayer(Reader reader) {
    return [reader](double, double layer, const RValue&) { return reader(layer); };
}

const Property kProperties[] = {
    /* 0 visibility */
    {[](double e, double, const RValue& v) { layer_background_visible(e, v.truthy()); },
     ofElement([](double e) { return flag(layer_background_get_visible(e)); })},
    /* 1 foreground flag: rebuilt by the caller */
    {[](double, double, const RValue&) {},
     [](double, double, const RValue& handle) { return handle.at(2).num(); }},
    /* 2 sprite */
    {[](double e, double, const RValue& v) { layer_background_change(e, v.num()); },
     ofElement(layer_background_get_sprite)},
    /* 3 x offset */
    {[](double, double l, const RValue& v) { layer_x(l, v.num()); }, ofLayer(layer_get_x)},
    /* 4 y offset */
    {[](double, double l, const RValue& v) { layer_y(l, v.num()); }, ofLayer(layer_get_y)},
    /* 5 width, read from the sprite */
    {[](double, double, const RValue&) {},
     ofElement([](double e) { return sprite_get_width(layer_background_get_sprite(e)); })},
    /* 6 height */
    {[](double, double, const RValue&) {},
     ofElement([](double e) { return sprite_get_height(layer_background_get_sprite(e)); })},
    /* 7 horizontal tiling */
    {[](double e, double, const RValue& v) { layer_background_htiled(e, v.truthy()); },
     ofElement([](double e) { return flag(layer_background_get_htiled(e)); })},
    /* 8 vertical tiling */
    {[](double e, double, const RValue& v) { layer_background_vtiled(e, v.truthy()); },
     ofElement([](double e) { return flag(layer_background_get_vtiled(e)); })},
    /* 9 x scale */
    {[](double e, double, const RValue& v) { layer_background_xscale(e, v.num()); },
     ofElement(layer_background_get_xscale)},
    /* 10 y scale */
    {[](double e, double, const RValue& v) { layer_background_yscale(e, v.num()); },
     ofElement(layer_background_get_yscale)},
    /* 11 horizontal scroll speed */
    {[](double, double l, const RValue& v) { layer_hspeed(l, v.num()); },
     ofLayer(layer_get_hspeed)},
    /* 12 vertical scroll speed */
    {[](double, double l, const RValue& v) { layer_vspeed(l, v.num()); },
     ofLayer(layer_get_vspeed)},
    /* 13 blend colour */
    {[](double e, double, const RValue& v) { layer_background_blend(e, v.num()); },
     ofElement(layer_background_get_blend)},
    /* 14 alpha */
    {[](double e, double, const RValue& v) { layer_background_alpha(e, v.num()); },
     ofElement(layer_background_get_alpha)},
};
constexpr int kForegroundCode = 1;

// The property a code names, compared with each code in turn; null for a code outside the table.
const Property* propertyOf(const RValue& code) {
    for (int k = 0; k < static_cast<int>(std::size(kProperties)); ++k) {
        if (code == k) return &kProperties[k];
    }
    return nullptr;
}

// ---- building a layer ----

// Where every compatibility layer goes, worked out from the room's own layers.
struct DepthBounds {
    double back = kBackBound;
    double front = kFrontBound;
    double background(double index) const { return back - kDepthStep - kDepthStep * index; }
    double foreground(double index) const { return front - kDepthStep * index; }
};

// The room's compatibility layers by index, its colour layer, and the bounds.
struct LayerScan {
    std::map<int, std::pair<double, bool>> byIndex;  // index -> (layer, is a foreground)
    std::optional<double> colour;
    DepthBounds bounds;

    std::optional<std::pair<double, bool>> slot(const RValue& index) const {
        for (const auto& [k, entry] : byIndex) {
            if (index == k) return entry;
        }
        return std::nullopt;
    }
};

LayerScan scanLayers() {
    LayerScan scan;
    double deepest = -1000000000, shallowest = 1000000000;
    forEachLayer([&](double layer, const LayerName& name) {
        if (name.kind == LayerKind::Foreground || name.kind == LayerKind::Background) {
            if (name.index) {
                scan.byIndex[static_cast<int>(*name.index)] = {layer,
                                                               name.kind == LayerKind::Foreground};
            }
        } else if (name.kind == LayerKind::Colour) {
            scan.colour = layer;
        } else {
            deepest = std::max(deepest, layer_get_depth(layer));
            shallowest = std::min(shallowest, layer_get_depth(layer));
        }
        return true;
    });
    scan.bounds.back = std::max(deepest + kBackMargin, kBackBound);
    scan.bounds.front = std::min(shallowest - kDepthStep, kFrontBound);
    return scan;
}

// Puts every indexed compatibility layer and the colour layer at its place in the scheme.
void restack(const LayerScan& scan) {
    for (const auto& [index, entry] : scan.byIndex) {
        if (index >= kMovedIndices) continue;
        const auto& [layer, foreground] = entry;
        layer_depth(layer,
                    foreground ? scan.bounds.foreground(index) : scan.bounds.background(index));
    }
    if (scan.colour) layer_depth(*scan.colour, scan.bounds.back);
}

// The arguments of __background_set_element, in their order.
enum BuildArg {
    kIndex,
    kVisible,
    kForeground,
    kSprite,
    kX,
    kY,
    kHTiled,
    kVTiled,
    kXScale,
    kYScale,
    kStretch,
    kHSpeed,
    kVSpeed,
    kBlend,
    kAlpha,
    kBuildArgs
};

}  // namespace

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script___init_background) {}

GML_SCRIPT(gml_Script___background_set) {
    const RValue& code = arg(argc, args, 0);
    const RValue& index = arg(argc, args, 1);
    const RValue handle = call(gml_Script___background_get_element, self, other, {index});
    call(gml_Script___background_set_internal, self, other,
         {code, index, arg(argc, args, 2), handle});
    result = call(gml_Script___background_get_internal, self, other, {code, index, handle});
}

GML_SCRIPT(gml_Script___background_get_element) {
    const RValue& index = arg(argc, args, 0);
    std::optional<double> found;
    double foreground = 0;
    // A foreground name is never tried as a background name; the first match in layer order wins.
    forEachLayer([&](double layer, const LayerName& name) {
        if (name.kind != LayerKind::Foreground && name.kind != LayerKind::Background) return true;
        if (!name.index || !(index == *name.index)) return true;
        found = layer;
        foreground = name.kind == LayerKind::Foreground ? 1 : 0;
        return false;
    });

    if (!found) {
        const RValue made = call(gml_Script___background_set_element, self, other,
                                 {index, 0, 0, -1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 16777215, 1});
        result = handleOf(made.at(0).num(), made.at(1).num(), 0);
        return;
    }
    // The last background element of the layer is the one.
    result = handleOf(-1, -1, -1);
    const RValue elements = layer_get_all_elements(*found);
    const double count = array_length_1d(elements);
    for (double k = 0; k < count; ++k) {
        const double element = elements.at(k).num();
        if (layer_get_element_type(element) == layerelementtype_background) {
            result = handleOf(element, *found, foreground);
        }
    }
}

GML_SCRIPT(gml_Script___background_set_element) {
    RValue a[kBuildArgs];
    for (int k = 0; k < kBuildArgs; ++k) a[k] = arg(argc, args, k);
    const RValue& index = a[kIndex];

    const LayerScan scan = scanLayers();
    restack(scan);

    std::string name;
    double depth = 0;
    std::optional<double> replaced;
    if (index == -1) {
        name = kColourName;
        depth = scan.bounds.back;
        replaced = scan.colour;
    } else {
        const bool foreground = a[kForeground] == 1;
        name = (foreground ? kForegroundPrefix : kBackgroundPrefix) + string(index);
        depth =
            foreground ? scan.bounds.foreground(index.num()) : scan.bounds.background(index.num());
        if (const auto entry = scan.slot(index)) replaced = entry->first;
    }
    if (replaced) layer_destroy(*replaced);

    const double layer = layer_create(depth, name);
    layer_x(layer, a[kX].num());
    layer_y(layer, a[kY].num());
    layer_hspeed(layer, a[kHSpeed].num());
    layer_vspeed(layer, a[kVSpeed].num());
    const double element = layer_background_create(layer, a[kSprite].num());
    layer_background_visible(element, a[kVisible].truthy());
    layer_background_htiled(element, a[kHTiled].truthy());
    layer_background_vtiled(element, a[kVTiled].truthy());
    layer_background_xscale(element, a[kXScale].num());
    layer_background_yscale(element, a[kYScale].num());
    layer_background_stretch(element, a[kStretch].truthy());
    layer_background_blend(element, a[kBlend].num());
    layer_background_alpha(element, a[kAlpha].num());

    result = newArray();
    result.set(0, element);
    result.set(1, layer);
}

GML_SCRIPT(gml_Script___background_set_internal) {
    const RValue& code = arg(argc, args, 0);
    const RValue& index = arg(argc, args, 1);
    const RValue& value = arg(argc, args, 2);
    const RValue& handle = arg(argc, args, 3);
    result = -1;
    const double element = handle.at(0).num();
    if (element == -1) return;
    const double layer = handle.at(1).num();

    if (!(code == kForegroundCode)) {
        if (const Property* p = propertyOf(code)) p->set(element, layer, value);
        return;
    }
    if (round(value.num()) == round(handle.at(2).num())) return;
    // Rebuilt under the other prefix with everything it had; the value itself becomes the flag.
    call(gml_Script___background_set_element, self, other,
         {index, flag(layer_background_get_visible(element)), value,
          layer_background_get_sprite(element), layer_get_x(layer), layer_get_y(layer),
          flag(layer_background_get_htiled(element)), flag(layer_background_get_vtiled(element)),
          layer_background_get_xscale(element), layer_background_get_yscale(element),
          flag(layer_background_get_stretch(element)), layer_get_hspeed(layer),
          layer_get_vspeed(layer), layer_background_get_blend(element),
          layer_background_get_alpha(element)});
}

GML_SCRIPT(gml_Script___background_get_internal) {
    const RValue& code = arg(argc, args, 0);
    const RValue& index = arg(argc, args, 1);
    RValue handle = arg(argc, args, 2);
    result = -1;
    // A stale handle (its element gone, as after a rebuild) is looked up afresh.
    if (handle.at(0) == -1 || !layer_background_exists(handle.at(1).num(), handle.at(0).num())) {
        handle = call(gml_Script___background_get_element, self, other, {index});
        if (handle.at(0) == -1) return;
    }
    if (const Property* p = propertyOf(code)) {
        result = p->get(handle.at(0).num(), handle.at(1).num(), handle);
    }
}
