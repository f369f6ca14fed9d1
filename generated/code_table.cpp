#include "generated/code_table.h"

#include "generated/code_names.h"
#include "generated/game_functions.h"

#include <algorithm>

namespace generated {

namespace {

void placeholderEvent(CInstance*, CInstance*) {}

RValue& placeholderScript(CInstance*, CInstance*, RValue& result, int, RValue**) {
    result = 0.0;
    return result;
}

bool isScript(std::string_view name) { return name.substr(0, 11) == "gml_Script_"; }

// The entry of a name; a name that is not in the table is a fault of this file, caught by
// the code-table test (it would leave the function unbound).
runner::CodeEntry* entry(std::vector<runner::CodeEntry>& table, std::string_view name) {
    const auto it = std::find(kCodeNames.begin(), kCodeNames.end(), name);
    return it == kCodeNames.end() ? nullptr : &table[static_cast<std::size_t>(it - kCodeNames.begin())];
}

std::vector<runner::CodeEntry> build() {
    std::vector<runner::CodeEntry> table;
    table.reserve(kCodeNames.size());
    for (std::string_view name : kCodeNames) {
        runner::CodeEntry e;
        e.name = name.data();  // the names are string literals
        if (isScript(name)) e.script = placeholderScript;
        else e.event = placeholderEvent;
        table.push_back(e);
    }
#define TARVOLIN_BIND_EVENT(fn) \
    if (runner::CodeEntry* e = entry(table, #fn)) e->event = fn;
#define TARVOLIN_BIND_SCRIPT(fn) \
    if (runner::CodeEntry* e = entry(table, #fn)) e->script = fn;
    TARVOLIN_GAME_EVENTS(TARVOLIN_BIND_EVENT)
    TARVOLIN_GAME_SCRIPTS(TARVOLIN_BIND_SCRIPT)
#undef TARVOLIN_BIND_EVENT
#undef TARVOLIN_BIND_SCRIPT
    return table;
}

}  // namespace

const std::vector<runner::CodeEntry>& codeTable() {
    static const std::vector<runner::CodeEntry> table = build();
    return table;
}

std::vector<std::string_view> boundNames() {
    std::vector<std::string_view> names;
#define TARVOLIN_NAME(fn) names.push_back(#fn);
    TARVOLIN_GAME_EVENTS(TARVOLIN_NAME)
    TARVOLIN_GAME_SCRIPTS(TARVOLIN_NAME)
#undef TARVOLIN_NAME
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
