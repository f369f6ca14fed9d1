#include "runner/collision/queries.h"

namespace runner {

namespace {

SpatialIndex::Id indexId(const CInstance& inst) {
    return static_cast<SpatialIndex::Id>(inst.id);
}

}  // namespace

void CollisionQueries::forget(const CInstance& inst) {
    index_.remove(indexId(inst));
}

void CollisionQueries::dropDestroyed() {
    std::erase_if(moved_, [](const CInstance* i) { return i->destroyed(); });
}

void CollisionQueries::reset(double roomWidth, double roomHeight) {
    index_.reset(roomWidth, roomHeight);
    moved_.clear();
    store_.forEachLive([&](CInstance& inst) {
        inst.moved_ = true;
        moved_.push_back(&inst);
    });
}

std::optional<Box> CollisionQueries::boxOf(const CInstance& inst, double x, double y) const {
    const auto sprite = static_cast<int>(inst.mask_index.get() >= 0 ? inst.mask_index.get()
                                                                    : inst.sprite_index.get());
    if (sprite < 0 || sprite >= static_cast<int>(sprites_.size())) return std::nullopt;
    const SpriteInfo& spr = sprites_[static_cast<std::size_t>(sprite)];
    const Box mask{spr.maskLeft - spr.originX, spr.maskTop - spr.originY,
                   spr.maskRight - spr.originX, spr.maskBottom - spr.originY};
    return instanceBox(x, y, mask, inst.image_xscale, inst.image_yscale);
}

void CollisionQueries::sync() {
    for (CInstance* inst : moved_) {
        inst->moved_ = false;
        if (inst->destroyed()) continue;
        if (const std::optional<Box> box = boxOf(*inst, inst->x, inst->y)) {
            if (!index_.update(indexId(*inst), *box)) {
                index_.insert(indexId(*inst), *box, inst->object_index == objects_.wallObject());
            }
        } else {
            index_.remove(indexId(*inst));
        }
    }
    moved_.clear();
}

int CollisionQueries::firstMatch(int target, bool exact, const CInstance* skip) const {
    for (const SpatialIndex::Id id : found_) {
        const CInstance* inst = store_.byId(static_cast<int>(id));
        if (!inst || inst->destroyed() || inst == skip) continue;
        const bool match =
            target == all || (target >= kFirstInstanceId && inst->id == target) ||
            (exact ? inst->object_index == target : objects_.collides(inst->object_index, target));
        if (match) return inst->id;
    }
    return noone;
}

bool CollisionQueries::wantsWalls(int target, bool exact) const {
    const int wall = objects_.wallObject();
    if (target == all) return true;
    if (target >= kFirstInstanceId) {
        const CInstance* inst = store_.byId(target);
        return inst && inst->object_index == wall;
    }
    return exact ? target == wall : objects_.collides(wall, target);
}

bool CollisionQueries::placeMeeting(CInstance* self, double x, double y, int target) {
    if (!self) return false;
    const std::optional<Box> box = boxOf(*self, x, y);
    if (!box) return false;
    sync();
    const bool walls = wantsWalls(target, false);
    // Most tests ask for the walls, and most walls stand each in its own cell of the grid.
    if (walls && target < kFirstInstanceId && index_.wallMeets(*box, indexId(*self))) return true;
    // None of those walls meets the box, so only the rest of the index is searched.
    index_.queryBox(*box, found_, walls && target >= kFirstInstanceId);
    return firstMatch(target, false, self) != noone;
}

int CollisionQueries::collisionPoint(double x, double y, int target, bool notMe, CInstance* self,
                                     bool exact) {
    sync();
    index_.queryPoint(x, y, found_, wantsWalls(target, exact));
    return firstMatch(target, exact, notMe ? self : nullptr);
}

int CollisionQueries::collisionLine(double x1, double y1, double x2, double y2, int target,
                                    bool notMe, CInstance* self, bool exact) {
    sync();
    index_.querySegment(x1, y1, x2, y2, found_, wantsWalls(target, exact));
    return firstMatch(target, exact, notMe ? self : nullptr);
}

}  // namespace runner
