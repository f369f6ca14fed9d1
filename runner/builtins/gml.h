// The built-in functions and variables as the game's code calls them, by their own names.
// Each reaches the current Host (the runtime and the services around it). Numbers are doubles,
// truth is bool (a real 1 or 0 once stored), texts are std::string; object and instance
// arguments are object indices or instance ids. Built-ins that act on the calling instance
// take it as their first argument.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runner/audio/audio.h"
#include "runner/builtins/gml_layers.h"
#include "runner/builtins/gml_random.h"
#include "runner/collision/geometry.h"
#include "runner/gfx/colour.h"
#include "runner/gfx/text_layout.h"
#include "runner/host.h"
#include "runner/input.h"
#include "runner/instance.h"
#include "runner/runtime.h"
#include "runner/services/base64.h"
#include "runner/services/maths.h"
#include "runner/services/strings.h"
#include "runner/value.h"

namespace gml {

// ---- values ----
using runner::base64_decode;
using runner::base64_encode;
using runner::string_char_at;
using runner::string_format;
using runner::string_hash_to_newline;
using runner::string_length;
using runner::string_pos;
std::string string(const RValue& v);
double real(const RValue& v);
double array_length_1d(const RValue& array);
RValue newArray();  // @@NewGMLArray@@
double asset_get_index(std::string_view name);

// ---- maths and randomness ----
using runner::abs;
using runner::angle_difference;
using runner::clamp;
using runner::floor;
using runner::lengthdir_x;
using runner::lengthdir_y;
using runner::max;
using runner::min;
using runner::point_direction;
using runner::point_distance;
using runner::power;
using runner::round;
using runner::sign;
double random(double n);
double random_range(double a, double b);
double irandom(double n);
double irandom_range(double a, double b);

// ---- instances ----
double instance_create_depth(double x, double y, double depth, double obj);
// On a layer named by a string, or a layer id.
double instance_create_layer(double x, double y, const RValue& layer, double obj);
void instance_destroy(CInstance* self);
void instance_destroy(double target);
bool instance_exists(double target);
double instance_number(double obj);
double instance_find(double obj, double n);
void event_inherited(CInstance* self, CInstance* other);
// The instance of an id (or the first of an object), or null.
CInstance* instance(double target);

// `obj.var` through an object name or instance id: the first instance's value (real 0 when
// there is none); writes reach every instance (nothing when there is none).
const RValue& get(double target, int slot);
void set(double target, int slot, const RValue& value);
// Global variables.
const RValue& global(int slot);
RValue& globalVar(int slot);

// `with (target) { ... }`: the body runs as each instance, with the caller as other.
template <typename F>
void with(CInstance* self, double target, F&& body);

// ---- collisions ----
bool place_meeting(CInstance* self, double x, double y, double obj);
double collision_point(CInstance* self, double x, double y, double obj, bool precise, bool notme);
double collision_line(CInstance* self, double x1, double y1, double x2, double y2, double obj,
                      bool precise, bool notme);
// The exact-object form: instances of that object only, not of its children.
double collision_point_exact(CInstance* self, double x, double y, double obj, bool notme);
double collision_line_exact(CInstance* self, double x1, double y1, double x2, double y2, double obj,
                            bool notme);
// Not a built-in of the game's language: the state of the instances' boxes, the same number while
// nothing has moved, been made or gone since and never the same for two states. Whatever the
// collision functions answered holds while it stays.
std::uint64_t collision_epoch();

// ---- rooms and the game ----
void room_goto(double room);
bool room_exists(double room);
double room();
double room_width();
double room_height();
void game_end();
void game_restart();

// ---- platform and files ----
double os_type();
std::string working_directory();
// The folder of the read-only resources beside the data file, with a trailing separator.
std::string program_directory();
void ini_open(const RValue& path);
std::string ini_read_string(const RValue& section, const RValue& key, const RValue& fallback);
void ini_write_string(const RValue& section, const RValue& key, const RValue& text);
void ini_close();
bool file_exists(const RValue& path);
bool url_open(const RValue& url);  // false (and a line on stderr) when it cannot

// ---- audio ----
using runner::audio_is_playing;
using runner::audio_play_sound;
using runner::audio_sound_gain;
using runner::audio_sound_get_track_position;
using runner::audio_sound_length;
using runner::audio_stop_sound;

// ---- store services ----
bool achievement_available();
void achievement_post(const RValue& id, const RValue& percent);
void achievement_login();
void achievement_logout();
bool achievement_login_status();
void achievement_show_achievements();
bool steam_initialised();
bool steam_is_user_logged_on();
bool steam_get_achievement(const RValue& name);
void steam_set_achievement(const RValue& name);

// ---- input ----
bool keyboard_check(double key);
bool keyboard_check_pressed(double key);
bool keyboard_check_released(double key);
bool mouse_check_button(double button);
bool mouse_check_button_pressed(double button);
bool mouse_check_button_released(double button);
double mouse_x();
double mouse_y();
bool gamepad_is_connected(double device);
bool gamepad_button_check(double device, double button);
bool gamepad_button_check_pressed(double device, double button);
bool gamepad_button_check_released(double device, double button);
double gamepad_axis_value(double device, double axis);
void gamepad_set_axis_deadzone(double device, double zone);

// ---- cameras and views (camera n is view n's camera) ----
double view_camera(double view);
double view_wport(double view);
double view_hport(double view);
// `view_wport[view] = w`, `view_hport[view] = h`.
void set_view_wport(double view, double w);
void set_view_hport(double view, double h);
double view_get_camera(double view);
bool view_get_visible(double view);
double view_get_xport(double view);
double view_get_yport(double view);
double view_get_wport(double view);
double view_get_hport(double view);
double view_get_surface_id(double view);
double camera_get_view_x(double camera);
double camera_get_view_y(double camera);
double camera_get_view_width(double camera);
double camera_get_view_height(double camera);
double camera_get_view_angle(double camera);
double camera_get_view_border_x(double camera);
double camera_get_view_border_y(double camera);
double camera_get_view_speed_x(double camera);
double camera_get_view_speed_y(double camera);
double camera_get_view_target(double camera);
void camera_set_view_pos(double camera, double x, double y);
void camera_set_view_size(double camera, double w, double h);

// ---- drawing ----
inline constexpr double application_surface = 0;
void draw_set_colour(double colour);
void draw_set_alpha(double alpha);
double draw_get_alpha();
void draw_set_font(double font);
void draw_set_halign(double align);
void draw_set_valign(double align);
void gpu_set_fog(bool enable, double colour, double start, double end);
void draw_sprite(double sprite, double frame, double x, double y);
void draw_sprite_ext(double sprite, double frame, double x, double y, double xscale, double yscale,
                     double angle, double colour, double alpha);
void draw_self(CInstance* self);
// Not built-ins of their own: draw_sprite, and draw_sprite_ext, at each of the points in turn,
// drawn and recorded as those calls would be, with the picture looked up once.
void draw_sprite_points(double sprite, double frame, std::span<const std::array<double, 2>> points);
void draw_sprite_ext_points(double sprite, double frame,
                            std::span<const std::array<double, 2>> points, double xscale,
                            double yscale, double angle, double colour, double alpha);
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
void draw_line(double x1, double y1, double x2, double y2);
void draw_line_width(double x1, double y1, double x2, double y2, double width);
void draw_circle(double x, double y, double r, bool outline);
void draw_text(double x, double y, const RValue& text);
void draw_text_ext(double x, double y, const RValue& text, double sep, double width);
using runner::color_get_hue;
using runner::color_get_saturation;
using runner::color_get_value;
using runner::make_color_hsv;
using runner::make_color_rgb;
double sprite_get_number(double sprite);
double sprite_get_width(double sprite);
double sprite_get_height(double sprite);

// ---- window and display ----
bool surface_resize(double surface, double w, double h);
void window_set_size(double w, double h);
double window_get_width();
double window_get_height();
void window_set_fullscreen(bool on);
bool window_get_fullscreen();
double display_get_width();
double display_get_height();

// ---- implementation of the template ----
template <typename F>
void with(CInstance* self, double target, F&& body) {
    runner::Runtime& rt = runner::Host::current().runtime();
    rt.with(static_cast<int>(target), self, self, std::forward<F>(body));
}

}  // namespace gml
