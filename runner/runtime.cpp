#include "runner/runtime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runner/fatal.h"

namespace runner {

namespace {

Runtime* g_current = nullptr;

constexpr int kGlobalId = -5;
constexpr int kTemporaryId = -7;
// Rooms whose creation code leaves them at once may chain; a chain this long is a loop.
constexpr int kMaxRoomChain = 64;

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Sets a variable for a scope and puts the old value back however the scope ends.
template <typename T>
class Restore {
  public:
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

void byCreation(std::vector<CInstance*>& list) {
    std::sort(list.begin(), list.end(),
              [](const CInstance* a, const CInstance* b) { return a->id < b->id; });
}

}  // namespace

Runtime::Runtime(GameDef def) : def_(std::move(def)) {
    const std::string error = objects_.build(def_.objects, def_.wallObject);
    require(error.empty(), error);
    const auto codeCount = static_cast<int>(def_.code.size());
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
        if (!r.exists) continue;
        require(validCode(r.creationCode), "room " + r.name + " names unknown creation code");
        for (const PlacedInstance& p : r.instances) {
            require(objects_.valid(p.object),
                    "room " + r.name + " places unknown object " + std::to_string(p.object));
            require(validCode(p.creationCode),
                    "room " + r.name + " names an unknown instance creation code");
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
    require(!def_.roomOrder.empty(), "the game has no rooms");
    byObject_.resize(at(objects_.count()));
    global_ = std::make_unique<CInstance>(kGlobalId, kNoObject, def_.slotNames.size());
    g_current = this;
}

Runtime::~Runtime() {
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
    static const std::string unknown = "<unknown>";
    if (slot < 0 || slot >= static_cast<int>(def_.slotNames.size())) return unknown;
    return def_.slotNames[at(slot)];
}

// ---------------------------------------------------------------- start, frame, end

void Runtime::start() {
    g_current = this;
    gameRandom().setSeed(0);
    for (int code : def_.globalScripts) {
        runCode(code, global_.get(), global_.get(), "global script", "");
    }
    if (enterRoom(def_.roomOrder.front(), true)) changeRoom();
}

void Runtime::frame() {
    if (ended_) return;
    if (frameStart_) frameStart_();
    input_.beginFrame();
    forEachLive([](CInstance& inst) {
        inst.xprevious = inst.x;
        inst.yprevious = inst.y;
    });
    advanceAnimation();
    stepPass();
    removeDestroyed();
    if (restartRequested_) {
        restart();
    } else {
        scrollLayers();
        drawPass();
        removeDestroyed();
        if (endRequested_) {
            ended_ = true;
        } else if (pendingRoom_ >= 0) {
            changeRoom();
        }
    }
    if (frameEnd_) frameEnd_();
    ++frameCount_;
}

void Runtime::advanceAnimation() {
    if (pendingRoom_ >= 0) return;
    beginPass();
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        CInstance* inst = instances_[i].get();
        if (gone(inst) || inst->bornInPass_ == pass_) continue;
        const SpriteInfo* spr = sprite(inst->sprite_index);
        if (!spr || spr->frames <= 0) continue;
        inst->image_index += inst->image_speed * spr->speed;
        const double frames = spr->frames;
        if (inst->image_index >= frames || inst->image_index < 0) {
            inst->image_index -= std::floor(inst->image_index / frames) * frames;
            runEvent(inst, EventKind::AnimationEnd, inst);
        }
    }
    endPass();
}

void Runtime::stepPass() {
    if (pendingRoom_ >= 0) return;
    beginPass();
    for (auto& list : byObject_) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            CInstance* inst = list[i];
            if (gone(inst) || inst->bornInPass_ == pass_) continue;
            runEvent(inst, EventKind::Step, inst);
            if (pendingRoom_ >= 0) {
                endPass();
                return;
            }
        }
    }
    endPass();
}

void Runtime::drawPass() {
    if (pendingRoom_ >= 0) return;
    beginPass();
    // Instances and the pictures of layers, back to front: largest depth first. Among equal
    // depths layers go first, in layer order, then instances in creation order.
    std::vector<DrawItem>& items = drawItems_;
    items.clear();
    for (const auto& p : instances_) {
        if (!gone(p.get()) && p->visible) items.push_back({p->depth(), p->id, p.get(), -1});
    }
    for (const Layer& l : layers_.all()) {
        if (l.visible && l.hasPicture()) items.push_back({l.depth, -1, nullptr, l.id});
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    if (draw_) draw_->beginFrame();
    for (const DrawItem& item : items) {
        if (item.layer >= 0) {
            const Layer* l = layers_.find(item.layer);
            if (draw_ && l && l->visible) draw_->drawLayer(*l);
            continue;
        }
        CInstance* inst = item.inst;
        if (gone(inst) || !inst->visible) continue;
        int definer = kNoObject;
        if (objects_.resolve(inst->object_index, EventKind::Draw, definer) != kNoCode) {
            runEvent(inst, EventKind::Draw, inst);
        } else if (draw_) {
            draw_->drawInstance(*inst);
        }
        if (pendingRoom_ >= 0) break;
    }
    if (draw_) draw_->endFrame();
    endPass();
}

// ---------------------------------------------------------------- instances

CInstance* Runtime::newInstance(double x, double y, int object) {
    const ObjectDef& o = objects_.get(object);
    auto owned = std::make_unique<CInstance>(nextId_++, object, def_.slotNames.size(), this);
    CInstance* inst = owned.get();
    inst->x = inst->xstart = inst->xprevious = x;
    inst->y = inst->ystart = inst->yprevious = y;
    inst->sprite_index = o.sprite;
    inst->mask_index = o.mask;
    inst->visible = o.visible;
    inst->persistent = o.persistent;
    inst->bornInPass_ = pass_;
    instances_.push_back(std::move(owned));
    byObject_[at(object)].push_back(inst);
    byId_.emplace(inst->id, inst);
    return inst;
}

CInstance* Runtime::createInstance(double x, double y, int object, double depth, int layerId) {
    if (!objects_.valid(object)) {
        fatal("cannot create an instance of object " + numberText(object) + ": no such object");
    }
    CInstance* inst = newInstance(x, y, object);
    inst->depth_ = depth;
    joinLayer(inst, layerId);
    runEvent(inst, EventKind::PreCreate, inst);
    runEvent(inst, EventKind::Create, inst);
    return inst;
}

void Runtime::destroyInstance(CInstance* inst) {
    if (!inst || inst->destroyed_ || inst->object_index == kNoObject) return;
    inst->destroyed_ = true;
    anyDestroyed_ = true;
    index_.remove(static_cast<SpatialIndex::Id>(inst->id));
    runEvent(inst, EventKind::Destroy, inst);
    runEvent(inst, EventKind::CleanUp, inst);
}

void Runtime::removeDestroyed() {
    if (!anyDestroyed_ || pass_ != 0) return;
    anyDestroyed_ = false;
    std::erase_if(moved_, [](const CInstance* i) { return i->destroyed_; });
    for (const auto& p : instances_) {
        if (p->destroyed_) index_.remove(static_cast<SpatialIndex::Id>(p->id));
    }
    for (auto& list : byObject_) {
        std::erase_if(list, [](const CInstance* i) { return i->destroyed_; });
    }
    for (const auto& p : instances_) {
        if (p->destroyed_) byId_.erase(p->id);
    }
    std::erase_if(instances_, [](const std::unique_ptr<CInstance>& p) { return p->destroyed_; });
    pruneLayerElements();
}

CInstance* Runtime::firstOf(int object) const {
    CInstance* best = nullptr;
    for (int o : objects_.family(object)) {
        for (CInstance* inst : byObject_[at(o)]) {
            if (gone(inst)) continue;
            if (!best || inst->id < best->id) best = inst;
            break;  // lists are in creation order: the first live one is the oldest
        }
    }
    return best;
}

CInstance* Runtime::resolve(int target, CInstance* self, CInstance* other) const {
    if (target == self_) return self;
    if (target == other_) return other;
    if (target >= kFirstInstanceId) {
        const auto it = byId_.find(target);
        return it == byId_.end() || gone(it->second) ? nullptr : it->second;
    }
    if (objects_.valid(target)) return firstOf(target);
    if (target == all) {
        for (const auto& p : instances_)
            if (!gone(p.get())) return p.get();
    }
    return nullptr;
}

int Runtime::count(int object) const {
    int n = 0;
    if (object == all) {
        forEachLive([&](CInstance&) { ++n; });
        return n;
    }
    if (!objects_.valid(object)) return 0;
    for (int o : objects_.family(object)) {
        for (const CInstance* inst : byObject_[at(o)]) n += gone(inst) ? 0 : 1;
    }
    return n;
}

CInstance* Runtime::nth(int object, int n) const {
    if (n < 0) return nullptr;
    const std::vector<CInstance*> list = targets(object, nullptr, nullptr);
    return n < static_cast<int>(list.size()) ? list[at(n)] : nullptr;
}

std::vector<CInstance*> Runtime::targets(int target, CInstance* self, CInstance* other) const {
    std::vector<CInstance*> list;
    if (target == all) {
        forEachLive([&](CInstance& inst) { list.push_back(&inst); });
    } else if (objects_.valid(target)) {
        for (int o : objects_.family(target)) {
            for (CInstance* inst : byObject_[at(o)])
                if (!gone(inst)) list.push_back(inst);
        }
        if (objects_.family(target).size() > 1) byCreation(list);
    } else if (CInstance* one = resolve(target, self, other); one && !gone(one)) {
        list.push_back(one);
    }
    return list;
}

const RValue& Runtime::readVar(int target, int slot, CInstance* self, CInstance* other) const {
    static const RValue zero = 0.0;
    const CInstance* inst = resolve(target, self, other);
    return inst ? inst->get(slot) : zero;
}

void Runtime::writeVar(int target, int slot, const RValue& value, CInstance* self,
                       CInstance* other) {
    for (CInstance* inst : targets(target, self, other)) inst->var(slot) = value;
}

// ---------------------------------------------------------------- collisions

std::optional<Box> Runtime::boxOf(const CInstance& inst, double x, double y) const {
    const SpriteInfo* spr = sprite(static_cast<int>(
        inst.mask_index.get() >= 0 ? inst.mask_index.get() : inst.sprite_index.get()));
    if (!spr) return std::nullopt;
    const Box mask{spr->maskLeft - spr->originX, spr->maskTop - spr->originY,
                   spr->maskRight - spr->originX, spr->maskBottom - spr->originY};
    return instanceBox(x, y, mask, inst.image_xscale, inst.image_yscale);
}

void Runtime::syncIndex() {
    for (CInstance* inst : moved_) {
        inst->moved_ = false;
        if (gone(inst)) continue;
        const auto id = static_cast<SpatialIndex::Id>(inst->id);
        if (const std::optional<Box> box = boxOf(*inst, inst->x, inst->y)) {
            if (!index_.update(id, *box)) index_.insert(id, *box);
        } else {
            index_.remove(id);
        }
    }
    moved_.clear();
}

int Runtime::firstMatch(const std::vector<SpatialIndex::Id>& ids, int target, bool exact,
                        const CInstance* skip) const {
    for (const SpatialIndex::Id id : ids) {
        const auto it = byId_.find(static_cast<int>(id));
        if (it == byId_.end() || gone(it->second) || it->second == skip) continue;
        const CInstance* inst = it->second;
        const bool match =
            target == all || (target >= kFirstInstanceId && inst->id == target) ||
            (exact ? inst->object_index == target : objects_.collides(inst->object_index, target));
        if (match) return inst->id;
    }
    return noone;
}

bool Runtime::placeMeeting(CInstance* self, double x, double y, int target) {
    if (!self) return false;
    const std::optional<Box> box = boxOf(*self, x, y);
    if (!box) return false;
    syncIndex();
    index_.queryBox(*box, found_);
    return firstMatch(found_, target, false, self) != noone;
}

int Runtime::collisionPoint(double x, double y, int target, bool notMe, CInstance* self,
                            bool exact) {
    syncIndex();
    index_.queryPoint(x, y, found_);
    return firstMatch(found_, target, exact, notMe ? self : nullptr);
}

int Runtime::collisionLine(double x1, double y1, double x2, double y2, int target, bool notMe,
                           CInstance* self, bool exact) {
    syncIndex();
    index_.querySegment(x1, y1, x2, y2, found_);
    return firstMatch(found_, target, exact, notMe ? self : nullptr);
}

// ---------------------------------------------------------------- events

void Runtime::runCode(int code, CInstance* self, CInstance* other, std::string_view what,
                      std::string_view object) {
    EventScope scope(what, object);
    const CodeEntry& entry = def_.code[at(code)];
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
    if (pendingRoom_ >= 0 && kind != EventKind::CleanUp &&
        (!inst->persistent || !runsWhileLeavingRoom(kind))) {
        return;
    }
    int definer = kNoObject;
    const int code = objects_.resolve(inst->object_index, kind, definer);
    if (code == kNoCode) return;
    Restore<RunningCode> running(running_, RunningCode{kind, definer});
    runCode(code, inst, other, eventName(kind), objects_.get(inst->object_index).name);
}

void Runtime::eventInherited(CInstance* self, CInstance* other) {
    if (running_.definer == kNoObject || !self) return;
    const int parent = objects_.get(running_.definer).parent;
    if (parent == kNoObject) return;
    int definer = kNoObject;
    const int code = objects_.resolve(parent, running_.kind, definer);
    if (code == kNoCode) return;
    Restore<RunningCode> running(running_, RunningCode{running_.kind, definer});
    const std::string_view object = self->object_index == kNoObject
                                        ? std::string_view()
                                        : std::string_view(objects_.get(self->object_index).name);
    runCode(code, self, other, eventName(running_.kind), object);
}

RValue Runtime::callScript(int code, CInstance* self, CInstance* other, std::vector<RValue> args) {
    if (code < 0 || code >= static_cast<int>(def_.code.size()) || !def_.code[at(code)].script) {
        fatal("code " + std::to_string(code) + " is not a script");
    }
    std::vector<RValue*> pointers;
    pointers.reserve(args.size());
    for (RValue& a : args) pointers.push_back(&a);
    RValue result = 0.0;
    return def_.code[at(code)].script(self, other, result, static_cast<int>(args.size()),
                                      pointers.data());
}

// ---------------------------------------------------------------- rooms

bool Runtime::roomExists(double room) const {
    if (!std::isfinite(room) || room < 0 || room >= static_cast<double>(def_.rooms.size())) {
        return false;
    }
    return def_.rooms[static_cast<std::size_t>(room)].exists;
}

int Runtime::roomByName(std::string_view name) const {
    for (const RoomDef& r : def_.rooms) {
        if (r.exists && r.name == name) return r.index;
    }
    return -1;
}

void Runtime::gotoRoom(double room) {
    if (!roomExists(room)) fatal("cannot go to room " + numberText(room) + ": no such room");
    pendingRoom_ = static_cast<int>(room);
}

bool Runtime::enterRoom(int index, bool firstRoom) {
    const RoomDef& rd = def_.rooms[at(index)];
    room_ = index;
    pendingRoom_ = -1;
    views_ = rd.views;
    // A fresh index for the new room; the instances that came along are filed again.
    index_.reset(rd.width, rd.height);
    moved_.clear();
    forEachLive([&](CInstance& inst) {
        inst.moved_ = true;
        moved_.push_back(&inst);
    });

    layers_.clear();
    std::vector<int> layerIds;
    for (const LayerDef& ld : rd.layers) layerIds.push_back(layers_.add(ld));
    int firstInstanceLayer = -1;
    for (std::size_t i = 0; i < rd.layers.size(); ++i) {
        if (rd.layers[i].kind == LayerKind::Instances) {
            firstInstanceLayer = static_cast<int>(i);
            break;
        }
    }

    // Placed instances: PreCreate, Create, then the instance's creation code, one by one.
    for (const PlacedInstance& p : rd.instances) {
        CInstance* inst = newInstance(p.x, p.y, p.object);
        const int layerIndex = p.layer >= 0 ? p.layer : firstInstanceLayer;
        if (layerIndex >= 0) {
            inst->depth_ = rd.layers[at(layerIndex)].depth;
            joinLayer(inst, layerIds[at(layerIndex)]);
        }
        inst->image_xscale = p.xscale;
        inst->image_yscale = p.yscale;
        inst->image_angle = p.angle;
        inst->image_index = p.imageIndex;
        inst->image_speed = p.imageSpeed;
        runEvent(inst, EventKind::PreCreate, inst);
        runEvent(inst, EventKind::Create, inst);
        if (p.creationCode != kNoCode && !gone(inst) && pendingRoom_ < 0) {
            runCode(p.creationCode, inst, inst, "creation code of an instance in room " + rd.name,
                    objects_.get(p.object).name);
        }
    }

    if (firstRoom) {
        for (CInstance* inst : targets(::all, nullptr, nullptr)) {
            runEvent(inst, EventKind::GameStart, inst);
        }
    }

    if (rd.creationCode != kNoCode && pendingRoom_ < 0) {
        CInstance temporary(kTemporaryId, kNoObject, def_.slotNames.size());
        runCode(rd.creationCode, &temporary, &temporary, "creation code of room " + rd.name, "");
    }
    removeDestroyed();
    if (pendingRoom_ >= 0) return true;  // left at once: no Room Start, no frame

    std::vector<CInstance*> order = targets(::all, nullptr, nullptr);
    std::stable_sort(order.begin(), order.end(), [](const CInstance* a, const CInstance* b) {
        return a->depth() < b->depth();
    });
    for (CInstance* inst : order) runEvent(inst, EventKind::RoomStart, inst);
    removeDestroyed();
    return false;
}

void Runtime::changeRoom() {
    for (int chain = 0; pendingRoom_ >= 0; ++chain) {
        if (chain >= kMaxRoomChain) fatal("the rooms keep sending the game on to another room");
        const int target = pendingRoom_;
        pendingRoom_ = -1;
        // The room's own instances go with it; persistent ones come along.
        for (std::size_t i = 0; i < instances_.size(); ++i) {
            CInstance* inst = instances_[i].get();
            if (gone(inst) || inst->persistent) continue;
            inst->destroyed_ = true;
            anyDestroyed_ = true;
            runEvent(inst, EventKind::CleanUp, inst);
        }
        removeDestroyed();
        if (!enterRoom(target, false)) break;
    }
}

void Runtime::restart() {
    restartRequested_ = false;
    pendingRoom_ = -1;
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        CInstance* inst = instances_[i].get();
        if (gone(inst)) continue;
        inst->destroyed_ = true;
        anyDestroyed_ = true;
        runEvent(inst, EventKind::CleanUp, inst);
    }
    removeDestroyed();
    global_ = std::make_unique<CInstance>(kGlobalId, kNoObject, def_.slotNames.size());
    start();
}

// ---------------------------------------------------------------- layers

void Runtime::joinLayer(CInstance* inst, int layerId) {
    Layer* l = layers_.find(layerId);
    inst->layer_ = l ? layerId : -1;
    if (l) layers_.addElement(*l, LayerElement::ofInstance(inst->id));
}

bool Runtime::elementLive(const Layer& layer, const LayerElement& element) const {
    if (element.type != ElementType::Instance) return true;
    const CInstance* inst = resolve(element.instance);
    return inst && inst->layer_ == layer.id;
}

void Runtime::pruneLayerElements() {
    for (Layer& l : layers_.all()) {
        std::erase_if(l.elements, [&](const LayerElement& e) { return !elementLive(l, e); });
    }
}

void Runtime::scrollLayers() {
    if (pendingRoom_ < 0) layers_.scroll();
}

void Runtime::setLayerDepth(int id, double depth) {
    Layer* l = layers_.find(id);
    if (!l) return;
    l->depth = depth;
    forEachLive([&](CInstance& inst) {
        if (inst.layer_ == id) inst.depth_ = depth;
    });
}

void Runtime::destroyLayer(int id) {
    if (!layers_.remove(id)) return;
    for (CInstance* inst : targets(all, nullptr, nullptr)) {
        if (inst->layer_ == id) destroyInstance(inst);
    }
}

}  // namespace runner
