// Objects: the types that instances are made from, with their parents and event handlers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/value.h"

class CInstance;

namespace runner {

// The events an object can handle. The names in comments are the suffixes the game's handler
// functions carry (gml_Object_oPlr_Step_0).
enum class EventKind : std::uint8_t {
    Create,        // Create_0
    Destroy,       // Destroy_0
    Step,          // Step_0
    Draw,          // Draw_0
    PreCreate,     // PreCreate_0
    CleanUp,       // CleanUp_0
    GameStart,     // Other_2
    RoomStart,     // Other_4
    AnimationEnd,  // Other_7
};
inline constexpr int kEventKindCount = 9;

const char* eventName(EventKind kind);  // "Step event"
// The suffix of a handler's name ("Step_0", "Other_4"), and back; false for an unknown one.
const char* eventSuffix(EventKind kind);
bool eventFromSuffix(std::string_view suffix, EventKind& out);

// Events that still run on persistent instances while a room change is pending.
bool runsWhileLeavingRoom(EventKind kind);

// Code of the game: object events and room and instance creation codes take (self, other);
// scripts take (self, other, result, argument count, arguments) and return the result.
using EventFn = void (*)(CInstance* self, CInstance* other);
using ScriptFn = RValue& (*)(CInstance* self, CInstance* other, RValue& result, int argc,
                             RValue** args);

struct CodeEntry {
    const char* name = nullptr;
    EventFn event = nullptr;    // set for events and creation codes
    ScriptFn script = nullptr;  // set for scripts
};

inline constexpr int kNoObject = -1;
inline constexpr int kNoCode = -1;
inline constexpr int kNoSprite = -1;

struct ObjectDef {
    int index = kNoObject;
    std::string name;
    int parent = kNoObject;
    int sprite = kNoSprite;
    int mask = kNoSprite;  // kNoSprite: the sprite's own mask
    bool visible = true;
    bool persistent = false;
    bool countsAsWall = false;  // answers collision queries that name the wall object
    std::array<int, kEventKindCount> events{};  // code index per event kind, kNoCode if none

    ObjectDef() { events.fill(kNoCode); }
    bool operator==(const ObjectDef&) const = default;
    int handler(EventKind kind) const { return events[static_cast<int>(kind)]; }
};

// The object table with everything derived from the parents: which objects each object stands
// for in queries ("children included"), and where each event's handler is found.
class ObjectTable {
  public:
    // Takes the objects in index order; parents must name objects of the table. Fails with a
    // clear message (returned) when a parent is unknown or the parents form a cycle.
    std::string build(std::vector<ObjectDef> objects, int wallObject);

    int count() const { return static_cast<int>(objects_.size()); }
    const ObjectDef& get(int index) const { return objects_[static_cast<std::size_t>(index)]; }
    bool valid(int index) const { return index >= 0 && index < count(); }
    int find(std::string_view name) const;  // kNoObject when there is none

    // True when `object` is `ancestor` or one of its descendants.
    bool isA(int object, int ancestor) const;
    // The objects that a query naming `object` matches: itself and its descendants, and for
    // the wall object every object flagged as counting as the wall.
    const std::vector<int>& family(int object) const { return families_[idx(object)]; }
    const std::vector<int>& collisionFamily(int object) const {
        return collisionFamilies_[idx(object)];
    }
    // Whether an instance of `object` answers a collision query naming `target`.
    bool collides(int object, int target) const {
        return valid(object) && valid(target) &&
               collides_[idx(target) * objects_.size() + idx(object)] != 0;
    }

    // The handler an instance of `object` runs for an event: its own or its nearest
    // ancestor's. Sets `definer` to the object whose handler it is.
    int resolve(int object, EventKind kind, int& definer) const {
        const Handler& h =
            handlers_[idx(object) * idx(kEventKindCount) + idx(static_cast<int>(kind))];
        definer = h.definer;
        return h.code;
    }

    int wallObject() const { return wall_; }

  private:
    static std::size_t idx(int i) { return static_cast<std::size_t>(i); }

    std::vector<ObjectDef> objects_;
    std::vector<std::vector<int>> families_;
    std::vector<std::vector<int>> collisionFamilies_;
    std::vector<std::vector<bool>> isA_;  // isA_[object][ancestor]
    std::vector<std::uint8_t> collides_;  // [target * count + object]
    struct Handler {
        int code = kNoCode;
        int definer = kNoObject;
    };
    std::vector<Handler> handlers_;  // [object * kEventKindCount + kind], parents resolved
    int wall_ = kNoObject;
};

}  // namespace runner
