#include "binding/code_table.h"

#include <map>
#include <string>

#include "binding/code_names.h"
#include "binding/registry.h"

namespace binding {

namespace {

// What the game's files registered, by name (filled while the program starts, before main).
std::map<std::string, runner::CodeEntry, std::less<>>& registered() {
    static std::map<std::string, runner::CodeEntry, std::less<>> functions;
    return functions;
}

std::vector<runner::CodeEntry> build() {
    std::vector<runner::CodeEntry> table;
    table.reserve(kCodeNames.size());
    for (std::string_view name : kCodeNames) {
        runner::CodeEntry e;
        e.name = name.data();  // the names are string literals
        // An entry nothing registered stays without a function: the hand-over refuses it.
        if (const auto it = registered().find(name); it != registered().end()) {
            e.event = it->second.event;
            e.script = it->second.script;
        }
        table.push_back(e);
    }
    return table;
}

}  // namespace

Registration::Registration(const char* name, runner::EventFn fn) {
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

}  // namespace binding
