// Built-ins over the runtime: values, randomness, instances, collisions, rooms, files, input,
// cameras and views.
#include <cmath>
#include <string>

#include "runner/array.h"
#include "runner/builtins/gml.h"
#include "runner/fatal.h"
#include "runner/files/ini_files.h"
#include "runner/files/save_area.h"
#include "runner/runtime.h"
#include "runner/services/store.h"
#include "runner/services/url.h"

namespace gml {

namespace {

// The runtime of the current Host, fetched again on each call.
runner::Runtime& rt() {
    return runner::Host::current().runtime();
}
// Turns a double argument into an int; NaN and infinities become noone, so they name no object or
// instance. Finite values truncate toward zero, so 3.9 becomes 3 and -0.5 becomes 0.
int asInt(double v) {
    return std::isfinite(v) ? static_cast<int>(v) : noone;
}
// Gives the instance's id, or noone when creation or lookup returned null, so callers get a number
// either way.
double idOf(const CInstance* inst) {
    return inst ? inst->id : noone;
}

// A view index 0-7, or -1 for anything else.
int viewIndex(double v) {
    // NaN fails the first test and falls to -1, and fractions truncate, so 2.9 is view 2.
    return std::isfinite(v) && v >= 0 && v < runner::kViewCount ? static_cast<int>(v) : -1;
}

}  // namespace

// ---------------------------------------------------------------- values

std::string string(const RValue& v) {
    // A whole real within the 64-bit range prints as plain digits, as toText prints it;
    // std::to_string writes the very digits of "%lld" without a trip through a format string
    // (the HUD asks for its counters' texts every frame).
    if (v.isReal()) {
        const double d = v.num();
        // The 9.2e18 bound keeps the cast to long long in range. For example, 42.0 gives "42",
        // while 42.5, NaN and 1e19 all go to toText.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18 && d == std::trunc(d))
            return std::to_string(static_cast<long long>(d));
    }
    return runner::toText(v);
}
double real(const RValue& v) {
    return runner::toReal(v);
}
double array_length_1d(const RValue& array) {
    return static_cast<double>(array.arrayLength());
}
RValue newArray() {
    return RValue::newArray();
}

// Looks the name up as an object first, then as a sprite, then as a room, and returns the first
// match's index. A name shared by an object and a sprite answers with the object; no match gives
// -1.
double asset_get_index(std::string_view name) {
    const runner::Runtime& r = rt();
    if (const int o = r.objects().find(name); o != runner::kNoObject) return o;
    // Sprites are searched one by one, comparing each definition's name.
    for (std::size_t i = 0; i < r.def().sprites.size(); ++i) {
        if (r.def().sprites[i].name == name) return static_cast<double>(i);
    }
    if (const int room = r.roomByName(name); room >= 0) return room;
    return -1;
}

// ---------------------------------------------------------------- randomness

double random(double n) {
    // All four share the generator that rt().random() returns, so each call advances it for the
    // others.
    return rt().random().random(n);
}
double random_range(double a, double b) {
    return rt().random().range(a, b);
}
double irandom(double n) {
    return rt().random().irandom(n);
}
double irandom_range(double a, double b) {
    return rt().random().irandomRange(a, b);
}

// ---------------------------------------------------------------- instances

double instance_create_depth(double x, double y, double depth, double obj) {
    // A non-finite obj becomes noone before it reaches createInstance. The result is the new id,
    // or noone when createInstance returns null.
    return idOf(rt().createInstance(x, y, asInt(obj), depth));
}

// A string names the layer by name. Any other value is read as a number and turned into a layer id
// through asInt.
double instance_create_layer(double x, double y, const RValue& layer, double obj) {
    runner::Runtime& r = rt();
    const runner::Layer* l =
        layer.isString() ? r.layerByName(layer.text()) : r.layer(asInt(layer.num()));
    // An unknown layer is reported through fatal instead of yielding noone, so createInstance is
    // only reached with a real layer.
    if (!l) runner::fatal("instance_create_layer: there is no layer " + runner::toText(layer));
    // The new instance takes the layer's depth and is given the layer's id.
    return idOf(r.createInstance(x, y, asInt(obj), l->depth, l->id));
}

void instance_destroy(CInstance* self) {
    rt().destroyInstance(self);
}
// targets expands an instance id or an object into every instance it covers, with null passed for
// both instance arguments, and each one is destroyed in turn.
void instance_destroy(double target) {
    for (CInstance* inst : rt().targets(asInt(target), nullptr, nullptr))
        rt().destroyInstance(inst);
}
bool instance_exists(double target) {
    return rt().exists(asInt(target));
}
double instance_number(double obj) {
    return rt().count(asInt(obj));
}
// Both arguments go through asInt, so n = 1.7 asks for index 1 and a NaN object becomes noone.
double instance_find(double obj, double n) {
    return idOf(rt().nth(asInt(obj), asInt(n)));
}
void event_inherited(CInstance* self, CInstance* other) {
    rt().eventInherited(self, other);
}
CInstance* instance(double target) {
    return rt().resolve(asInt(target));
}

// get and set resolve their target through asInt and pass null for the two instance arguments of
// readVar and writeVar.
const RValue& get(double target, int slot) {
    return rt().readVar(asInt(target), slot, nullptr, nullptr);
}
void set(double target, int slot, const RValue& value) {
    rt().writeVar(asInt(target), slot, value, nullptr, nullptr);
}
const RValue& global(int slot) {
    return rt().global().get(slot);
}
RValue& globalVar(int slot) {
    return rt().global().var(slot);
}

// ---------------------------------------------------------------- collisions

bool place_meeting(CInstance* self, double x, double y, double obj) {
    return rt().placeMeeting(self, x, y, asInt(obj));
}
// The precise flag is accepted but not passed on; only the point, the object, notme and self reach
// the runtime.
double collision_point(CInstance* self, double x, double y, double obj, bool, bool notme) {
    return rt().collisionPoint(x, y, asInt(obj), notme, self);
}
double collision_line(CInstance* self, double x1, double y1, double x2, double y2, double obj, bool,
                      bool notme) {
    return rt().collisionLine(x1, y1, x2, y2, asInt(obj), notme, self);
}
// The trailing true is the only difference from collision_point and collision_line.
double collision_point_exact(CInstance* self, double x, double y, double obj, bool notme) {
    return rt().collisionPoint(x, y, asInt(obj), notme, self, true);
}
double collision_line_exact(CInstance* self, double x1, double y1, double x2, double y2, double obj,
                            bool notme) {
    return rt().collisionLine(x1, y1, x2, y2, asInt(obj), notme, self, true);
}
std::uint64_t collision_epoch() {
    return rt().collisionEpoch();
}

// ---------------------------------------------------------------- rooms

void room_goto(double room) {
    // The room number is passed as a double; converting and checking it is left to gotoRoom.
    rt().gotoRoom(room);
}
bool room_exists(double room) {
    return rt().roomExists(room);
}
double room() {
    return rt().room();
}
double room_width() {
    return rt().roomWidth();
}
double room_height() {
    return rt().roomHeight();
}
void game_end() {
    rt().endGame();
}
void game_restart() {
    rt().restartGame();
}

// ---------------------------------------------------------------- platform and files

double os_type() {
    // Read from the Host's platform description rather than from the runtime.
    return runner::Host::current().platform.osType;
}
std::string working_directory() {
    return runner::Host::current().saveArea().workingDirectory();
}
std::string program_directory() {
    // An empty folder gives an empty string rather than a bare "/"; otherwise a folder such as
    // "res" gives "res/".
    const std::filesystem::path& folder = runner::Host::current().saveArea().resourceFolder();
    return folder.empty() ? std::string() : folder.string() + "/";
}
// These five calls go to the ini service the Host returns. Which file the reads and writes touch
// is that service's state, set by ini_open.
void ini_open(const RValue& path) {
    runner::Host::current().ini().ini_open(path);
}
std::string ini_read_string(const RValue& section, const RValue& key, const RValue& fallback) {
    return runner::Host::current().ini().ini_read_string(section, key, fallback);
}
void ini_write_string(const RValue& section, const RValue& key, const RValue& text) {
    runner::Host::current().ini().ini_write_string(section, key, text);
}
void ini_close() {
    runner::Host::current().ini().ini_close();
}
bool file_exists(const RValue& path) {
    return runner::Host::current().ini().file_exists(path);
}
bool url_open(const RValue& url) {
    return runner::Host::current().url().url_open(url);
}

// ---------------------------------------------------------------- store services

namespace {
// Achievement calls go to the Host's mobile achievements service and the Steam calls to its Steam
// service; both are fetched from the Host on every call.
runner::MobileAchievements& mobile() {
    return runner::Host::current().mobile();
}
runner::SteamStandIn& steam() {
    return runner::Host::current().steam();
}
}  // namespace

bool achievement_available() {
    return mobile().achievement_available();
}
void achievement_post(const RValue& id, const RValue& percent) {
    mobile().achievement_post(id, percent);
}
void achievement_login() {
    mobile().achievement_login();
}
void achievement_logout() {
    mobile().achievement_logout();
}
bool achievement_login_status() {
    return mobile().achievement_login_status();
}
void achievement_show_achievements() {
    mobile().achievement_show_achievements();
}
bool steam_initialised() {
    return steam().steam_initialised();
}
bool steam_is_user_logged_on() {
    return steam().steam_is_user_logged_on();
}
bool steam_get_achievement(const RValue& name) {
    return steam().steam_get_achievement(name);
}
void steam_set_achievement(const RValue& name) {
    steam().steam_set_achievement(name);
}

// ---------------------------------------------------------------- input

bool keyboard_check(double key) {
    // Key, button, device and axis numbers go through asInt, so a NaN key becomes noone before the
    // input layer sees it.
    return rt().input().keyCheck(asInt(key));
}
bool keyboard_check_pressed(double key) {
    return rt().input().keyPressed(asInt(key));
}
bool keyboard_check_released(double key) {
    return rt().input().keyReleased(asInt(key));
}
bool mouse_check_button(double b) {
    return rt().input().mouseCheck(asInt(b));
}
bool mouse_check_button_pressed(double b) {
    return rt().input().mousePressed(asInt(b));
}
bool mouse_check_button_released(double b) {
    return rt().input().mouseReleased(asInt(b));
}
double mouse_x() {
    return rt().input().mouseX();
}
double mouse_y() {
    return rt().input().mouseY();
}
bool gamepad_is_connected(double d) {
    return rt().input().gamepadConnected(asInt(d));
}
bool gamepad_button_check(double d, double b) {
    return rt().input().gamepadCheck(asInt(d), asInt(b));
}
bool gamepad_button_check_pressed(double d, double b) {
    return rt().input().gamepadPressed(asInt(d), asInt(b));
}
bool gamepad_button_check_released(double d, double b) {
    return rt().input().gamepadReleased(asInt(d), asInt(b));
}
double gamepad_axis_value(double d, double axis) {
    return rt().input().gamepadAxis(asInt(d), asInt(axis));
}
void gamepad_set_axis_deadzone(double d, double zone) {
    // Only the device is converted; the dead zone reaches the input layer as the double it was
    // given.
    rt().input().setAxisDeadzone(asInt(d), zone);
}

// ---------------------------------------------------------------- cameras and views

namespace {
// The view of a camera id, or null.
runner::ViewDef* viewOf(double camera) {
    // Out-of-range and non-finite camera ids give null, because viewIndex turns them into -1.
    const int v = viewIndex(camera);
    return v < 0 ? nullptr : &rt().view(v);
}
// Reads one double member of the view through a pointer to member. -1 stands for no such view, so
// view -1 or NaN reads as -1.
double viewField(double view, double runner::ViewDef::*field) {
    const runner::ViewDef* v = viewOf(view);
    return v ? v->*field : -1;
}
}  // namespace

// Both return the view index itself as the camera id, or -1 for no view; 3 gives 3 and 3.5 also
// gives 3.
double view_camera(double view) {
    return viewIndex(view);
}
double view_get_camera(double view) {
    return viewIndex(view);
}
// view_wport and view_get_wport read the same member, and so do the two hport functions.
double view_wport(double view) {
    return viewField(view, &runner::ViewDef::portW);
}
double view_hport(double view) {
    return viewField(view, &runner::ViewDef::portH);
}
bool view_get_visible(double view) {
    const runner::ViewDef* v = viewOf(view);
    // A missing view counts as not visible.
    return v && v->visible;
}
double view_get_xport(double view) {
    return viewField(view, &runner::ViewDef::portX);
}
double view_get_yport(double view) {
    return viewField(view, &runner::ViewDef::portY);
}
double view_get_wport(double view) {
    return viewField(view, &runner::ViewDef::portW);
}
double view_get_hport(double view) {
    return viewField(view, &runner::ViewDef::portH);
}
// Answers -1 for every view, whatever its index.
double view_get_surface_id(double) {
    return -1;
}
double camera_get_view_x(double c) {
    return viewField(c, &runner::ViewDef::cameraX);
}
double camera_get_view_y(double c) {
    return viewField(c, &runner::ViewDef::cameraY);
}
double camera_get_view_width(double c) {
    return viewField(c, &runner::ViewDef::cameraW);
}
double camera_get_view_height(double c) {
    return viewField(c, &runner::ViewDef::cameraH);
}
// The angle and both borders answer 0 for every camera.
double camera_get_view_angle(double) {
    return 0;
}
double camera_get_view_border_x(double) {
    return 0;
}
double camera_get_view_border_y(double) {
    return 0;
}
// Both speeds answer -1 and the target answers noone, for every camera.
double camera_get_view_speed_x(double) {
    return -1;
}
double camera_get_view_speed_y(double) {
    return -1;
}
double camera_get_view_target(double) {
    return noone;
}

void camera_set_view_pos(double camera, double x, double y) {
    // A non-finite coordinate leaves both values untouched, so the position is never half changed;
    // an unknown camera is ignored.
    if (runner::ViewDef* v = viewOf(camera); v && std::isfinite(x) && std::isfinite(y)) {
        v->cameraX = x;
        v->cameraY = y;
    }
}

void camera_set_view_size(double camera, double w, double h) {
    // Follows the same rule as camera_set_view_pos: both sizes must be finite and the camera must
    // exist.
    if (runner::ViewDef* v = viewOf(camera); v && std::isfinite(w) && std::isfinite(h)) {
        v->cameraW = w;
        v->cameraH = h;
    }
}

void set_view_wport(double view, double w) {
    // Port sizes follow the same rule: unknown views and non-finite sizes change nothing.
    if (runner::ViewDef* v = viewOf(view); v && std::isfinite(w)) v->portW = w;
}

void set_view_hport(double view, double h) {
    if (runner::ViewDef* v = viewOf(view); v && std::isfinite(h)) v->portH = h;
}

}  // namespace gml
