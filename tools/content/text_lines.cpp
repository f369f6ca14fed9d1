/*
 * Splits text into lines once, then hands them out one at a time. nextRaw advances, nextStatement
 * skips blank and comment lines, and tokens, toInt and toReal read the current line. number_
 * counts the lines consumed, so while the n-th line is current it equals n (counting from 1),
 * which is the line fail reports.
 */
#include "tools/content/text_lines.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace content {

TextLines::TextLines(std::string_view text, std::string file) : file_(std::move(file)) {
    std::size_t start = 0;
    // A final newline adds no empty last line ("a\n" is one line), while "a\n\nb" is three; empty
    // text gives no lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string l(text.substr(start, end - start));
        // One trailing '\r' is dropped so CRLF files read like LF files.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines_.push_back(std::move(l));
        start = end + 1;
    }
}

bool TextLines::nextRaw() {
    if (static_cast<std::size_t>(number_) >= lines_.size()) return false;
    current_ = lines_[static_cast<std::size_t>(number_)];
    ++number_;
    return true;
}

bool TextLines::nextStatement() {
    while (nextRaw()) {
        // A line of only spaces and tabs is blank; a line is a comment only when '#' is its first
        // non-blank character.
        const auto first = current_.find_first_not_of(" \t");
        if (first != std::string::npos && current_[first] != '#') return true;
    }
    return false;
}

std::vector<std::string> TextLines::tokens() const {
    std::vector<std::string> out;
    std::istringstream in(current_);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

namespace {

// The whole token as a number of type T, or nothing.
template <typename T>
bool parseWhole(const std::string& token, T& value) {
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be used: "12x" fails, and so does an out-of-range value.
    // std::from_chars also rejects a leading '+'.
    return ec == std::errc() && end == token.data() + token.size();
}

}  // namespace

int TextLines::toInt(const std::string& token) const {
    int value = 0;
    if (!parseWhole(token, value)) fail("expected a whole number, found '" + token + "'");
    return value;
}

double TextLines::toReal(const std::string& token) const {
    double value = 0;
    if (!parseWhole(token, value)) fail("expected a number, found '" + token + "'");
    return value;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ParseError(path.string(), 0, "cannot open file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ParseError(path.string(), 0, "cannot read file");
    return text.str();
}

}  // namespace content
