#include "runner/state_dump.h"

#include <cmath>
#include <cstdio>

#include "runner/array.h"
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

void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        appendString(out, std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf"));
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out += buf;
}

void appendValue(std::string& out, const RValue& v) {
    if (v.isNumber()) {
        appendNumber(out, v.num());
    } else if (v.isString()) {
        appendString(out, v.text());
    } else if (v.isArray()) {
        out += "{\"length\": " + std::to_string(v.arrayLength()) + ", \"cells\": {";
        bool first = true;
        v.arr->forEachStored([&](std::int64_t index, const RValue& cell) {
            if (!first) out += ", ";
            first = false;
            out += '"' + std::to_string(index) + "\": ";
            appendValue(out, cell);
        });
        out += "}}";
    } else {
        appendString(out, kindName(v.kind()));
    }
}

void appendVars(std::string& out, const Runtime& rt, const CInstance& inst) {
    out += '{';
    bool first = true;
    for (std::size_t slot = 0; slot < inst.slotCount(); ++slot) {
        const RValue& v = inst.raw(static_cast<int>(slot));
        if (v.isUnset()) continue;
        if (!first) out += ", ";
        first = false;
        appendString(out, rt.slotName(static_cast<int>(slot)));
        out += ": ";
        appendValue(out, v);
    }
    out += '}';
}

}  // namespace

std::string dumpState(const Runtime& rt) {
    std::string out = "{\n  \"frame\": " + std::to_string(rt.frameCount()) +
                      ",\n  \"room\": " + std::to_string(rt.room()) + ",\n  \"room_name\": ";
    appendString(out, rt.room() >= 0 ? rt.roomDef().name : "");
    out += ",\n  \"instances\": [";
    bool first = true;
    rt.forEachLive([&](const CInstance& inst) {
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += "{\"object\": ";
        appendString(out, rt.objects().get(inst.object_index).name);
        out += ", \"id\": " + std::to_string(inst.id) + ", \"x\": ";
        appendNumber(out, inst.x);
        out += ", \"y\": ";
        appendNumber(out, inst.y);
        out += ", \"depth\": ";
        appendNumber(out, inst.depth());
        out += ", \"vars\": ";
        appendVars(out, rt, inst);
        out += '}';
    });
    out += "\n  ],\n  \"globals\": ";
    appendVars(out, rt, rt.global());
    out += "\n}\n";
    return out;
}

}  // namespace runner
