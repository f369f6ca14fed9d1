// The runtime: objects, rooms and instances, event dispatch and the frame loop. Its pieces
// live apart: the instances (instance_store.h), the collision queries (collision/queries.h),
// the rooms (runtime_rooms.cpp) and the layers (layers.h, runtime_layers.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/collision/geometry.h"
#include "runner/collision/queries.h"
#include "runner/input.h"
#include "runner/instance.h"
#include "runner/instance_store.h"
#include "runner/layers.h"
#include "runner/object.h"
#include "runner/random.h"
#include "runner/room.h"

namespace runner {

// Everything the game is made of, as the data file and the game's code tables give it.
struct GameDef {
    std::vector<ObjectDef> objects;  // in object-index order
    int wallObject = kNoObject;      // the object that flagged objects stand in for
    std::vector<CodeEntry> code;     // by code index
    std::vector<RoomDef> rooms;      // by room index
    std::vector<int> roomOrder;      // the first is the room the game starts in
    std::vector<SpriteInfo> sprites;
    std::vector<std::string> slotNames;  // the game's own variables, by slot
    std::vector<int> globalScripts;      // code indices run once before the first room
};

// Drawing, as the frame loop needs it. The graphics backend implements it; tests record.
class DrawSink {
  public:
    virtual ~DrawSink() = default;
    virtual void beginFrame() {}
    // The default drawing of an instance whose object chain has no Draw event.
    virtual void drawInstance(const CInstance& inst) = 0;
    // A layer's backgrounds and tile maps, in its place among the instances.
    virtual void drawLayer(const Layer& layer) = 0;
    virtual void endFrame() {}
    // True while drawing changes nothing (a headless frame that neither draws pixels nor
    // records its calls): the frame skips the default drawing and the layers' pictures then.
    // Draw events still run, for what they do besides drawing.
    virtual bool idle() const { return false; }
};

// Where the game is: the room, a change of room asked for, and whether the run ends.
struct RoomState {
    int room = -1;
    int pending = -1;  // the room to change to at the end of the frame, or -1
    bool restartRequested = false;
    bool endRequested = false;
    bool ended = false;
    int exitCode = 0;
    std::array<ViewDef, kViewCount> views{};
};

// What a run is between two frames, all that decides the frames to come: the instances with
// their variables, the globals, the room and its views, the layers, the input state, the random
// generator and the counters. Not in it: what is drawn, the sounds playing, and the files.
struct RuntimeSnapshot {
    SavedInstances instances;
    RoomState rooms;
    // Shared by the snapshots of a run while the layers stand unchanged.
    std::shared_ptr<const std::vector<Layer>> layers;
    int layerNextId = 1;
    InputState input;
    Random random;
    std::uint64_t frameCount = 0;
    std::uint64_t passCounter = 0;
};

class Runtime {
  public:
    // Checks the definition; a broken one (bad parents, a room naming an unknown object or
    // code) throws std::runtime_error with a clear message.
    explicit Runtime(GameDef def);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime the game's code runs against (the last one started).
    static Runtime& current();
    static bool hasCurrent();

    // Runs the global scripts and enters the first room.
    void start();
    // Runs one frame: input edges, animation, Step, removal, Draw, then any room change,
    // restart or end that was asked for.
    void frame();
    // Between two frames only: the run as it stands, saved, and put back. The frames after a
    // restore run exactly as they ran after the snapshot was taken. Against a base (an earlier
    // snapshot of this run, itself taken without one, kept alive while this one is used), what
    // stands unchanged is shared with it.
    void snapshot(RuntimeSnapshot& out, const RuntimeSnapshot* base = nullptr) const;
    void restore(const RuntimeSnapshot& saved);
    bool ended() const { return rooms_.ended; }
    int exitCode() const { return rooms_.exitCode; }
    std::uint64_t frameCount() const { return frameCount_; }

    // ---- definitions ----
    const ObjectTable& objects() const { return objects_; }
    const GameDef& def() const { return def_; }
    const SpriteInfo* sprite(int index) const;
    int slotOf(std::string_view name) const;  // -1 when the game has no such variable
    const std::string& slotName(int slot) const;

    // ---- instances ----
    // Creates an instance and runs its PreCreate and Create events inside the call.
    CInstance* createInstance(double x, double y, int object, double depth, int layerId = -1);
    // Destroy and CleanUp run at once; the instance is gone for the game from here on and is
    // removed at the end of the current pass.
    void destroyInstance(CInstance* inst);
    // An instance by id, or the first live instance of an object (children included);
    // also self_/other_ relative to the given pair. Null when there is none.
    CInstance* resolve(int target, CInstance* self = nullptr, CInstance* other = nullptr) const;
    bool exists(int target) const { return resolve(target) != nullptr; }
    int count(int object) const { return store_.count(object); }
    CInstance* nth(int object, int n) const;
    // The live instances a `with` over the target visits, in creation order.
    std::vector<CInstance*> targets(int target, CInstance* self, CInstance* other) const {
        return store_.targets(target, self, other);
    }
    // Every live instance, in creation order.
    template <typename F>
    void forEachLive(F&& fn) const {
        store_.forEachLive(std::forward<F>(fn));
    }
    CInstance& global() { return store_.global(); }
    const CInstance& global() const { return store_.global(); }

    // `obj.var` read: the variable of the first live instance of the target (an object,
    // children included, an instance id, self_ or other_), or real 0 when there is none.
    // Reading a variable that instance never set is fatal.
    const RValue& readVar(int target, int slot, CInstance* self, CInstance* other) const;
    // `obj.var = v`: writes every live instance of the target; nothing when there is none.
    void writeVar(int target, int slot, const RValue& value, CInstance* self, CInstance* other);
    // `with (target)`: runs the body once per live instance of the target, as self, with the
    // caller as other. Instances created or destroyed inside are not visited.
    template <typename F>
    void with(int target, CInstance* self, CInstance* other, F&& body) {
        if (!store_.namesGroup(target)) {
            // An id, self or other: one live instance at most, so there is no list to take.
            CInstance* one = store_.resolve(target, self, other);
            if (one && !one->destroyed()) body(one, self);
            return;
        }
        if (target != ::all && objects_.family(target).size() == 1) {
            // One object without children: its own list is in creation order, and while the
            // body runs it only grows (instances made go on its end; destroyed ones stay on it,
            // marked, until the pass is over). Its first places, as many as it holds now, are
            // the list a snapshot would take, so it is walked in place.
            const std::vector<CInstance*>& own =
                store_.byObject()[static_cast<std::size_t>(target)];
            const std::size_t count = own.size();
            for (std::size_t i = 0; i < count; ++i) {
                CInstance* inst = own[i];
                if (!inst->destroyed()) body(inst, self);
            }
            return;
        }
        // The list is taken before the body runs, into a buffer kept for this depth of
        // nesting: a `with` inside the body takes the next one, so this list stays as it was
        // whatever the body creates, destroys or visits.
        WithList list(*this);
        store_.targetsInto(target, self, other, list.items());
        for (CInstance* inst : list.items()) {
            if (!inst->destroyed()) body(inst, self);
        }
    }

    // ---- collisions (see CollisionQueries) ----
    bool placeMeeting(CInstance* self, double x, double y, int target) {
        return collisions_.placeMeeting(self, x, y, target);
    }
    int collisionPoint(double x, double y, int target, bool notMe, CInstance* self,
                       bool exact = false) {
        return collisions_.collisionPoint(x, y, target, notMe, self, exact);
    }
    int collisionLine(double x1, double y1, double x2, double y2, int target, bool notMe,
                      CInstance* self, bool exact = false) {
        return collisions_.collisionLine(x1, y1, x2, y2, target, notMe, self, exact);
    }
    std::optional<Box> boxOf(const CInstance& inst, double x, double y) const {
        return collisions_.boxOf(inst, x, y);
    }
    // The collision index's epoch (see CollisionQueries::epoch).
    std::uint64_t collisionEpoch() const { return collisions_.epoch(); }

    // ---- events ----
    void runEvent(CInstance* inst, EventKind kind, CInstance* other);
    // Runs the parent's handler of the event that is running now.
    void eventInherited(CInstance* self, CInstance* other);
    RValue callScript(int code, CInstance* self, CInstance* other, std::vector<RValue> args);

    // ---- rooms ----
    int room() const { return rooms_.room; }
    bool roomExists(double room) const;
    // Records a change of room, made at the end of the frame (or at once after a room's
    // creation code). The rest of the frame's Step and Draw is skipped.
    void gotoRoom(double room);
    bool roomChangePending() const { return rooms_.pending >= 0; }
    // Makes a pending change now, between frames (the harness's --room).
    void settleRoomChange() {
        if (rooms_.pending >= 0) changeRoom();
    }
    int roomByName(std::string_view name) const;  // -1 when there is none
    void endGame() { rooms_.endRequested = true; }
    void restartGame() { rooms_.restartRequested = true; }
    const RoomDef& roomDef() const { return def_.rooms[static_cast<std::size_t>(rooms_.room)]; }
    ViewDef& view(int index) { return rooms_.views[static_cast<std::size_t>(index)]; }
    int roomWidth() const { return roomDef().width; }
    int roomHeight() const { return roomDef().height; }

    // ---- layers ----
    Layer* layer(int id) { return layers_.find(id); }
    Layer* layerByName(std::string_view name) { return layers_.findByName(name); }
    LayerSet& layers() { return layers_; }
    const LayerSet& layers() const { return layers_; }
    int createLayer(double depth, std::string name) { return layers_.add(depth, std::move(name)); }
    // Moves the layer and the instances on it.
    void setLayerDepth(int id, double depth);
    // Removes the layer with its elements and destroys the instances on it.
    void destroyLayer(int id);
    // Whether an element still stands on its layer (an instance's may have left it).
    bool elementLive(const Layer& layer, const LayerElement& element) const;

    // ---- services ----
    InputState& input() { return input_; }
    Random& random() { return gameRandom(); }
    void setDrawSink(DrawSink* sink) { draw_ = sink; }
    // Called at the start of every frame, before the input edges (services with clocks).
    void setFrameStartHook(std::function<void()> hook) { frameStart_ = std::move(hook); }
    // Called at the end of every frame (the audio clock moves on).
    void setFrameEndHook(std::function<void()> hook) { frameEnd_ = std::move(hook); }
    // Headless runs draw nothing unless asked; the Draw events still run.
    DrawSink* drawSink() const { return draw_; }

  private:
    // The buffer of the `with` running at the current depth, handed back when it ends (also
    // when its body throws).
    class WithList {
      public:
        explicit WithList(Runtime& rt) : rt_(rt) {
            if (rt.withDepth_ == rt.withLists_.size())
                rt.withLists_.push_back(std::make_unique<std::vector<CInstance*>>());
            items_ = rt.withLists_[rt.withDepth_++].get();
        }
        ~WithList() { --rt_.withDepth_; }
        WithList(const WithList&) = delete;
        WithList& operator=(const WithList&) = delete;
        std::vector<CInstance*>& items() { return *items_; }

      private:
        Runtime& rt_;
        std::vector<CInstance*>* items_;
    };

    // One thing to draw, back to front. Among equal depths layers (order -1) go first.
    struct DrawItem {
        double depth;
        int order;  // layers: -1; instances: their id
        CInstance* inst;
        int layer;  // by id: a Draw event may make or destroy layers
    };

    struct RunningCode {
        EventKind kind = EventKind::Create;
        int definer = kNoObject;
    };

    // ---- rooms (runtime_rooms.cpp) ----
    // True when the room was left at once (its creation code asked for another room).
    bool enterRoom(int room, bool firstRoom);
    void createPlaced(const RoomDef& room, const std::vector<int>& layerIds);
    void changeRoom();
    void restart();
    // Every live instance (persistent ones too, unless `keepPersistent`) goes, with CleanUp.
    void clearInstances(bool keepPersistent);

    // ---- layers (runtime_layers.cpp) ----
    void joinLayer(CInstance* inst, int layerId);
    void pruneLayerElements();
    void scrollLayers();

    // ---- the frame (runtime.cpp) ----
    void advanceAnimation();
    void stepPass();
    void drawPass();
    void removeDestroyed();
    void beginPass() { pass_ = ++passCounter_; }
    void endPass() { pass_ = 0; }
    CInstance* newInstance(double x, double y, int object) {
        return store_.add(x, y, object, pass_);
    }
    void runCode(int code, CInstance* self, CInstance* other, std::string_view what,
                 std::string_view object);
    // Runs the handler `code` (found for the instance's object, defined by `definer`) of the
    // event, for an instance that may run it now: runEvent's own tests passed.
    void runHandler(CInstance* inst, EventKind kind, CInstance* other, int code, int definer);

    GameDef def_;
    ObjectTable objects_;
    InstanceStore store_;
    CollisionQueries collisions_;
    RoomState rooms_;
    LayerSet layers_;
    // The layers as last saved or restored, for the next snapshot to share while they stand.
    mutable std::shared_ptr<const std::vector<Layer>> savedLayers_;

    std::uint64_t frameCount_ = 0;
    std::uint64_t passCounter_ = 0;
    std::uint64_t pass_ = 0;  // the pass running now, 0 between passes
    RunningCode running_;
    std::vector<DrawItem> drawItems_;  // kept between frames: no allocation per frame
    // One list per depth of nested `with`, kept between calls (each by pointer, so a deeper
    // `with` growing the set moves no list in use).
    std::vector<std::unique_ptr<std::vector<CInstance*>>> withLists_;
    std::size_t withDepth_ = 0;
    // Each sprite's frame count and speed side by side, for the animation pass that reads them
    // for every instance every frame.
    struct SpriteAnimation {
        double frames = 0;
        double speed = 0;
    };
    std::vector<SpriteAnimation> spriteAnimations_;
    // Each event's name, for the scope a handler runs in.
    std::array<std::string_view, kEventKindCount> eventNames_{};

    InputState input_;
    DrawSink* draw_ = nullptr;
    std::function<void()> frameStart_;
    std::function<void()> frameEnd_;
};

}  // namespace runner
