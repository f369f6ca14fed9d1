// Builds small games in code for tests: objects with handlers, rooms with placed instances.
#pragma once

#include <string>
#include <vector>

#include "runner/runtime.h"

namespace testkit {

using runner::EventKind;

// Accumulates one runner::GameDef. Every number it hands back (object, code, room, sprite) is the
// new entry's position in the matching list of that definition, so the numbers are counted from 0
// in the order of the calls.
class GameBuilder {
  public:
    // The slot names are kept as given. Nothing here checks them against the handlers that use
    // them.
    explicit GameBuilder(std::vector<std::string> slots = {}) { def_.slotNames = std::move(slots); }

    // The parent is stored without a check, so it must be an index that object() has already
    // returned, or kNoObject.
    int object(std::string name, int parent = runner::kNoObject) {
        runner::ObjectDef o;
        o.index = static_cast<int>(def_.objects.size());
        o.name = std::move(name);
        o.parent = parent;
        def_.objects.push_back(std::move(o));
        return def_.objects.back().index;
    }
    // The reference points into def_.objects. A later object() call may grow that vector, and then
    // the reference no longer holds, so use it before adding more objects.
    runner::ObjectDef& obj(int index) { return def_.objects[static_cast<std::size_t>(index)]; }

    // Event handlers and scripts share the one code list. After code() and then script(), the
    // first gets 0 and the second gets 1.
    int code(const char* name, runner::EventFn fn) {
        def_.code.push_back({name, fn, nullptr});
        return static_cast<int>(def_.code.size()) - 1;
    }
    int script(const char* name, runner::ScriptFn fn) {
        def_.code.push_back({name, nullptr, fn});
        return static_cast<int>(def_.code.size()) - 1;
    }
    // Binds a handler to an object's event.
    void on(int object, EventKind kind, runner::EventFn fn) {
        // Each binding adds a new code entry named "handler". Binding the same event again
        // replaces only the index, and the earlier entry stays in the list.
        obj(object).events[static_cast<std::size_t>(kind)] = code("handler", fn);
    }

    // Each room gets its first view visible and a single layer named "Instances". It is also
    // appended to roomOrder, so rooms play in the order they were made.
    int room(std::string name, int creationCode = runner::kNoCode) {
        runner::RoomDef r;
        r.index = static_cast<int>(def_.rooms.size());
        r.name = std::move(name);
        r.creationCode = creationCode;
        r.views[0].visible = true;
        r.layers.push_back({});
        r.layers.back().name = "Instances";
        def_.rooms.push_back(std::move(r));
        def_.roomOrder.push_back(def_.rooms.back().index);
        return def_.rooms.back().index;
    }
    runner::RoomDef& roomDef(int index) { return def_.rooms[static_cast<std::size_t>(index)]; }

    // The returned reference lives in the room's instance list, so a later place() into the same
    // room may leave it dangling.
    runner::PlacedInstance& place(int room, int object, double x, double y,
                                  int creationCode = runner::kNoCode) {
        runner::PlacedInstance p;
        p.object = object;
        p.x = x;
        p.y = y;
        p.creationCode = creationCode;
        roomDef(room).instances.push_back(p);
        return roomDef(room).instances.back();
    }

    // The mask's right and bottom edges are set to the full size: sprite("s", 16, 12) gives
    // maskRight 16 and maskBottom 12.
    int sprite(std::string name, int w, int h, int frames = 1, double speed = 1) {
        runner::SpriteInfo s;
        s.name = std::move(name);
        s.width = w;
        s.height = h;
        s.frames = frames;
        s.speed = speed;
        s.maskRight = w;
        s.maskBottom = h;
        def_.sprites.push_back(std::move(s));
        return static_cast<int>(def_.sprites.size()) - 1;
    }

    // Only one object is kept as the wall, so the last call wins.
    void wall(int object) { def_.wallObject = object; }
    runner::GameDef& def() { return def_; }
    // Returns a copy, so the builder can go on changing def_ afterwards without touching games it
    // has already built.
    runner::GameDef build() const { return def_; }

  private:
    runner::GameDef def_;
};

// The name of an instance's object, for logs.
inline std::string nameOf(const CInstance* inst) {
    // Reads the name through Runtime::current(), so a runtime must be current whenever a real
    // object index is passed.
    if (!inst || inst->object_index == runner::kNoObject) return "room";
    return runner::Runtime::current().objects().get(inst->object_index).name;
}

}  // namespace testkit
