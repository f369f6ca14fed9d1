// The collision queries of the running game over its instances: the spatial index of their
// boxes, refiled lazily before the next query from the moves the instances report.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "runner/collision/geometry.h"
#include "runner/collision/spatial_index.h"
#include "runner/instance.h"
#include "runner/instance_store.h"
#include "runner/object.h"
#include "runner/room.h"

namespace runner {

class CollisionQueries final : public InstanceListener {
  public:
    // The object table must be built already.
    CollisionQueries(const ObjectTable& objects, const std::vector<SpriteInfo>& sprites,
                     const InstanceStore& store);

    // A moved instance is refiled before the next query.
    void instanceMoved(CInstance& inst) override {
        newEpoch();
        moved_.push_back(&inst);
    }
    // The instance has left the game: out of the index at once.
    void forget(const CInstance& inst);
    // Before the removal of destroyed instances: none of them waits to be refiled.
    void dropDestroyed();
    // An empty index for a room of that size; every live instance is filed again.
    void reset(double roomWidth, double roomHeight);

    // Rectangular masks (the mask sprite's, else the sprite's), scaled, with half-open edges;
    // invisible instances collide. A target is an object (children included, and for the wall
    // object everything that counts as the wall), an instance id, or `all`. `exact` limits an
    // object target to that object alone.
    // place_meeting: would `self` at (x, y) meet the target? `self` itself never counts.
    bool placeMeeting(CInstance* self, double x, double y, int target);
    // collision_point / collision_line: the first instance (in creation order) of the target
    // that contains the point or meets the segment, or noone. With notMe, `self` is skipped.
    int collisionPoint(double x, double y, int target, bool notMe, CInstance* self, bool exact);
    int collisionLine(double x1, double y1, double x2, double y2, int target, bool notMe,
                      CInstance* self, bool exact);
    // The state of the index: every move, removal and new room starts a new epoch, and no two
    // epochs of the program (of this game or of any other made in the same process) are the
    // same number. Whatever a question about the instances' boxes found holds while the epoch
    // stays.
    std::uint64_t epoch() const { return epoch_; }
    // The instance's collision box at (x, y), or nothing when it has no sprite or mask.
    std::optional<Box> boxOf(const CInstance& inst, double x, double y) const {
        const auto sprite = static_cast<int>(inst.mask_index.get() >= 0 ? inst.mask_index.get()
                                                                        : inst.sprite_index.get());
        if (sprite < 0 || sprite >= static_cast<int>(sprites_.size())) return std::nullopt;
        const SpriteInfo& spr = sprites_[static_cast<std::size_t>(sprite)];
        const Box mask{spr.maskLeft - spr.originX, spr.maskTop - spr.originY,
                       spr.maskRight - spr.originX, spr.maskBottom - spr.originY};
        return instanceBox(x, y, mask, inst.image_xscale, inst.image_yscale);
    }

  private:
    void newEpoch() { epoch_ = ++lastEpoch_; }
    // Refiles what moved since the last query.
    void sync() {
        if (!moved_.empty()) refile();
    }
    void refile();
    static SpatialIndex::Id indexId(const CInstance& inst) {
        return static_cast<SpatialIndex::Id>(inst.id);
    }
    // Whether instances of the wall object can answer a query for the target.
    bool wantsWalls(int target, bool exact) const {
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
    // Whether the instance of an id the index found answers a query for the target, `skip`
    // aside.
    bool accepts(SpatialIndex::Id id, bool inWallPlace, int target, bool exact,
                 const CInstance* skip) const {
        if (skip && id == indexId(*skip)) return false;
        // A wall in its cell's own place is a live instance of the wall object, asked about
        // only by a query that wants walls: whatever the target, unless it names another
        // instance.
        if (inWallPlace) return target < kFirstInstanceId || static_cast<int>(id) == target;
        const CInstance* inst = store_.byId(static_cast<int>(id));
        if (!inst || inst->destroyed()) return false;
        return target == all || (target >= kFirstInstanceId && inst->id == target) ||
               (exact ? inst->object_index == target
                      : objects_.collides(inst->object_index, target));
    }
    int firstMatch(int target, bool exact, const CInstance* skip) const;
    // Whether the target is an object none of whose instances (its own, its children's, and
    // for the wall those counting as walls) exists: a question about it has no answer to look
    // for. Told only for targets that few objects answer.
    bool noInstanceOf(int target) {
        if (target < 0 || target >= static_cast<int>(known_.size())) return false;
        // Instances come into the index and leave it only with a new epoch: what was found
        // holds until then.
        const Known& known = known_[static_cast<std::size_t>(target)];
        return known.epoch == epoch_ ? known.none : findNoInstanceOf(target);
    }
    bool findNoInstanceOf(int target);

    // The answers given since the index last changed. A frame asks the same question many
    // times over while nothing moves (a block tests the floor under it in several of its
    // steps, a pad what stands on it); such a question is answered again from here. Every
    // move, removal or new room starts a new epoch, in which no earlier answer counts.
    enum class Ask : std::uint8_t { Place, Point, Line };
    struct Question {
        Ask ask = Ask::Place;
        bool exact = false;
        int target = 0;
        int skip = 0;  // the id left out, or 0
        // The coordinates by their bits: 0 and -0 are two questions.
        std::uint64_t a = 0, b = 0, c = 0, d = 0;
        bool operator==(const Question&) const = default;
    };
    struct Answer {
        std::uint64_t epoch = 0;  // 0: never given
        Question question;
        int result = noone;
    };
    static Question question(Ask ask, bool exact, int target, const CInstance* skip, double a,
                             double b, double c, double d);
    // The place of a question in the table: by where it asks (the first corner or point),
    // what for and what kind of question; the rest is compared.
    Answer& answerFor(const Question& q) {
        std::uint64_t h = q.a ^ std::rotl(q.b, 32);
        h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(q.target)) << 16) ^
             static_cast<std::uint32_t>(q.skip) ^ (static_cast<std::uint64_t>(q.ask) << 62);
        h *= 0x9E3779B97F4A7C15ULL;
        return answers_[h >> (64 - kAnswerBits)];
    }
    // The question's answer from the memo, or work it out with `find` and keep it.
    template <typename Find>
    int remembered(const Question& q, Find&& find);

    const ObjectTable& objects_;
    const std::vector<SpriteInfo>& sprites_;
    const InstanceStore& store_;
    std::vector<std::uint8_t> wallsFor_;  // per object: whether a query for it wants walls
    // Per object: the objects whose instances answer a query for it, when there are few.
    static constexpr std::size_t kFewColliders = 8;
    std::vector<std::vector<int>> fewColliders_;
    struct Known {
        std::uint64_t epoch = 0;  // when it was found; 0: never
        bool none = false;
    };
    std::vector<Known> known_;  // per object: whether no instance answers for it
    SpatialIndex index_;
    std::vector<CInstance*> moved_;  // to refile in the index before the next query
    std::vector<SpatialIndex::Id> found_;
    static inline std::uint64_t lastEpoch_ = 0;  // the last epoch begun in the process
    std::uint64_t epoch_ = ++lastEpoch_;
    static constexpr int kAnswerBits = 9;
    std::array<Answer, std::size_t{1} << kAnswerBits> answers_{};
};

}  // namespace runner
