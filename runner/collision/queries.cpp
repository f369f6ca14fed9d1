#include "runner/collision/queries.h"

#include <bit>

namespace runner {

namespace {

SpatialIndex::Id indexId(const CInstance& inst) {
    return static_cast<SpatialIndex::Id>(inst.id);
}

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

}  // namespace

CollisionQueries::CollisionQueries(const ObjectTable& objects,
                                   const std::vector<SpriteInfo>& sprites,
                                   const InstanceStore& store)
    : objects_(objects), sprites_(sprites), store_(store) {
    for (int o = 0; o < objects_.count(); ++o) {
        wallsFor_.push_back(objects_.collides(objects_.wallObject(), o) ? 1 : 0);
    }
}

void CollisionQueries::forget(const CInstance& inst) {
    ++epoch_;
    index_.remove(indexId(inst));
}

void CollisionQueries::dropDestroyed() {
    std::erase_if(moved_, [](const CInstance* i) { return i->destroyed(); });
}

void CollisionQueries::reset(double roomWidth, double roomHeight) {
    ++epoch_;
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

void CollisionQueries::refile() {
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

bool CollisionQueries::accepts(SpatialIndex::Id id, bool inWallPlace, int target, bool exact,
                               const CInstance* skip) const {
    if (skip && id == indexId(*skip)) return false;
    // A wall in its cell's own place is a live instance of the wall object, asked about only
    // by a query that wants walls: whatever the target, unless it names another instance.
    if (inWallPlace) return target < kFirstInstanceId || static_cast<int>(id) == target;
    const CInstance* inst = store_.byId(static_cast<int>(id));
    if (!inst || inst->destroyed()) return false;
    return target == all || (target >= kFirstInstanceId && inst->id == target) ||
           (exact ? inst->object_index == target : objects_.collides(inst->object_index, target));
}

int CollisionQueries::firstMatch(int target, bool exact, const CInstance* skip) const {
    for (const SpatialIndex::Id id : found_) {
        if (accepts(id, false, target, exact, skip)) return static_cast<int>(id);
    }
    return noone;
}

bool CollisionQueries::wantsWalls(int target, bool exact) const {
    const int wall = objects_.wallObject();
    if (target >= 0 && target < static_cast<int>(wallsFor_.size())) {
        return exact ? target == wall : wallsFor_[static_cast<std::size_t>(target)] != 0;
    }
    if (target == all) return true;
    if (target >= kFirstInstanceId) {
        const CInstance* inst = store_.byId(target);
        return inst && inst->object_index == wall;
    }
    return false;
}

CollisionQueries::Answer& CollisionQueries::answerFor(const Question& q) {
    std::uint64_t h = q.a ^ std::rotl(q.b, 21) ^ std::rotl(q.c, 42) ^ std::rotl(q.d, 11);
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(q.target)) << 32 ^
         static_cast<std::uint32_t>(q.skip) ^ static_cast<std::uint64_t>(q.ask) << 60 ^
         static_cast<std::uint64_t>(q.exact) << 62;
    h *= 0x9E3779B97F4A7C15ULL;
    return answers_[h >> (64 - kAnswerBits)];
}

template <typename Find>
int CollisionQueries::remembered(const Question& q, Find&& find) {
    sync();  // refiles what moved: the epoch is the one the index now stands at
    Answer& a = answerFor(q);
    if (a.epoch == epoch_ && a.question == q) return a.result;
    const int result = find();
    a.epoch = epoch_;
    a.question = q;
    a.result = result;
    return result;
}

bool CollisionQueries::placeMeeting(CInstance* self, double x, double y, int target) {
    if (!self) return false;
    const std::optional<Box> box = boxOf(*self, x, y);
    if (!box) return false;
    const Question q{Ask::Place, false, target, self->id, bits(box->left), bits(box->top),
                     bits(box->right), bits(box->bottom)};
    return remembered(q, [&] {
        return index_.anyMeets(*box, wantsWalls(target, false),
                               [&](SpatialIndex::Id id, bool place) {
                                   return accepts(id, place, target, false, self);
                               })
                   ? 1
                   : 0;
    }) != 0;
}

int CollisionQueries::collisionPoint(double x, double y, int target, bool notMe, CInstance* self,
                                     bool exact) {
    const CInstance* skip = notMe ? self : nullptr;
    const Question q{Ask::Point, exact, target, skip ? skip->id : 0, bits(x), bits(y), 0, 0};
    return remembered(q, [&] {
        const std::optional<SpatialIndex::Id> first =
            index_.firstAtPoint(x, y, wantsWalls(target, exact),
                                [&](SpatialIndex::Id id, bool place) {
                                    return accepts(id, place, target, exact, skip);
                                });
        return first ? static_cast<int>(*first) : noone;
    });
}

int CollisionQueries::collisionLine(double x1, double y1, double x2, double y2, int target,
                                    bool notMe, CInstance* self, bool exact) {
    const CInstance* skip = notMe ? self : nullptr;
    const Question q{Ask::Line, exact, target, skip ? skip->id : 0,
                     bits(x1),  bits(y1), bits(x2), bits(y2)};
    return remembered(q, [&] {
        index_.querySegment(x1, y1, x2, y2, found_, wantsWalls(target, exact));
        return firstMatch(target, exact, skip);
    });
}

}  // namespace runner
