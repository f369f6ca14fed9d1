/*
 * Parses ini text line by line into ordered sections, each keeping its keys in a vector alongside
 * a hash index from name to position, and serialises them back in that order. parse, set and get
 * all reach sections through findSection and sectionForWrite, and keys through put, so each vector
 * and its index stay in step.
 */
#include "runner/files/ini_document.h"

#include <algorithm>

namespace runner {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

std::string_view trimBlanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// The value part of a key line (after "="), without quotes or trailing comment.
std::string_view parseValue(std::string_view raw) {
    const std::string_view v = trimBlanks(raw);
    if (!v.empty() && (v[0] == '"' || v[0] == '\'')) {
        // The last matching quote closes the value, so "say "hi"" reads as say "hi"; when the only
        // quote is the opening one, rfind returns 0.
        const std::size_t close = v.rfind(v[0]);
        if (close > 0) return v.substr(1, close - 1);
        return trimBlanks(v.substr(1));  // no closing quote: the rest of the line
    }
    // find gives npos when a mark is absent, so min picks the first of ";" and "#", or the whole
    // value when neither is there: 5 ; lives gives 5.
    return trimBlanks(v.substr(0, std::min(v.find(';'), v.find('#'))));
}

std::string withoutLineBreaks(std::string_view s) {
    std::string out(s);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    Section* current = nullptr;  // re-taken after every section line, so never stale
    while (!text.empty()) {
        // A CR LF pair ends the line at the CR; the LF left behind then reads as an empty line and
        // is skipped.
        const std::size_t end = std::min(text.find('\n'), text.find('\r'));
        const std::string_view line = trimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');  // none: the name runs to the line's end
            // With no "]", close is npos, and close - 1 is still past the end, so substr takes the
            // rest of the line.
            current = &doc.sectionForWrite(trimBlanks(line.substr(1, close - 1)));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos) continue;
        const std::string_view key = trimBlanks(line.substr(0, equals));
        if (key.empty()) continue;
        // Only the first "=" splits, so a=b=c gives key a and value b=c.
        put(*current, std::string(key), std::string(parseValue(line.substr(equals + 1))));
    }
    return doc;
}

std::optional<std::string_view> IniDocument::get(std::string_view section,
                                                 std::string_view key) const {
    const Section* s = findSection(section);
    if (s == nullptr) return std::nullopt;
    const auto it = s->index.find(std::string(key));
    if (it == s->index.end()) return std::nullopt;
    // The view points into this document and stays valid only until the document is next changed.
    return s->keys[it->second].second;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    put(sectionForWrite(withoutLineBreaks(section)), withoutLineBreaks(key),
        withoutLineBreaks(value));
}

std::string IniDocument::serialise() const {
    std::string out;
    for (const Section& s : sections_) {
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const auto& [key, value] : s.keys) {
            out += key;
            out += "=\"";
            out += value;
            out += "\"\r\n";
        }
    }
    return out;
}

std::size_t IniDocument::keyCount() const {
    std::size_t n = 0;
    for (const Section& s : sections_) n += s.keys.size();
    return n;
}

IniDocument::Section* IniDocument::findSection(std::string_view name) {
    const auto it = sectionIndex_.find(std::string(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniDocument::Section* IniDocument::findSection(std::string_view name) const {
    return const_cast<IniDocument*>(this)->findSection(name);
}

IniDocument::Section& IniDocument::sectionForWrite(std::string_view name) {
    if (Section* s = findSection(name)) return *s;
    // The index takes the count before the push, which is exactly the new section's position.
    sectionIndex_.emplace(name, sections_.size());
    sections_.push_back(Section{std::string(name), {}, {}});
    return sections_.back();
}

void IniDocument::put(Section& section, std::string key, std::string value) {
    // try_emplace adds the key only when it is new; a duplicate keeps its first position and only
    // its value is replaced.
    const auto [it, added] = section.index.try_emplace(key, section.keys.size());
    if (added) {
        section.keys.emplace_back(std::move(key), std::move(value));
    } else {
        section.keys[it->second].second = std::move(value);
    }
}

}  // namespace runner
