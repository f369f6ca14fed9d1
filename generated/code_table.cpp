#include "generated/code_table.h"

#include "generated/code_names.h"

namespace generated {

namespace {

void placeholderEvent(CInstance*, CInstance*) {}

RValue& placeholderScript(CInstance*, CInstance*, RValue& result, int, RValue**) {
    result = 0.0;
    return result;
}

bool isScript(std::string_view name) { return name.substr(0, 11) == "gml_Script_"; }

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
    return table;
}

}  // namespace

const std::vector<runner::CodeEntry>& codeTable() {
    static const std::vector<runner::CodeEntry> table = build();
    return table;
}

std::vector<std::string_view> placeholderCode() {
    std::vector<std::string_view> names;
    for (const runner::CodeEntry& e : codeTable()) {
        if (e.event == placeholderEvent || e.script == placeholderScript) names.push_back(e.name);
    }
    return names;
}

}  // namespace generated
