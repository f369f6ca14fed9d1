/*
 * Builds the code table once, on the first call to codeTable, from kCodeNames. Each name takes the
 * event or script that a Registration stored in the shared map during static initialisation. A
 * name with no registration gets a placeholder, chosen by its "gml_Script_" prefix. Every
 * registration must run before that first call, because the table is never rebuilt.
 * placeholderCode finds unbound entries by comparing their function pointers with the two
 * placeholders.
 */
#include "generated/code_table.h"

#include <map>
#include <string>

#include "generated/code_names.h"
#include "generated/registry.h"

namespace generated {

namespace {

void placeholderEvent(CInstance*, CInstance*) {}

RValue& placeholderScript(CInstance*, CInstance*, RValue& result, int, RValue**) {
    result = 0.0;
    return result;
}

// What the game's files registered, by name (filled while the program starts, before main).
std::map<std::string, runner::CodeEntry, std::less<>>& registered() {
    // A function-local static, so the map exists before the first Registration constructor in any
    // file uses it, whatever order static initialisation runs in.
    static std::map<std::string, runner::CodeEntry, std::less<>> functions;
    return functions;
}

// substr clamps at the string's end, so a name shorter than the prefix just compares unequal.
bool isScript(std::string_view name) { return name.substr(0, 11) == "gml_Script_"; }

std::vector<runner::CodeEntry> build() {
    std::vector<runner::CodeEntry> table;
    table.reserve(kCodeNames.size());
    for (std::string_view name : kCodeNames) {
        runner::CodeEntry e;
        e.name = name.data();  // the names are string literals
        if (const auto it = registered().find(name); it != registered().end()) {
            e.event = it->second.event;
            e.script = it->second.script;
        } else if (isScript(name)) {
            e.script = placeholderScript;
        } else {
            e.event = placeholderEvent;
        }
        table.push_back(e);
    }
    return table;
}

}  // namespace

Registration::Registration(const char* name, runner::EventFn fn) {
    // Registering a name again replaces the earlier entry.
    registered()[name] = runner::CodeEntry{name, fn, nullptr};
}

Registration::Registration(const char* name, runner::ScriptFn fn) {
    registered()[name] = runner::CodeEntry{name, nullptr, fn};
}

const std::vector<runner::CodeEntry>& codeTable() {
    static const std::vector<runner::CodeEntry> table = build();
    return table;
}

std::vector<std::string_view> boundNames() {
    std::vector<std::string_view> names;
    for (const auto& [name, entry] : registered()) names.push_back(entry.name);
    return names;
}

std::vector<std::string_view> placeholderCode() {
    std::vector<std::string_view> names;
    for (const runner::CodeEntry& e : codeTable()) {
        if (e.event == placeholderEvent || e.script == placeholderScript) names.push_back(e.name);
    }
    return names;
}

}  // namespace generated
