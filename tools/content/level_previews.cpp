/*
 * Draws the level select previews from the level rooms. For each existing level room, frame 0 of
 * the world's preview sprite is copied, and the room's instances are sorted into walls, goals,
 * players and other visible pieces. PreviewPainter then paints them in layers: walls, then pieces,
 * goals and players, with the one-pixel frame last. Room coordinates are scaled from 16-pixel
 * cells to 6-pixel map cells and moved down by kTop.
 */
#include "tools/content/level_previews.h"

#include <array>
#include <map>
#include <stdexcept>

#include "core/rooms.h"

namespace content {

namespace {

constexpr int kLevels = game::kLevelsPerWorld;
constexpr int kCell = 16;    // a cell of the room
constexpr int kMapCell = 6;  // its size in the preview
constexpr int kTop = 1;      // the map starts below the preview's top edge

// Pieces that a level hides until the player comes near: a preview must not give them away.
bool hiddenByDesign(const std::string& object) {
    return object == "oSecret" || object == "oInvisible";
}

bool isPlayer(const std::string& object) {
    return object == "oPlr" || object == "oPlr_up" || object == "oPlr_left" ||
           object == "oPlr_down";
}

// Throws when the palette lacks the name rather than drawing with a default colour.
Rgba colourNamed(const Palette& palette, const std::string& name) {
    const auto c = palette.named(name);
    if (!c) throw std::runtime_error("level previews: the palette has no colour named " + name);
    return *c;
}

// The colour most of a frame's opaque pixels have, its outline aside.
Rgba mainColour(const Image& frame, Rgba outline) {
    // Counts are keyed by RGB without alpha, so the same colour at different alphas counts as one.
    // Pixels under half alpha and outline pixels are skipped. A frame with none left returns the
    // all-transparent default, which fillRect's blend then leaves invisible.
    std::map<std::uint32_t, int> count;
    Rgba best{};
    int most = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const Rgba c = frame.at(x, y);
            if (c.a < 128 || c == outline) continue;
            const std::uint32_t key = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
            // Only a count that strictly beats the best so far takes over, so on a tie the colour
            // that reached the count first wins.
            if (++count[key] > most) {
                most = count[key];
                best = c;
            }
        }
    }
    return best;
}

// Scales room pixels to map pixels, truncating: x = 40 gives 40 * 6 / 16 = 15.
int toMap(double roomPixels) {
    return static_cast<int>(roomPixels * kMapCell / kCell);
}

class PreviewPainter {
  public:
    PreviewPainter(const Image& blank, int world, const Palette& palette)
        : image_(blank),
          wall_(colourNamed(palette, std::string(game::kWorldShortNames[world]) + "_mid")),
          edge_(colourNamed(palette, std::string(game::kWorldShortNames[world]) + "_light")),
          player_(colourNamed(palette, "positive")),
          pole_(colourNamed(palette, "light_grey")),
          flag_(colourNamed(palette, "white")),
          outline_(colourNamed(palette, "outline")) {}

    // Walls by cell, with a light edge along every top that lies open.
    void walls(const std::vector<std::pair<int, int>>& cells) {
        // The set of wall cells lets each cell ask whether the cell above it is also wall.
        std::map<std::pair<int, int>, bool> solid;
        for (const auto& c : cells) solid[c] = true;
        for (const auto& [col, row] : cells) {
            const int x = col * kMapCell, y = kTop + row * kMapCell;
            image_.fillRect(x, y, kMapCell, kMapCell, wall_);
            // The light edge is one pixel tall and drawn only when the cell directly above holds
            // no wall.
            if (!solid.count({col, row - 1})) image_.fillRect(x, y, kMapCell, 1, edge_);
        }
    }
    void piece(double x, double y, int w, int h, Rgba colour) {
        // Widths and heights are kept at least one pixel, so a sprite under three room pixels wide
        // still shows; a 2-pixel sprite gives toMap 0, drawn as 1.
        image_.fillRect(toMap(x), kTop + toMap(y), std::max(1, toMap(w)), std::max(1, toMap(h)),
                        colour);
    }
    void player(double x, double y) { piece(x, y, kCell, kCell, player_); }
    void goal(double x, double y) {
        // The flag sits one pixel right of the instance's map position. The pole is drawn after
        // it, so the pole's column covers the flag's first column.
        const int px = toMap(x) + 1, py = kTop + toMap(y);
        image_.fillRect(px, py, 4, 3, flag_);
        image_.fillRect(px, py, 1, kMapCell, pole_);
    }
    // The frame of the preview, drawn last so that nothing spills over it.
    Image finish() {
        // set replaces rather than blends, so the border is solid outline colour whatever lies
        // under it.
        for (int x = 0; x < image_.width(); ++x) {
            image_.set(x, 0, outline_);
            image_.set(x, image_.height() - 1, outline_);
        }
        for (int y = 0; y < image_.height(); ++y) {
            image_.set(0, y, outline_);
            image_.set(image_.width() - 1, y, outline_);
        }
        return image_;
    }
    Rgba outline() const { return outline_; }

  private:
    Image image_;
    Rgba wall_, edge_, player_, pole_, flag_, outline_;
};

}  // namespace

std::vector<LevelPreview> drawLevelPreviews(const std::vector<runner::RoomDef>& rooms,
                                            const std::vector<runner::ObjectDef>& objects,
                                            int wallObject, const std::vector<Art>& art,
                                            const Palette& palette) {
    // Only sprite art is indexed; a later sprite with the same number or name replaces the earlier
    // entry.
    std::map<int, const Art*> spriteByNumber;
    std::map<std::string, const Art*> spriteByName;
    for (const Art& a : art) {
        if (a.kind != ArtKind::Sprite) continue;
        spriteByNumber[a.number] = &a;
        spriteByName[a.name] = &a;
    }

    std::vector<LevelPreview> previews;
    for (const runner::RoomDef& room : rooms) {
        // Rooms that do not exist or are not level rooms get no preview.
        if (!room.exists || !game::isLevelRoom(room.index)) continue;
        const int world = game::worldOf(room.index);
        const std::string sheet = "sLevel_previews" + std::to_string(world);
        const auto blank = spriteByName.find(sheet);
        // The sheet needs more than kLevels frames, because frame 0 is the blank and levels take
        // frames 1 to kLevels.
        if (blank == spriteByName.end() || blank->second->frames.size() <= kLevels) {
            throw std::runtime_error("level previews: no sprite " + sheet + " with 21 frames");
        }
        PreviewPainter paint(blank->second->frames[0], world, palette);

        std::vector<std::pair<int, int>> walls;
        std::vector<const runner::PlacedInstance*> players, goals, pieces;
        for (const runner::PlacedInstance& inst : room.instances) {
            // Instances whose object number falls outside the table are skipped.
            if (inst.object < 0 || inst.object >= static_cast<int>(objects.size())) continue;
            const runner::ObjectDef& obj = objects[static_cast<std::size_t>(inst.object)];
            if (inst.object == wallObject) {
                // A wall's cell is its position truncated to whole 16-pixel cells.
                walls.emplace_back(static_cast<int>(inst.x) / kCell,
                                   static_cast<int>(inst.y) / kCell);
            } else if (isPlayer(obj.name)) {
                players.push_back(&inst);
            } else if (obj.name == "oGoal") {
                goals.push_back(&inst);
            } else if (obj.visible && !hiddenByDesign(obj.name) &&
                       spriteByNumber.count(obj.sprite)) {
                pieces.push_back(&inst);
            }
        }
        paint.walls(walls);
        for (const runner::PlacedInstance* inst : pieces) {
            const Art& sprite =
                *spriteByNumber[objects[static_cast<std::size_t>(inst->object)].sprite];
            // An imageIndex past the sprite's frames falls back to frame 0; a negative one becomes
            // a huge value when cast and falls back too.
            const auto frame = static_cast<std::size_t>(inst->imageIndex) < sprite.frames.size()
                                   ? static_cast<std::size_t>(inst->imageIndex)
                                   : 0;
            // Subtracting the sprite origin turns the instance position into the sprite's top-left
            // corner.
            paint.piece(inst->x - sprite.originX, inst->y - sprite.originY, sprite.width,
                        sprite.height, mainColour(sprite.frames[frame], paint.outline()));
        }
        // Goals are drawn after pieces and players last, so the player is never covered.
        for (const runner::PlacedInstance* inst : goals) paint.goal(inst->x, inst->y);
        for (const runner::PlacedInstance* inst : players) paint.player(inst->x, inst->y);
        // Frame number is the level's number within its world plus one, matching the sheet's frame
        // layout.
        previews.push_back({sheet, game::levelOf(room.index) + 1, paint.finish()});
    }
    return previews;
}

}  // namespace content
