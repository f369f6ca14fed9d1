/*
 * Runs a loaded game: the constructor checks the game data, throwing std::runtime_error at the
 * first bad reference, and makes the new runtime the one current() returns to the game's code.
 * start runs the global scripts and enters the first room; each frame then records previous
 * positions, advances animations, runs the Step and Draw passes, removes destroyed instances and
 * carries out a restart, end or room change. Events pass through runEvent, which filters them by
 * state, then runHandler, which records the kind and defining object in running_ so eventInherited
 * can reach the parent's handler.
 */
#include "runner/runtime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runner/fatal.h"

namespace runner {

namespace {

Runtime* g_current = nullptr;

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Sets a variable for a scope and puts the old value back however the scope ends.
template <typename T>
class Restore {
  public:
    // The old value is saved before the new one is stored; the destructor puts it back even when
    // the scope is left by an exception.
    Restore(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
    ~Restore() { slot_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

  private:
    T& slot_;
    T saved_;
};

void require(bool ok, const std::string& message) {
    if (!ok) throw std::runtime_error(message);
}

ObjectTable checkedObjects(const GameDef& def) {
    ObjectTable objects;
    // An empty message from build means the table is complete.
    const std::string error = objects.build(def.objects, def.wallObject);
    require(error.empty(), error);
    return objects;
}

}  // namespace

Runtime::Runtime(GameDef def)
    : def_(std::move(def)),
      objects_(checkedObjects(def_)),
      store_(objects_, def_.slotNames, &collisions_),
      collisions_(objects_, def_.sprites, store_) {
    for (const SpriteInfo& s : def_.sprites)
        spriteAnimations_.push_back({double(s.frames), s.speed});
    for (int k = 0; k < kEventKindCount; ++k) eventNames_[at(k)] = eventName(EventKind(k));
    const auto codeCount = static_cast<int>(def_.code.size());
    // kNoCode counts as valid: it means no code is bound.
    auto validCode = [&](int code) { return code == kNoCode || (code >= 0 && code < codeCount); };
    for (const ObjectDef& o : def_.objects) {
        for (int code : o.events) {
            require(validCode(code),
                    "object " + o.name + " names unknown code " + std::to_string(code));
            require(code == kNoCode || def_.code[at(code)].event,
                    "object " + o.name + " binds code " + std::to_string(code) +
                        ", which is not an event");
        }
    }
    for (const RoomDef& r : def_.rooms) {
        // Rooms marked as not existing are skipped here, and the room order may not name them.
        if (!r.exists) continue;
        require(validCode(r.creationCode), "room " + r.name + " names unknown creation code");
        for (const PlacedInstance& p : r.instances) {
            require(objects_.valid(p.object),
                    "room " + r.name + " places unknown object " + std::to_string(p.object));
            require(validCode(p.creationCode),
                    "room " + r.name + " names an unknown instance creation code");
            // -1, meaning the first instance layer, passes this check.
            require(p.layer < static_cast<int>(r.layers.size()),
                    "room " + r.name + " places an instance on an unknown layer");
        }
    }
    for (int code : def_.globalScripts) {
        require(code >= 0 && code < codeCount, "unknown global script " + std::to_string(code));
    }
    for (int room : def_.roomOrder) {
        require(
            room >= 0 && room < static_cast<int>(def_.rooms.size()) && def_.rooms[at(room)].exists,
            "the room order names unknown room " + std::to_string(room));
    }
    // start enters roomOrder.front(), which needs at least one room.
    require(!def_.roomOrder.empty(), "the game has no rooms");
    // The runtime constructed last becomes current.
    g_current = this;
}

Runtime::~Runtime() {
    // Leaves the pointer alone when a later runtime has replaced this one.
    if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::current() {
    if (!g_current) fatal("the game's code ran with no game loaded");
    return *g_current;
}

bool Runtime::hasCurrent() {
    return g_current != nullptr;
}

const SpriteInfo* Runtime::sprite(int index) const {
    if (index < 0 || index >= static_cast<int>(def_.sprites.size())) return nullptr;
    return &def_.sprites[at(index)];
}

int Runtime::slotOf(std::string_view name) const {
    for (std::size_t i = 0; i < def_.slotNames.size(); ++i) {
        if (def_.slotNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& Runtime::slotName(int slot) const {
    // A reference to this static stays valid for out-of-range slots.
    static const std::string unknown = "<unknown>";
    if (slot < 0 || slot >= static_cast<int>(def_.slotNames.size())) return unknown;
    return def_.slotNames[at(slot)];
}

// ---------------------------------------------------------------- start, frame, end

void Runtime::start() {
    g_current = this;
    // Reseeding at every start makes each run repeat the same draws.
    gameRandom().setSeed(0);
    for (int code : def_.globalScripts) {
        // Global scripts run in the listed order with the global instance as both self and other,
        // before any room is entered.
        runCode(code, &global(), &global(), "global script", "");
    }
    if (enterRoom(def_.roomOrder.front(), true)) changeRoom();
}

void Runtime::frame() {
    // Once the game has ended a frame does nothing, not even the hooks or the frame count.
    if (rooms_.ended) return;
    if (frameStart_) frameStart_();
    input_.beginFrame();
    // Positions are copied before any Step runs, so xprevious and yprevious hold where each live
    // instance stood when the frame began.
    forEachLive([](CInstance& inst) {
        inst.xprevious = inst.x;
        inst.yprevious = inst.y;
    });
    advanceAnimation();
    stepPass();
    removeDestroyed();
    // A restart asked for during the Step pass skips this frame's Draw pass and any room change.
    if (rooms_.restartRequested) {
        restart();
    } else {
        scrollLayers();
        drawPass();
        removeDestroyed();
        if (rooms_.endRequested) {
            rooms_.ended = true;
        } else if (rooms_.pending >= 0) {
            changeRoom();
        }
    }
    if (frameEnd_) frameEnd_();
    ++frameCount_;
}

void Runtime::advanceAnimation() {
    // While a room change is pending no animation advances; the Step and Draw passes skip
    // likewise.
    if (rooms_.pending >= 0) return;
    beginPass();
    const auto& instances = store_.all();
    // Indexes with the size read each time, as handlers may add instances; those whose bornInPass_
    // equals this pass are skipped.
    for (std::size_t i = 0; i < instances.size(); ++i) {
        CInstance* inst = instances[i].get();
        if (inst->destroyed_ || inst->bornInPass_ == pass_) continue;
        const int index = static_cast<int>(inst->sprite_index);
        if (index < 0 || index >= static_cast<int>(spriteAnimations_.size())) continue;
        const SpriteAnimation& spr = spriteAnimations_[at(index)];
        const double frames = spr.frames;
        if (frames <= 0) continue;
        inst->image_index += inst->image_speed * spr.speed;
        // Wraps into 0 to frames and reports the end in either direction: with 4 frames, 4.5
        // becomes 0.5 and -0.5 becomes 3.5.
        if (inst->image_index >= frames || inst->image_index < 0) {
            inst->image_index -= std::floor(inst->image_index / frames) * frames;
            runEvent(inst, EventKind::AnimationEnd, inst);
        }
    }
    endPass();
}

void Runtime::stepPass() {
    if (rooms_.pending >= 0) return;
    beginPass();
    const auto& byObject = store_.byObject();
    for (std::size_t o = 0; o < byObject.size(); ++o) {
        int definer = kNoObject;
        // Resolved once per object, since every instance in that object's list shares the handler.
        const int code = objects_.resolve(static_cast<int>(o), EventKind::Step, definer);
        if (code == kNoCode) continue;
        const auto& list = byObject[o];
        for (std::size_t i = 0; i < list.size(); ++i) {
            CInstance* inst = list[i];
            if (inst->destroyed_ || inst->bornInPass_ == pass_) continue;
            // What runEvent would test holds here: a live instance of an object, no change of
            // room asked for, and the object's Step handler found above.
            runHandler(inst, EventKind::Step, inst, code, definer);
            // The pass stops at the first handler that asks for a room change; the remaining
            // instances do not step.
            if (rooms_.pending >= 0) {
                endPass();
                return;
            }
        }
    }
    endPass();
}

void Runtime::drawPass() {
    if (rooms_.pending >= 0) return;
    beginPass();
    // Instances and the pictures of layers, back to front: largest depth first. Among equal
    // depths layers go first, in layer order, then instances in creation order.
    // An idle sink draws nothing: only the Draw events are left to run.
    DrawSink* const sink = draw_ && !draw_->idle() ? draw_ : nullptr;
    std::vector<DrawItem>& items = drawItems_;
    items.clear();
    for (const auto& p : store_.all()) {
        if (p->destroyed_ || !p->visible) continue;
        int definer = kNoObject;
        // Without a sink an instance with no Draw handler would do nothing, so it is left out.
        if (!sink && objects_.resolve(p->object_index, EventKind::Draw, definer) == kNoCode) {
            continue;
        }
        // order is the instance id, while layers use -1, which is what puts layers before
        // instances at an equal depth.
        items.push_back({p->depth(), p->id, p.get(), -1});
    }
    if (sink) {
        for (const Layer& l : layers_.all()) {
            if (l.visible && l.hasPicture()) items.push_back({l.depth, -1, nullptr, l.id});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    if (draw_) draw_->beginFrame();
    for (const DrawItem& item : items) {
        if (item.layer >= 0) {
            const Layer* l = layers_.find(item.layer);
            // sink is non-null here, since layer items are only added when there is a sink.
            if (l && l->visible) sink->drawLayer(*l);
            continue;
        }
        CInstance* inst = item.inst;
        // Checked again because an earlier Draw handler may have destroyed or hidden this
        // instance.
        if (inst->destroyed_ || !inst->visible) continue;
        int definer = kNoObject;
        if (const int code = objects_.resolve(inst->object_index, EventKind::Draw, definer);
            code != kNoCode) {
            // A live instance and no change of room asked for: as runEvent would find it.
            runHandler(inst, EventKind::Draw, inst, code, definer);
        } else if (sink) {
            sink->drawInstance(*inst);
        }
        // Drawing stops at a room change request, leaving the later items undrawn.
        if (rooms_.pending >= 0) break;
    }
    // beginFrame and endFrame still bracket the pass when the sink is idle.
    if (draw_) draw_->endFrame();
    endPass();
}

// ---------------------------------------------------------------- instances

CInstance* Runtime::createInstance(double x, double y, int object, double depth, int layerId) {
    if (!objects_.valid(object)) {
        fatal("cannot create an instance of object " + numberText(object) + ": no such object");
    }
    CInstance* inst = newInstance(x, y, object);
    inst->depth_ = depth;
    joinLayer(inst, layerId);
    // PreCreate runs before Create, and both pass through runEvent's filters.
    runEvent(inst, EventKind::PreCreate, inst);
    runEvent(inst, EventKind::Create, inst);
    return inst;
}

void Runtime::destroyInstance(CInstance* inst) {
    // Returns early when markDestroyed reports false; otherwise the instance leaves collision
    // queries before its Destroy and CleanUp events run, which runEvent lets through for destroyed
    // instances.
    if (!store_.markDestroyed(inst)) return;
    collisions_.forget(*inst);
    runEvent(inst, EventKind::Destroy, inst);
    runEvent(inst, EventKind::CleanUp, inst);
}

void Runtime::removeDestroyed() {
    // Does nothing while pass_ is nonzero or no instance is marked destroyed.
    if (pass_ != 0 || !store_.anyDestroyed()) return;
    collisions_.dropDestroyed();
    store_.removeDestroyed([&](const CInstance& inst) { collisions_.forget(inst); });
    pruneLayerElements();
}

CInstance* Runtime::resolve(int target, CInstance* self, CInstance* other) const {
    return store_.resolve(target, self, other);
}

CInstance* Runtime::nth(int object, int n) const {
    if (n < 0) return nullptr;
    // With a one-member family the object's own list gives the answer without building the target
    // list.
    if (objects_.valid(object) && objects_.family(object).size() == 1) {
        // One object, no children: its own list is in creation order.
        for (CInstance* inst : store_.byObject()[at(object)]) {
            if (!inst->destroyed_ && n-- == 0) return inst;
        }
        return nullptr;
    }
    const std::vector<CInstance*> list = targets(object, nullptr, nullptr);
    return n < static_cast<int>(list.size()) ? list[at(n)] : nullptr;
}

const RValue& Runtime::readVar(int target, int slot, CInstance* self, CInstance* other) const {
    static const RValue zero = 0.0;
    const CInstance* inst = resolve(target, self, other);
    // Unresolved targets read as 0 through a static, so the returned reference stays valid.
    return inst ? inst->get(slot) : zero;
}

void Runtime::writeVar(int target, int slot, const RValue& value, CInstance* self,
                       CInstance* other) {
    for (CInstance* inst : targets(target, self, other)) inst->var(slot) = value;
}

// ---------------------------------------------------------------- events

void Runtime::runCode(int code, CInstance* self, CInstance* other, std::string_view what,
                      std::string_view object) {
    EventScope scope(what, object);
    const CodeEntry& entry = def_.code[at(code)];
    // An entry with an event function is called as one; otherwise a script gets no arguments and
    // its result is dropped.
    if (entry.event) {
        entry.event(self, other);
    } else if (entry.script) {
        RValue result;
        entry.script(self, other, result, 0, nullptr);
    }
}

void Runtime::runEvent(CInstance* inst, EventKind kind, CInstance* other) {
    if (!inst || inst->object_index == kNoObject) return;
    if (inst->destroyed_ && kind != EventKind::Destroy && kind != EventKind::CleanUp) return;
    // With a room change pending, CleanUp always runs; other kinds run only on persistent
    // instances and never for Step or Draw, so a persistent instance's Create runs and a plain
    // one's does not.
    if (rooms_.pending >= 0 && kind != EventKind::CleanUp &&
        (!inst->persistent || !runsWhileLeavingRoom(kind))) {
        return;
    }
    int definer = kNoObject;
    const int code = objects_.resolve(inst->object_index, kind, definer);
    if (code == kNoCode) return;
    runHandler(inst, kind, other, code, definer);
}

void Runtime::runHandler(CInstance* inst, EventKind kind, CInstance* other, int code, int definer) {
    // running_ holds this kind and definer while the handler runs and is restored afterwards, so
    // nested events leave it as it was.
    Restore<RunningCode> running(running_, RunningCode{kind, definer});
    runCode(code, inst, other, eventNames_[at(static_cast<int>(kind))],
            objects_.get(inst->object_index).name);
}

void Runtime::eventInherited(CInstance* self, CInstance* other) {
    if (running_.definer == kNoObject || !self) return;
    // Starts from the definer's parent, not the instance's object, so each call climbs one level:
    // with C child of B child of A and handlers on C and A, C's handler reaches A's, and A's
    // reaches nothing.
    const int parent = objects_.get(running_.definer).parent;
    if (parent == kNoObject) return;
    int definer = kNoObject;
    const int code = objects_.resolve(parent, running_.kind, definer);
    if (code == kNoCode) return;
    Restore<RunningCode> running(running_, RunningCode{running_.kind, definer});
    // An instance with no object gets an empty object name here.
    const std::string_view object = self->object_index == kNoObject
                                        ? std::string_view()
                                        : std::string_view(objects_.get(self->object_index).name);
    runCode(code, self, other, eventNames_[at(static_cast<int>(running_.kind))], object);
}

RValue Runtime::callScript(int code, CInstance* self, CInstance* other, std::vector<RValue> args) {
    if (code < 0 || code >= static_cast<int>(def_.code.size()) || !def_.code[at(code)].script) {
        fatal("code " + std::to_string(code) + " is not a script");
    }
    std::vector<RValue*> pointers;
    pointers.reserve(args.size());
    // The pointers point into args, which lives until the call returns.
    for (RValue& a : args) pointers.push_back(&a);
    // The script is handed result to fill; the reference it returns is copied out.
    RValue result = 0.0;
    return def_.code[at(code)].script(self, other, result, static_cast<int>(args.size()),
                                      pointers.data());
}

}  // namespace runner
