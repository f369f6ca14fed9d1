// A log of draw calls, kept while enabled, so that tests can check what was drawn without
// looking at pixels. Coordinates are room coordinates as the game passed them.
#pragma once

#include <string>
#include <vector>

#include "runner/gfx/draw_state.h"

namespace runner {

enum class DrawKind { Sprite, SpriteExt, Self, Rectangle, Line, LineWidth, Circle, Text, TextExt };

struct DrawCall {
    DrawKind kind = DrawKind::Sprite;
    int sprite = -1;
    double frame = 0;
    double x = 0, y = 0;    // the drawing point; first corner or end of a shape
    double x2 = 0, y2 = 0;  // second corner or end of a shape
    double xscale = 1, yscale = 1, angle = 0;
    Colour colour = c_white;  // the tint of a sprite, the draw colour of a shape or text
    double alpha = 1;         // the alpha the call draws with
    bool outline = false;
    double size = 0;  // line width, circle radius, or wrap width of draw_text_ext
    double sep = -1;  // line separation of draw_text_ext
    std::string text;
    DrawState state;  // the draw state when the call was made (font, alignment, fog)
};

class DrawRecorder {
  public:
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    void record(DrawCall call) {
        if (enabled_) calls_.push_back(std::move(call));
    }
    const std::vector<DrawCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

  private:
    bool enabled_ = false;
    std::vector<DrawCall> calls_;
};

}  // namespace runner
