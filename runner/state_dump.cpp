/*
 * Walks the run's state in one fixed order: the room, the generator's words, each live instance's
 * built-in fields from kBuiltIns and its set variables, then the set globals. The result is given
 * either as one JSON text (dumpState) or as path/value pairs (forEachStateField). Every value is
 * written by appendValue or appendNumber, so a field reads the same in both forms. StateTrace
 * keeps the pairs of the frame before and prints only what was added, changed or went.
 */
#include "runner/state_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "runner/array.h"
#include "runner/random.h"
#include "runner/runtime.h"

namespace runner {

namespace {

void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Whole numbers as digits, others in the shortest form that reads back the same.
void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        // JSON has no literal for NaN or the infinities, so they are written as strings.
        appendString(out, std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf"));
        return;
    }
    char buf[32];
    // to_chars with no format gives the shortest text that reads back exactly, for example 16.0 as
    // "16" and 0.1 as "0.1". 32 bytes hold any double in that form.
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
}

void appendValue(std::string& out, const RValue& v) {
    if (v.isNumber()) {
        appendNumber(out, v.num());
    } else if (v.isString()) {
        appendString(out, v.text());
    } else if (v.isArray()) {
        out += "{\"length\": " + std::to_string(v.arrayLength()) + ", \"cells\": {";
        bool first = true;
        // Only stored cells are listed, each under its index as a string key, since JSON object
        // keys must be strings. "length" tells how far the array reaches.
        v.arr->forEachStored([&](std::int64_t index, const RValue& cell) {
            if (!first) out += ", ";
            first = false;
            out += '"' + std::to_string(index) + "\": ";
            appendValue(out, cell);
        });
        out += "}}";
    } else {
        // Any other kind appears only as its kind name, for example "undefined".
        appendString(out, kindName(v.kind()));
    }
}

// The built-in fields that decide what an instance does and shows, beside its id and object.
struct BuiltIn {
    const char* name;
    double (*read)(const CInstance&);
};
// Both dumpState and forEachStateField walk this table in order, so a row added here shows up in
// the dump, in the paths and in the trace.
constexpr BuiltIn kBuiltIns[] = {
    {"x", [](const CInstance& i) { return i.x.get(); }},
    {"y", [](const CInstance& i) { return i.y.get(); }},
    {"depth", [](const CInstance& i) { return i.depth(); }},
    {"sprite_index", [](const CInstance& i) { return i.sprite_index.get(); }},
    {"mask_index", [](const CInstance& i) { return i.mask_index.get(); }},
    {"image_index", [](const CInstance& i) { return i.image_index; }},
    {"image_speed", [](const CInstance& i) { return i.image_speed; }},
    {"image_xscale", [](const CInstance& i) { return i.image_xscale.get(); }},
    {"image_yscale", [](const CInstance& i) { return i.image_yscale.get(); }},
    {"image_angle", [](const CInstance& i) { return i.image_angle; }},
    {"image_alpha", [](const CInstance& i) { return i.image_alpha; }},
    {"image_blend", [](const CInstance& i) { return i.image_blend; }},
    {"visible", [](const CInstance& i) { return i.visible ? 1.0 : 0.0; }},
    {"persistent", [](const CInstance& i) { return i.persistent ? 1.0 : 0.0; }},
};

std::string randomState() {
    std::string out;
    for (const std::uint64_t word : gameRandom().state()) {
        char buf[17];
        // Each 64-bit word is written as exactly 16 zero-padded hex digits, and the words are
        // joined by single blanks. The 17th byte of buf is for the terminating null.
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(word));
        out += out.empty() ? "" : " ";
        out += buf;
    }
    return out;
}

void appendVars(std::string& out, const Runtime& rt, const CInstance& inst) {
    out += '{';
    bool first = true;
    // Variables come in the order forEachSet visits them, each under the name that rt.slotName
    // gives its slot.
    inst.forEachSet([&](int slot, const RValue& v) {
        if (!first) out += ", ";
        first = false;
        appendString(out, rt.slotName(slot));
        out += ": ";
        appendValue(out, v);
    });
    out += '}';
}

}  // namespace

std::string dumpState(const Runtime& rt) {
    std::string out = "{\n  \"frame\": " + std::to_string(rt.frameCount()) +
                      ",\n  \"room\": " + std::to_string(rt.room()) + ",\n  \"room_name\": ";
    // A negative room has no definition to look up, so room_name is written empty.
    appendString(out, rt.room() >= 0 ? rt.roomDef().name : "");
    out += ",\n  \"random\": ";
    appendString(out, randomState());
    out += ",\n  \"instances\": [";
    bool first = true;
    rt.forEachLive([&](const CInstance& inst) {
        // The first instance opens on a new line without a comma, and each later one with a comma.
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += "{\"object\": ";
        appendString(out, rt.objects().get(inst.object_index).name);
        out += ", \"id\": " + std::to_string(inst.id);
        for (const BuiltIn& field : kBuiltIns) {
            out += ", \"";
            out += field.name;
            out += "\": ";
            appendNumber(out, field.read(inst));
        }
        out += ", \"vars\": ";
        appendVars(out, rt, inst);
        out += '}';
    });
    out += "\n  ],\n  \"globals\": ";
    appendVars(out, rt, rt.global());
    out += "\n}\n";
    return out;
}

namespace {

using FieldVisitor = std::function<void(std::string_view, std::string_view)>;

// A value under `path`: an array as its length and its stored cells, each under its index.
void visitValue(std::string& path, const RValue& v, std::string& text, const FieldVisitor& visit) {
    if (!v.isArray()) {
        text.clear();
        appendValue(text, v);
        visit(path, text);
        return;
    }
    // path is shared with the caller and is put back to its entry length before returning, so the
    // caller can keep appending to it. text is one buffer reused for every value.
    const std::size_t base = path.size();
    path += ".length";
    // Worked: an array "turn" of length 3 with a cell stored at 1 gives "turn.length" = 3, then
    // "turn[1]". A nested array in that cell goes on as "turn[1].length" and "turn[1][0]".
    text = std::to_string(v.arrayLength());
    visit(path, text);
    v.arr->forEachStored([&](std::int64_t index, const RValue& cell) {
        // Cut back before each cell, because the recursive call leaves path at the previous cell's
        // prefix, such as "turn[1]".
        path.resize(base);
        path += '[' + std::to_string(index) + ']';
        visitValue(path, cell, text, visit);
    });
    path.resize(base);
}

void visitVars(const Runtime& rt, const CInstance& inst, std::string& path, std::string& text,
               const FieldVisitor& visit) {
    const std::size_t base = path.size();
    inst.forEachSet([&](int slot, const RValue& v) {
        path.resize(base);
        path += rt.slotName(slot);
        visitValue(path, v, text, visit);
    });
    path.resize(base);
}

}  // namespace

void forEachStateField(const Runtime& rt, const FieldVisitor& visit) {
    std::string path, text;
    visit("room", std::to_string(rt.room()));
    visit("random", randomState());
    rt.forEachLive([&](const CInstance& inst) {
        // Worked: object oPlr with id 100000 gives the prefix "oPlr#100000.", so its x is visited
        // as "oPlr#100000.x".
        path = rt.objects().get(inst.object_index).name + '#' + std::to_string(inst.id) + '.';
        const std::size_t base = path.size();
        for (const BuiltIn& field : kBuiltIns) {
            path.resize(base);
            path += field.name;
            text.clear();
            appendNumber(text, field.read(inst));
            visit(path, text);
        }
        path.resize(base);
        visitVars(rt, inst, path, text, visit);
    });
    path = "global.";
    visitVars(rt, rt.global(), path, text, visit);
}

void StateTrace::record(const Runtime& rt, std::string& out) {
    out += "frame " + std::to_string(rt.frameCount()) + '\n';
    std::size_t n = 0;  // the strings of the last-but-one frame are reused
    forEachStateField(rt, [&](std::string_view path, std::string_view value) {
        // now_ grows only when this frame has more fields than it held before; the strings already
        // there are overwritten in place.
        if (n == now_.size()) now_.emplace_back();
        now_[n].first.assign(path);
        now_[n].second.assign(value);
        ++n;
    });
    now_.resize(n);
    // Fields come in the same order frame after frame until an instance comes or goes: compare
    // side by side up to there, and the rest by path.
    std::size_t same = 0;
    // A run of equal paths at the front is compared position by position. The first differing path
    // ends it, as happens when an instance is created or destroyed.
    for (; same < n && same < last_.size() && now_[same].first == last_[same].first; ++same) {
        if (now_[same].second != last_[same].second) {
            out += now_[same].first + " = " + now_[same].second + '\n';
        }
    }
    // The rest is matched by path. A path that is new or whose value differs is printed with its
    // value, and each matched path is erased, so what stays in before are the fields that went,
    // printed with " -".
    if (same < n || same < last_.size()) {
        // The keys are views into last_, which is left untouched until the swap at the end, so
        // they stay valid through both loops.
        std::unordered_map<std::string_view, const std::string*> before;
        for (std::size_t i = same; i < last_.size(); ++i) {
            before.emplace(last_[i].first, &last_[i].second);
        }
        for (std::size_t i = same; i < n; ++i) {
            const auto it = before.find(now_[i].first);
            if (it == before.end() || *it->second != now_[i].second) {
                out += now_[i].first + " = " + now_[i].second + '\n';
            }
            if (it != before.end()) before.erase(it);
        }
        for (std::size_t i = same; i < last_.size(); ++i) {
            // Walking last_ rather than the map prints the removed fields in their old order.
            if (before.count(last_[i].first)) out += last_[i].first + " -\n";
        }
    }
    // After the swap, last_ holds this frame for the next call, and now_ holds the older strings
    // for reuse.
    std::swap(now_, last_);
}

}  // namespace runner
