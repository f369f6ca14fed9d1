/*
 * Answers place, point and line collision questions from a spatial index of instance boxes, and
 * remembers each answer for the current epoch. The constructor works out, for each object, whether
 * the wall object collides with it and, when only a few objects do, which ones. From that list a
 * query can answer "none" without searching when none of those objects has instances. Moved
 * instances are queued in moved_ and refiled into the index before a search. reset queues every
 * live instance, and forget removes one from the index. A remembered answer is reused only when
 * both its epoch and the whole question match.
 */
#include "runner/collision/queries.h"

#include <bit>

namespace runner {

namespace {

// Questions compare coordinates by bit pattern, so 0 and -0 are different questions, and a NaN
// coordinate still matches itself.
std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

}  // namespace

// Calls collides for every pair of objects, so the work grows with the square of the object count.
// A list longer than kFewColliders is emptied, which leaves only the wall flag for that object.
CollisionQueries::CollisionQueries(const ObjectTable& objects,
                                   const std::vector<SpriteInfo>& sprites,
                                   const InstanceStore& store)
    : objects_(objects), sprites_(sprites), store_(store) {
    for (int o = 0; o < objects_.count(); ++o) {
        wallsFor_.push_back(objects_.collides(objects_.wallObject(), o) ? 1 : 0);
        std::vector<int> colliders;
        for (int c = 0; c < objects_.count(); ++c) {
            if (objects_.collides(c, o)) colliders.push_back(c);
        }
        if (colliders.size() > kFewColliders) colliders.clear();
        fewColliders_.push_back(std::move(colliders));
    }
    // One entry per object, indexed by the target that findNoInstanceOf was asked about.
    known_.resize(fewColliders_.size());
}

// The epoch advances first, so no remembered answer that could name this instance survives its
// removal from the index.
void CollisionQueries::forget(const CInstance& inst) {
    newEpoch();
    index_.remove(indexId(inst));
}

// Only unqueues destroyed instances; refile skips them anyway.
void CollisionQueries::dropDestroyed() {
    std::erase_if(moved_, [](const CInstance* i) { return i->destroyed(); });
}

// Flags and queues every live instance, so the next refile inserts each one into the freshly sized
// index.
void CollisionQueries::reset(double roomWidth, double roomHeight) {
    newEpoch();
    index_.reset(roomWidth, roomHeight);
    moved_.clear();
    store_.forEachLive([&](CInstance& inst) {
        inst.moved_ = true;
        moved_.push_back(&inst);
    });
}

// The moved flag is cleared before the destroyed check, so destroyed instances do not keep it.
// update returning false means the id is not filed yet, so it is inserted, tagged when it is the
// wall object. An instance with no box is taken out of the index.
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

// Returns the first accepted id in the order that querySegment left in found_.
int CollisionQueries::firstMatch(int target, bool exact, const CInstance* skip) const {
    for (const SpatialIndex::Id id : found_) {
        if (accepts(id, false, target, exact, skip)) return static_cast<int>(id);
    }
    return noone;
}

CollisionQueries::Question CollisionQueries::question(Ask ask, bool exact, int target,
                                                      const CInstance* skip, double a, double b,
                                                      double c, double d) {
    // The skipped instance is recorded by its id, or 0 when there is none.
    return Question{ask, exact, target, skip ? skip->id : 0, bits(a), bits(b), bits(c), bits(d)};
}

template <typename Find>
int CollisionQueries::remembered(const Question& q, Find&& find) {
    // A slot holds one question at a time: a different question mapped to the same slot, or an
    // older epoch, replaces it.
    Answer& a = answerFor(q);
    if (a.epoch == epoch_ && a.question == q) return a.result;
    sync();  // the search needs what moved refiled (the moves began the epoch already)
    const int result = find();
    a.epoch = epoch_;
    a.question = q;
    a.result = result;
    return result;
}

// True only when the list is non-empty and every listed object has no instance. For example, with
// colliders {3, 7} and one instance of object 7, it returns false. The result is stored for target
// with the current epoch.
bool CollisionQueries::findNoInstanceOf(int target) {
    const std::vector<int>& colliders = fewColliders_[static_cast<std::size_t>(target)];
    bool none = !colliders.empty();  // too many to look at (or none: never asked)
    for (const int o : colliders) {
        if (!store_.byObject()[static_cast<std::size_t>(o)].empty()) none = false;
    }
    known_[static_cast<std::size_t>(target)] = Known{epoch_, none};
    return none;
}

// A null self meets nothing. find gives 0 when self has no box at (x, y).
bool CollisionQueries::placeMeeting(CInstance* self, double x, double y, int target) {
    if (!self || noInstanceOf(target)) return false;
    const auto find = [&] {
        const std::optional<Box> box = boxOf(*self, x, y);
        if (!box) return 0;
        const bool met =
            index_.anyMeets(*box, wantsWalls(target, false), [&](SpatialIndex::Id id, bool place) {
                return accepts(id, place, target, false, self);
            });
        return met ? 1 : 0;
    };
    // Asked by the place rather than by the box there: the instance's sprite, mask and scales,
    // which make its box, change only with a new epoch.
    return remembered(question(Ask::Place, false, target, self, x, y, 0, 0), find) != 0;
}

int CollisionQueries::collisionPoint(double x, double y, int target, bool notMe, CInstance* self,
                                     bool exact) {
    // With notMe, self is passed to accepts as the one to skip. The result is the first accepted
    // id, or noone.
    if (noInstanceOf(target)) return noone;
    const CInstance* skip = notMe ? self : nullptr;
    const auto find = [&] {
        const std::optional<SpatialIndex::Id> first = index_.firstAtPoint(
            x, y, wantsWalls(target, exact), [&](SpatialIndex::Id id, bool place) {
                return accepts(id, place, target, exact, skip);
            });
        return first ? static_cast<int>(*first) : noone;
    };
    return remembered(question(Ask::Point, exact, target, skip, x, y, 0, 0), find);
}

// found_ is scratch space, refilled by each uncached line search.
int CollisionQueries::collisionLine(double x1, double y1, double x2, double y2, int target,
                                    bool notMe, CInstance* self, bool exact) {
    if (noInstanceOf(target)) return noone;
    const CInstance* skip = notMe ? self : nullptr;
    const auto find = [&] {
        index_.querySegment(x1, y1, x2, y2, found_, wantsWalls(target, exact));
        return firstMatch(target, exact, skip);
    };
    return remembered(question(Ask::Line, exact, target, skip, x1, y1, x2, y2), find);
}

}  // namespace runner
