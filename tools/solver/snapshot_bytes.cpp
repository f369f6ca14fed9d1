/*
 * Turns a runtime snapshot into bytes and back, measured against a start snapshot that both sides
 * hold. Whatever equals the start is sent as a flag: room and input state, the whole layer list,
 * single layers, runs of layer elements, and instance fields and variables. Writer and Reader copy
 * raw bytes behind 32-bit counts, and ValueWriter and ValueReader carry tagged values, with each
 * array sent once and then named by its index. unpackState has to read in exactly the order
 * packState writes, and any count, index or flag out of range throws runtime_error.
 */
#include "tools/solver/snapshot_bytes.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "runner/array.h"

namespace solver {

namespace {

using runner::Layer;
using runner::LayerElement;
using runner::RuntimeSnapshot;
using Saved = runner::SavedInstances;

// Writer::put copies these types as raw bytes and putUnlessSame compares them with memcmp, so each
// must be trivially copyable; these checks make such a change fail to compile.
static_assert(std::is_trivially_copyable_v<Saved::Instance>);
static_assert(std::is_trivially_copyable_v<runner::RoomState>);
static_assert(std::is_trivially_copyable_v<runner::InputState>);
static_assert(std::is_trivially_copyable_v<runner::Random>);
static_assert(std::is_trivially_copyable_v<runner::BackgroundDef>);

// Writes each value as its in-memory bytes, so a Reader can only decode them with the same type
// layout and byte order.
class Writer {
  public:
    template <typename T>
    void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        out_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void text(std::string_view s) {
        put(static_cast<std::uint32_t>(s.size()));
        out_.append(s);
    }
    // A count followed by all elements in one append; an empty vector writes only the count 0.
    template <typename T>
    void list(const std::vector<T>& v) {
        put(static_cast<std::uint32_t>(v.size()));
        if (!v.empty()) out_.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// Reads from the front of a view and shrinks it. Every read checks that enough bytes remain and
// calls bad() if not, so cut-off input throws. text() returns views into the input, so the input
// must outlive what it returns.
class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}
    template <typename T>
    T get() {
        static_assert(std::is_trivially_copyable_v<T>);
        // A bool holding any byte other than 0 or 1 would be undefined, so the byte is read as an
        // integer and checked first.
        if constexpr (std::is_same_v<T, bool>) {
            const auto b = get<std::uint8_t>();  // a flag is 0 or 1, nothing else
            if (b > 1) bad();
            return b == 1;
        } else {
            T v;
            std::memcpy(&v, bytes(sizeof v), sizeof v);
            return v;
        }
    }
    std::string_view text() {
        const auto n = get<std::uint32_t>();
        return {bytes(n), n};
    }
    template <typename T>
    void list(std::vector<T>& out) {
        const auto n = get<std::uint32_t>();
        // The count is checked against the bytes left before resize, so a broken count cannot
        // cause a huge allocation: with 10 bytes left and a 4-byte T, at most 2 are allowed.
        if (n > in_.size() / sizeof(T)) bad();
        out.resize(n);
        if (n > 0) std::memcpy(out.data(), bytes(n * sizeof(T)), n * sizeof(T));
    }
    bool done() const { return in_.empty(); }
    [[noreturn]] static void bad() { throw std::runtime_error("a state's bytes are broken"); }

  private:
    const char* bytes(std::size_t n) {
        if (n > in_.size()) bad();
        const char* at = in_.data();
        in_.remove_prefix(n);
        return at;
    }
    std::string_view in_;
};

// A value as its bytes, or a flag saying it is the start's.
template <typename T>
void putUnlessSame(Writer& w, const T& v, const T& then) {
    const bool same = std::memcmp(&v, &then, sizeof v) == 0;
    w.put(same);
    if (!same) w.put(v);
}

template <typename T>
T getUnlessSame(Reader& r, const T& then) {
    // The condition is evaluated before either branch, so the flag is read before the value it
    // governs.
    return r.get<bool>() ? then : r.get<T>();
}

// ---- values

// Kinds that hold no pointer travel as they are; a string as its text, an array as its cells.
bool plainKind(ValueKind k) {
    // These kinds are sent as their 64-bit payload alone. Strings and arrays have their own
    // encodings, and any other kind is refused.
    switch (k) {
        case ValueKind::Real:
        case ValueKind::Int32:
        case ValueKind::Int64:
        case ValueKind::Bool:
        case ValueKind::Undefined:
        case ValueKind::Null:
        case ValueKind::Unset:
            return true;
        default:
            return false;
    }
}

class ValueWriter {
  public:
    explicit ValueWriter(Writer& w) : w_(w) {}
    // A flagless real costs 1 + 8 bytes. Everything else writes the flag byte, kindBits, flags and
    // then a payload that depends on the kind.
    void value(const RValue& v) {
        // Most values are plain reals: a byte says so.
        const bool real = v.kindBits == static_cast<std::uint32_t>(ValueKind::Real) && v.flags == 0;
        w_.put(real);
        if (real) {
            w_.put(v.real);
            return;
        }
        w_.put(v.kindBits);
        w_.put(v.flags);
        const ValueKind k = v.kind();
        if (plainKind(k)) {
            w_.put(v.i64);
        } else if (k == ValueKind::String) {
            w_.text(v.text());
        } else if (k == ValueKind::Array) {
            // An array held in two places is one array again on the other side.
            const auto [it, fresh] =
                arrays_.emplace(v.arr, static_cast<std::uint32_t>(arrays_.size()));
            w_.put(it->second);
            if (!fresh) return;
            // The cells are counted in a first pass because the count must come before them.
            std::uint32_t cells = 0;
            v.arr->forEachStored([&](std::int64_t, const RValue&) { ++cells; });
            w_.put(cells);
            v.arr->forEachStored([&](std::int64_t i, const RValue& cell) {
                w_.put(i);
                value(cell);
            });
        } else {
            throw std::runtime_error(std::string("a value of kind ") + kindName(k) +
                                     " cannot be handed to another process");
        }
    }

  private:
    Writer& w_;
    std::unordered_map<const runner::RefArray*, std::uint32_t> arrays_;
};

class ValueReader {
  public:
    explicit ValueReader(Reader& r) : r_(r) {}
    // The depth limit bounds recursion through nested arrays in broken input.
    RValue value(int depth = 0) {
        if (depth > 64) Reader::bad();
        if (r_.get<bool>()) return RValue(r_.get<double>());
        const auto kindBits = r_.get<std::uint32_t>();
        const auto flags = r_.get<std::uint32_t>();
        // The kind is taken from the masked bits, but the value keeps the full kindBits and flags
        // as they were sent.
        const auto k = static_cast<ValueKind>(kindBits & RValue::kKindMask);
        RValue v;
        if (plainKind(k)) {
            v.i64 = r_.get<std::int64_t>();
            v.kindBits = kindBits;
        } else if (k == ValueKind::String) {
            v = RValue(r_.text());
        } else if (k == ValueKind::Array) {
            const auto ref = r_.get<std::uint32_t>();
            // An index below the count names an array already built. A new array must take exactly
            // the next index, which matches the writer's first-seen numbering.
            if (ref < arrays_.size()) return arrays_[ref];
            if (ref != arrays_.size()) Reader::bad();
            v = RValue::newArray();
            // The array is registered before its cells are read, so a cell that refers back to it,
            // or to itself, resolves to this same array.
            arrays_.push_back(v);  // shares the cells: filled below, through the same array
            const auto cells = r_.get<std::uint32_t>();
            for (std::uint32_t n = 0; n < cells; ++n) {
                const auto i = r_.get<std::int64_t>();
                // Cell indices outside 0 to kMaxCells are rejected before put.
                if (i < 0 || i >= runner::RefArray::kMaxCells) Reader::bad();
                v.arr->put(i, value(depth + 1));
            }
        } else {
            Reader::bad();
        }
        v.flags = flags;
        return v;
    }

  private:
    Reader& r_;
    std::vector<RValue> arrays_;
};

// ---- variables: what changed from the counterpart in the start (none: every variable)

struct Vars {
    // A view of one instance's slice of the parallel slots and values arrays of a SavedInstances.
    // The default, null with count 0, means no variables.
    const std::uint32_t* slots = nullptr;
    const RValue* values = nullptr;
    std::uint32_t count = 0;
};

Vars varsOf(const Saved::Instance& entry, const Saved& owner) {
    return {owner.slots.data() + entry.firstVar, owner.values.data() + entry.firstVar,
            entry.varCount};
}

// Strings compare by text. Other kinds compare by their 64-bit payload, so two reals are equal
// only if their bits match.
bool sameValue(const RValue& a, const RValue& b) {
    if (a.kind() != b.kind() || a.flags != b.flags) return false;
    if (a.isString()) return a.text() == b.text();
    return a.i64 == b.i64;
}

// Both slot lists must ascend, because this is a merge walk. The first pass collects slots that
// are in the start but not now, and counts slots that are new or hold a different value. Example:
// start {1,3,5}, now {1,4,5} with 5 changed gives gone [3], changed 2, followed by 4 and 5 with
// their values.
void writeVars(Writer& w, ValueWriter& values, Vars now, Vars then) {
    std::vector<std::uint32_t> gone;
    std::uint32_t changed = 0;
    std::uint32_t j = 0;
    for (std::uint32_t i = 0; i < now.count; ++i) {
        for (; j < then.count && then.slots[j] < now.slots[i]; ++j) gone.push_back(then.slots[j]);
        if (j < then.count && then.slots[j] == now.slots[i] &&
            sameValue(then.values[j], now.values[i])) {
            ++j;
            continue;
        }
        if (j < then.count && then.slots[j] == now.slots[i]) ++j;
        ++changed;
    }
    for (; j < then.count; ++j) gone.push_back(then.slots[j]);
    w.list(gone);
    w.put(changed);
    // The second pass repeats the same merge and must write exactly the slots the first pass
    // counted, because the reader loops on `changed`.
    j = 0;
    for (std::uint32_t i = 0; i < now.count; ++i) {
        for (; j < then.count && then.slots[j] < now.slots[i]; ++j) {
        }
        if (j < then.count && then.slots[j] == now.slots[i]) {
            if (sameValue(then.values[j], now.values[i])) continue;
        }
        w.put(now.slots[i]);
        values.value(now.values[i]);
    }
}

// Appends the instance's variables to the end of out's slots and values, merging the start's
// variables (minus those gone) with the changed ones in slot order. Mirroring the example above:
// keepUpTo(4) copies 1 and skips 3, then 4 is added. The start's 5 is stepped over and the new 5
// is added, giving {1,4,5}.
void readVars(Reader& r, ValueReader& values, Vars then, Saved::Instance& entry, Saved& out) {
    std::vector<std::uint32_t> gone;
    r.list(gone);
    const auto changed = r.get<std::uint32_t>();
    // The instance's slice begins where out's arrays currently end, so instances must be read one
    // at a time in order.
    entry.firstVar = static_cast<std::uint32_t>(out.slots.size());
    std::uint32_t j = 0, g = 0;
    auto keepUpTo = [&](std::uint64_t slot) {  // the start's variables below `slot`, unless gone
        for (; j < then.count && then.slots[j] < slot; ++j) {
            for (; g < gone.size() && gone[g] < then.slots[j]; ++g) {
            }
            if (g < gone.size() && gone[g] == then.slots[j]) continue;
            out.slots.push_back(then.slots[j]);
            out.values.push_back(then.values[j]);
        }
    };
    std::uint32_t last = 0;
    for (std::uint32_t n = 0; n < changed; ++n) {
        const auto slot = r.get<std::uint32_t>();
        // Changed slots must strictly ascend, which keeps the result sorted and free of
        // duplicates.
        if (n > 0 && slot <= last) Reader::bad();
        last = slot;
        keepUpTo(slot);
        if (j < then.count && then.slots[j] == slot) ++j;
        out.slots.push_back(slot);
        out.values.push_back(values.value());
    }
    // keepUpTo takes 64 bits, so UINT64_MAX lies above every 32-bit slot and all remaining start
    // variables are kept.
    keepUpTo(UINT64_MAX);
    entry.varCount = static_cast<std::uint32_t>(out.slots.size()) - entry.firstVar;
}

// ---- layers: each as it is, or as the start's layer in the same place; an element list as
// the start's first elements and the rest

enum ElementParts : std::uint8_t { kBackground = 1, kTilemap = 2, kInstance = 4 };

// Sends only the parts that differ from a default-built element, with the mask telling the reader
// which ones follow; parts not named stay at their default on the other side.
void writeElement(Writer& w, const LayerElement& e) {
    const LayerElement none;
    const std::uint8_t parts = (e.background == none.background ? 0 : kBackground) |
                               (e.tilemap == none.tilemap ? 0 : kTilemap) |
                               (e.instance == none.instance ? 0 : kInstance);
    w.put(e.id);
    w.put(e.type);
    w.put(parts);
    if (parts & kBackground) w.put(e.background);
    if (parts & kTilemap) {
        w.put(e.tilemap.tileset);
        w.put(e.tilemap.columns);
        w.put(e.tilemap.rows);
        w.list(e.tilemap.tiles);
    }
    if (parts & kInstance) w.put(e.instance);
}

LayerElement readElement(Reader& r) {
    LayerElement e;
    e.id = r.get<int>();
    e.type = r.get<runner::ElementType>();
    const auto parts = r.get<std::uint8_t>();
    if (parts & kBackground) e.background = r.get<runner::BackgroundDef>();
    if (parts & kTilemap) {
        e.tilemap.tileset = r.get<int>();
        e.tilemap.columns = r.get<int>();
        e.tilemap.rows = r.get<int>();
        r.list(e.tilemap.tiles);
    }
    if (parts & kInstance) e.instance = r.get<int>();
    return e;
}

// The elements as runs: of the start's (by their place there, counting up) or of their own.
// Element ids grow with each element made, so both lists are in id order.
void writeElements(Writer& w, const std::vector<LayerElement>& now,
                   const std::vector<LayerElement>* then) {
    w.put(static_cast<std::uint32_t>(now.size()));
    std::size_t j = 0;
    // j only moves forward across calls, relying on both lists being in id order, so the whole
    // walk is linear. Returns the start index of an equal element, or -1.
    auto startIndex = [&](const LayerElement& e) -> std::int64_t {
        if (!then) return -1;
        for (; j < then->size() && (*then)[j].id < e.id; ++j) {
        }
        return j < then->size() && (*then)[j] == e ? static_cast<std::int64_t>(j) : -1;
    };
    for (std::size_t i = 0; i < now.size();) {
        const std::int64_t first = startIndex(now[i]);
        std::uint32_t length = 1;
        if (first >= 0) {
            // The run grows while each next element is the start's next element. Example: three
            // elements equal to the start's 2, 3 and 4, then a new one, write (true,2,3) and then
            // (false, element).
            while (i + length < now.size() && startIndex(now[i + length]) == first + length) {
                ++length;
            }
            w.put(true);
            w.put(static_cast<std::uint32_t>(first));
            w.put(length);
        } else {
            w.put(false);
            writeElement(w, now[i]);
        }
        i += length;
    }
}

void readElements(Reader& r, std::vector<LayerElement>& out,
                  const std::vector<LayerElement>* then) {
    const auto count = r.get<std::uint32_t>();
    // The cap on count bounds the loop and the growth of out for broken input.
    if (count > 1u << 24) Reader::bad();
    while (out.size() < count) {
        if (!r.get<bool>()) {
            out.push_back(readElement(r));
            continue;
        }
        const auto first = r.get<std::uint32_t>();
        const auto length = r.get<std::uint32_t>();
        // A run needs the start's list, must be non-empty, and must fit both the elements still
        // expected and the start's list.
        if (!then || length == 0 || length > count - out.size() || first > then->size() ||
            length > then->size() - first) {
            Reader::bad();
        }
        out.insert(out.end(), then->begin() + first, then->begin() + first + length);
    }
}

// The layer's own fields are always written in full; `then` only supplies runs for its elements.
void writeLayer(Writer& w, const Layer& l, const Layer* then) {
    w.put(l.id);
    w.text(l.name);
    w.put(l.depth);
    w.put(l.visible);
    w.put(l.x);
    w.put(l.y);
    w.put(l.hspeed);
    w.put(l.vspeed);
    writeElements(w, l.elements, then ? &then->elements : nullptr);
}

Layer readLayer(Reader& r, const Layer* then) {
    Layer l;
    l.id = r.get<int>();
    l.name = std::string(r.text());
    l.depth = r.get<double>();
    l.visible = r.get<bool>();
    l.x = r.get<double>();
    l.y = r.get<double>();
    l.hspeed = r.get<double>();
    l.vspeed = r.get<double>();
    readElements(r, l.elements, then ? &then->elements : nullptr);
    return l;
}

// Pointer equality means the snapshot still shares the start's layer vector, so one byte covers
// all layers. Otherwise each layer is compared with the start's layer at the same index.
void writeLayers(Writer& w, const RuntimeSnapshot& snap, const RuntimeSnapshot& start) {
    const bool same = snap.layers == start.layers;
    w.put(same);
    if (same) return;
    const std::vector<Layer>& now = *snap.layers;
    const std::vector<Layer>& then = *start.layers;
    w.put(static_cast<std::uint32_t>(now.size()));
    for (std::size_t i = 0; i < now.size(); ++i) {
        const Layer* counterpart = i < then.size() ? &then[i] : nullptr;
        const bool asThen = counterpart && now[i] == *counterpart;
        w.put(asThen);
        if (!asThen) writeLayer(w, now[i], counterpart);
    }
}

// When flagged, the start's vector is shared rather than copied; otherwise a fresh vector is
// built.
void readLayers(Reader& r, const RuntimeSnapshot& start, RuntimeSnapshot& out) {
    if (r.get<bool>()) {
        out.layers = start.layers;
        return;
    }
    const std::vector<Layer>& then = *start.layers;
    const auto count = r.get<std::uint32_t>();
    if (count > 1u << 20) Reader::bad();
    auto layers = std::make_shared<std::vector<Layer>>(count);
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const Layer* counterpart = i < then.size() ? &then[i] : nullptr;
        if (r.get<bool>()) {
            if (!counterpart) Reader::bad();
            (*layers)[i] = *counterpart;
        } else {
            (*layers)[i] = readLayer(r, counterpart);
        }
    }
    out.layers = std::move(layers);
}

// ---- the creation order: runs of the start's instances and of the state's own, one after
// the other

void writeOrder(Writer& w, const std::vector<std::int32_t>& order) {
    // Entries of 0 or more index the state's own instances, and negative entries k name start
    // instance -1-k. Runs of own entries count up, runs of start entries count down. Example:
    // [0,1,2,-1,-2,5] writes (0,3), (-1,2), (5,1).
    w.put(static_cast<std::uint32_t>(order.size()));
    for (std::size_t i = 0; i < order.size();) {
        const std::int32_t first = order[i];
        const std::int32_t step = first >= 0 ? 1 : -1;  // own ones count up, the start's down
        std::uint32_t length = 1;
        while (i + length < order.size() &&
               order[i + length] == first + step * static_cast<std::int32_t>(length)) {
            ++length;
        }
        w.put(first);
        w.put(length);
        i += length;
    }
}

void readOrder(Reader& r, std::vector<std::int32_t>& order) {
    const auto count = r.get<std::uint32_t>();
    if (count > 1u << 24) Reader::bad();
    order.clear();
    while (order.size() < count) {
        const auto first = r.get<std::int32_t>();
        const auto length = r.get<std::uint32_t>();
        if (length == 0 || length > count - order.size()) Reader::bad();
        const std::int64_t step = first >= 0 ? 1 : -1;
        // last is computed in 64 bits. A run may not cross zero, so every entry in it names the
        // same kind of instance.
        const std::int64_t last = first + step * (static_cast<std::int64_t>(length) - 1);
        if ((first >= 0) != (last >= 0)) Reader::bad();
        for (std::int64_t v = first; v != last + step; v += step) {
            order.push_back(static_cast<std::int32_t>(v));
        }
    }
}

// ---- an instance's built-in fields: those that differ from its counterpart in the start

// Each field by its bit in the mask, compared as bits (a NaN, or -0, stays what it was).
template <typename F>
void forEachField(Saved::Instance& s, F&& fn) {
    // The order here gives each of the 21 fields its bit, from bit 0 for object upward, and
    // writeFields and readFields both follow it. The mask is 32 bits, so at most 32 fields fit. id
    // is not in the list; it travels on its own.
    fn(s.object);
    fn(s.x);
    fn(s.y);
    fn(s.xstart);
    fn(s.ystart);
    fn(s.xprevious);
    fn(s.yprevious);
    fn(s.sprite);
    fn(s.mask);
    fn(s.imageIndex);
    fn(s.imageSpeed);
    fn(s.xscale);
    fn(s.yscale);
    fn(s.angle);
    fn(s.alpha);
    fn(s.blend);
    fn(s.depth);
    fn(s.visible);
    fn(s.persistent);
    fn(s.layer);
    fn(s.bornInPass);
}

// s is taken by copy because forEachField needs a mutable reference. Each field's offset within s
// finds the same field in then. If only x and y differ, the mask is 6 and only x and y follow.
void writeFields(Writer& w, Saved::Instance s, const Saved::Instance& then) {
    std::uint32_t mask = 0, bit = 1;
    const char* const mine = reinterpret_cast<const char*>(&s);
    const char* const theirs = reinterpret_cast<const char*>(&then);
    forEachField(s, [&](auto& f) {
        const char* at = reinterpret_cast<const char*>(&f);
        if (std::memcmp(at, theirs + (at - mine), sizeof f) != 0) mask |= bit;
        bit <<= 1;
    });
    w.put(mask);
    bit = 1;
    forEachField(s, [&](auto& f) {
        if (mask & bit) w.put(f);
        bit <<= 1;
    });
}

// Starts from the counterpart, or from a default instance, and overwrites the fields whose bits
// are set. Mask bits above the 21 fields are never examined.
Saved::Instance readFields(Reader& r, int id, Saved::Instance then) {
    Saved::Instance s = then;
    s.id = id;
    const auto mask = r.get<std::uint32_t>();
    std::uint32_t bit = 1;
    forEachField(s, [&](auto& f) {
        if (mask & bit) f = r.get<std::remove_reference_t<decltype(f)>>();
        bit <<= 1;
    });
    return s;
}

}  // namespace

// The snapshot's instances must have been saved against this start, with base either null or
// start.instances, or logic_error is thrown. layerNextId, random, frameCount and passCounter are
// always written in full.
std::string packState(const RuntimeSnapshot& snap, const RuntimeSnapshot& start) {
    Writer w;
    ValueWriter values(w);
    putUnlessSame(w, snap.rooms, start.rooms);
    writeLayers(w, snap, start);
    w.put(snap.layerNextId);
    putUnlessSame(w, snap.input, start.input);
    w.put(snap.random);
    w.put(snap.frameCount);
    w.put(snap.passCounter);

    const Saved& saved = snap.instances;
    const Saved& then = start.instances;
    if (saved.base && saved.base != &then) {
        throw std::logic_error("a state is packed against the start it was saved against");
    }
    w.put(saved.base != nullptr);
    w.put(saved.nextId);
    writeFields(w, saved.global, then.global);
    writeVars(w, values, varsOf(saved.global, saved), varsOf(then.global, then));
    writeOrder(w, saved.order);
    w.put(static_cast<std::uint32_t>(saved.own.size()));
    // b walks the start's instances by id alongside own, since both ascend. An own instance whose
    // id is found in the start is compared against that instance; any other is compared against a
    // default instance with no variables. at() also sets owner to the Saved that holds the entry's
    // variables.
    std::size_t b = 0;  // the start's instances, like these, are in creation order
    for (const Saved::Instance& s : saved.own) {
        const Saved* owner = nullptr;
        for (; b < then.size() && then.at(b, owner).id < s.id; ++b) {
        }
        const bool counterpart = b < then.size() && then.at(b, owner).id == s.id;
        w.put(s.id);
        w.put(counterpart);
        writeFields(w, s, counterpart ? then.at(b, owner) : Saved::Instance{});
        writeVars(w, values, varsOf(s, saved),
                  counterpart ? varsOf(then.at(b, owner), *owner) : Vars{});
    }
    return w.take();
}

// Reads in packState's order and clears and refills out's instance lists. On broken input it
// throws, and out may already be partly overwritten.
void unpackState(std::string_view bytes, const RuntimeSnapshot& start, RuntimeSnapshot& out) {
    Reader r(bytes);
    ValueReader values(r);
    out.rooms = getUnlessSame(r, start.rooms);
    readLayers(r, start, out);
    out.layerNextId = r.get<int>();
    out.input = getUnlessSame(r, start.input);
    out.random = r.get<runner::Random>();
    out.frameCount = r.get<std::uint64_t>();
    out.passCounter = r.get<std::uint64_t>();

    Saved& saved = out.instances;
    const Saved& then = start.instances;
    saved.slots.clear();
    saved.values.clear();
    // base is set to point at the start's instances, so the start must outlive out.
    saved.base = r.get<bool>() ? &then : nullptr;
    saved.nextId = r.get<int>();
    saved.global = readFields(r, then.global.id, then.global);
    readVars(r, values, varsOf(then.global, then), saved.global, saved);
    readOrder(r, saved.order);
    const auto own = r.get<std::uint32_t>();
    saved.own.clear();
    std::size_t b = 0;
    for (std::uint32_t n = 0; n < own; ++n) {
        const int id = r.get<int>();
        const Saved* owner = nullptr;
        for (; b < then.size() && then.at(b, owner).id < id; ++b) {
        }
        Saved::Instance s;
        Vars vars;
        if (r.get<bool>()) {
            // A counterpart flag must match a start instance with exactly this id.
            if (b == then.size() || then.at(b, owner).id != id) Reader::bad();
            s = readFields(r, id, then.at(b, owner));
            vars = varsOf(then.at(b, owner), *owner);
        } else {
            s = readFields(r, id, Saved::Instance{});
        }
        readVars(r, values, vars, s, saved);
        saved.own.push_back(s);
    }
    // The order can only be checked once the number of own instances is known. Entries of 0 or
    // more must be below it, and a negative k needs base and a start index -1-k in range, so -3
    // names start instance 2.
    for (const std::int32_t k : saved.order) {
        const bool valid =
            k >= 0 ? static_cast<std::uint32_t>(k) < own
                   : saved.base &&
                         static_cast<std::size_t>(-1 - static_cast<std::int64_t>(k)) < then.size();
        if (!valid) Reader::bad();
    }
    // Leftover bytes mean the input was not what packState wrote, so they are rejected.
    if (!r.done()) Reader::bad();
}

}  // namespace solver
