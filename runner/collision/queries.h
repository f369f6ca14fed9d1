// The collision queries of the running game over its instances: the spatial index of their
// boxes, refiled lazily before the next query from the moves the instances report.
#pragma once

#include <array>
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
        ++epoch_;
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
    // The instance's collision box at (x, y), or nothing when it has no sprite or mask.
    std::optional<Box> boxOf(const CInstance& inst, double x, double y) const;

  private:
    // Refiles what moved since the last query.
    void sync() {
        if (!moved_.empty()) refile();
    }
    void refile();
    // Whether instances of the wall object can answer a query for the target.
    bool wantsWalls(int target, bool exact) const;
    // Whether the instance of an id the index found answers a query for the target, `skip`
    // aside.
    bool accepts(SpatialIndex::Id id, bool inWallPlace, int target, bool exact,
                 const CInstance* skip) const;
    int firstMatch(int target, bool exact, const CInstance* skip) const;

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
    Answer& answerFor(const Question& q);
    // The question's answer from the memo, or work it out with `find` and keep it.
    template <typename Find>
    int remembered(const Question& q, Find&& find);

    const ObjectTable& objects_;
    const std::vector<SpriteInfo>& sprites_;
    const InstanceStore& store_;
    std::vector<std::uint8_t> wallsFor_;  // per object: whether a query for it wants walls
    SpatialIndex index_;
    std::vector<CInstance*> moved_;  // to refile in the index before the next query
    std::vector<SpatialIndex::Id> found_;
    std::uint64_t epoch_ = 1;
    static constexpr int kAnswerBits = 9;
    std::array<Answer, std::size_t{1} << kAnswerBits> answers_{};
};

}  // namespace runner
