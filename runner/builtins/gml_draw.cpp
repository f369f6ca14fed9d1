// Built-ins over the drawing layer: draw state, drawing, sprites, the window and the display.
#include "runner/builtins/gml.h"
#include "runner/gfx/graphics.h"

namespace gml {

namespace {
// Every drawing built-in forwards to the Graphics of the current Host, fetched again on each call,
// and passes its doubles through unconverted.
runner::Graphics& gfx() {
    return runner::Host::current().gfx();
}
}  // namespace

void draw_set_colour(double colour) {
    gfx().draw_set_colour(colour);
}
void draw_set_alpha(double alpha) {
    gfx().draw_set_alpha(alpha);
}
double draw_get_alpha() {
    // Read directly from the draw state that Graphics keeps, with no getter call.
    return gfx().state().alpha;
}
void draw_set_font(double font) {
    gfx().draw_set_font(font);
}
void draw_set_halign(double align) {
    gfx().draw_set_halign(align);
}
void draw_set_valign(double align) {
    gfx().draw_set_valign(align);
}
// The fog start and end distances are accepted and dropped; only the switch and the colour reach
// Graphics.
void gpu_set_fog(bool enable, double colour, double, double) {
    gfx().gpu_set_fog(enable, colour);
}

void draw_sprite(double sprite, double frame, double x, double y) {
    gfx().draw_sprite(sprite, frame, x, y);
}

void draw_sprite_ext(double sprite, double frame, double x, double y, double xscale, double yscale,
                     double angle, double colour, double alpha) {
    gfx().draw_sprite_ext(sprite, frame, x, y, xscale, yscale, angle, colour, alpha);
}

// The span only views the caller's points, so they must stay alive for the length of the call; no
// elements are copied.
void draw_sprite_points(double sprite, double frame, runner::Graphics::Points points) {
    gfx().draw_sprite_points(sprite, frame, points);
}

void draw_sprite_ext_points(double sprite, double frame, runner::Graphics::Points points,
                            double xscale, double yscale, double angle, double colour,
                            double alpha) {
    gfx().draw_sprite_ext_points(sprite, frame, points, xscale, yscale, angle, colour, alpha);
}

void draw_self(CInstance* self) {
    // Copies the instance fields Graphics needs into an InstanceLook, and Graphics receives only
    // this copy. self is dereferenced, so it must not be null.
    runner::InstanceLook look;
    look.sprite_index = self->sprite_index;
    look.image_index = self->image_index;
    look.x = self->x;
    look.y = self->y;
    look.image_xscale = self->image_xscale;
    look.image_yscale = self->image_yscale;
    look.image_angle = self->image_angle;
    // image_blend is cast to the Colour type here, because the look holds a Colour rather than the
    // instance's own type.
    look.image_blend = static_cast<runner::Colour>(self->image_blend);
    look.image_alpha = self->image_alpha;
    gfx().draw_self(look);
}

void draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
    gfx().draw_rectangle(x1, y1, x2, y2, outline);
}
void draw_line(double x1, double y1, double x2, double y2) {
    gfx().draw_line(x1, y1, x2, y2);
}
void draw_line_width(double x1, double y1, double x2, double y2, double width) {
    gfx().draw_line_width(x1, y1, x2, y2, width);
}
void draw_circle(double x, double y, double r, bool outline) {
    gfx().draw_circle(x, y, r, outline);
}
void draw_text(double x, double y, const RValue& text) {
    // Any value, real or string, is turned into text through toText before it is drawn;
    // draw_text_ext does the same.
    gfx().draw_text(x, y, runner::toText(text));
}
void draw_text_ext(double x, double y, const RValue& text, double sep, double width) {
    gfx().draw_text_ext(x, y, runner::toText(text), sep, width);
}

double sprite_get_number(double sprite) {
    // The sprite queries and the window and display calls forward unchanged, so validating sprite
    // ids and sizes is up to Graphics.
    return gfx().sprite_get_number(sprite);
}
double sprite_get_width(double sprite) {
    return gfx().sprite_get_width(sprite);
}
double sprite_get_height(double sprite) {
    return gfx().sprite_get_height(sprite);
}

bool surface_resize(double surface, double w, double h) {
    return gfx().surface_resize(surface, w, h);
}
void window_set_size(double w, double h) {
    gfx().window_set_size(w, h);
}
double window_get_width() {
    return gfx().window_get_width();
}
double window_get_height() {
    return gfx().window_get_height();
}
void window_set_fullscreen(bool on) {
    gfx().window_set_fullscreen(on);
}
bool window_get_fullscreen() {
    return gfx().window_get_fullscreen();
}
double display_get_width() {
    return gfx().display_get_width();
}
double display_get_height() {
    return gfx().display_get_height();
}

}  // namespace gml
