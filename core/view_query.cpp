// The view rectangle and the older view and tile vocabulary, answered from the cameras, views
// and layers of the current room.
#include <array>

#include "core/prelude.h"
#include "core/view.h"

namespace game {

namespace {

using CameraQuery = double (*)(double camera);
using ViewQuery = double (*)(double view);

// Codes 0-9 ask the view's camera, codes 10-16 the view itself.
const std::array<CameraQuery, 10> kCameraQueries = {
    camera_get_view_x,        camera_get_view_y,       camera_get_view_width,
    camera_get_view_height,   camera_get_view_angle,   camera_get_view_border_x,
    camera_get_view_border_y, camera_get_view_speed_x, camera_get_view_speed_y,
    camera_get_view_target,
};

double viewVisible(double view) {
    return view_get_visible(view) ? 1 : 0;
}

const std::array<ViewQuery, 7> kViewQueries = {
    viewVisible,    view_get_xport,  view_get_yport,      view_get_wport,
    view_get_hport, view_get_camera, view_get_surface_id,
};

}  // namespace

View cameraView() {
    const double camera = view_camera(0);
    return {camera_get_view_x(camera), camera_get_view_y(camera), camera_get_view_width(camera),
            camera_get_view_height(camera)};
}

View queriedView(CInstance* self) {
    auto get = [self](double what) {
        return call(gml_Script___view_get, self, self, {what, 0}).num();
    };
    return {get(0), get(1), get(2), get(3)};
}

}  // namespace game

using namespace game;

// The answer of one query code about a view; -1 for a code that is none (fractions included).
GML_SCRIPT(gml_Script___view_get) {
    const double what = arg(argc, args, 0).num();
    const double view = arg(argc, args, 1).num();
    result = -1.0;
    for (std::size_t code = 0; code < kCameraQueries.size(); ++code) {
        if (runner::numbersEqual(what, static_cast<double>(code))) {
            result = kCameraQueries[code](view_get_camera(view));
            return;
        }
    }
    for (std::size_t k = 0; k < kViewQueries.size(); ++k) {
        if (runner::numbersEqual(what, static_cast<double>(kCameraQueries.size() + k))) {
            result = kViewQueries[k](view);
            return;
        }
    }
}

GML_SCRIPT(gml_Script___init_view) {}

// Single tiles placed on the room's layers (tile maps are not counted).
GML_SCRIPT(gml_Script_tile_get_count) {
    double count = 0;
    const RValue layers = layer_get_all();
    for (double l = 0; l < array_length_1d(layers); ++l) {
        const RValue elements = layer_get_all_elements(layers.at(l));
        for (double e = 0; e < array_length_1d(elements); ++e) {
            if (layer_get_element_type(elements.at(e).num()) == layerelementtype_tile) ++count;
        }
    }
    result = count;
}
