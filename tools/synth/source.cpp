/*
 * Splits source text into numbered lines of words, dropping comments and blank lines. It also
 * reads whole files and reports faults as SourceError with the file name and line number. Parsers
 * use SourceContext to check word counts, numbers and ranges, and each check throws on the first
 * fault it finds. parseNoteName turns note words into frequencies.
 */
#include "tools/synth/source.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace content {

std::vector<SourceLine> splitSource(std::string_view text) {
    std::vector<SourceLine> lines;
    int number = 0;
    std::size_t start = 0;
    // Using <= means a last line without a newline is still read. A trailing newline produces one
    // empty line, which is then dropped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Every line is counted, blank or not, so reported line numbers match the file.
        ++number;
        // A comment starts with a '#' that begins a word; inside a word it is a sharp (F#3).
        for (std::size_t i = 0; i < line.size(); ++i) {
            // In "note F#3 # low", the '#' of F#3 follows a letter and is kept, while the '#'
            // after the space starts the comment.
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line = line.substr(0, i);
                break;
            }
        }
        SourceLine parsed{number, {}};
        std::istringstream words{std::string(line)};
        // Extraction with >> splits at any white space, so a '\r' left by CRLF line endings never
        // ends up inside a word.
        for (std::string w; words >> w;) parsed.words.push_back(w);
        if (!parsed.words.empty()) lines.push_back(std::move(parsed));
        start = end + 1;
    }
    return lines;
}

std::string readSourceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path, 0, "cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void SourceContext::fail(const SourceLine& line, const std::string& message) const {
    fail(line.number, message);
}

void SourceContext::fail(int line, const std::string& message) const {
    throw SourceError(file_, line, message);
}

double SourceContext::number(const SourceLine& line, std::size_t i) const {
    if (i >= line.words.size()) fail(line, "'" + line.words[0] + "' needs more numbers");
    const std::string& w = line.words[i];
    double value = 0;
    // from_chars ignores the locale. The end check rejects trailing characters, so "1.5s" fails;
    // "inf" and "nan" parse but are then rejected by the finiteness check.
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(value)) {
        fail(line, "'" + w + "' is not a number");
    }
    return value;
}

double SourceContext::number(const SourceLine& line, std::size_t i, double lo, double hi) const {
    const double value = number(line, i);
    // Both bounds are inclusive.
    if (value < lo || value > hi) {
        std::ostringstream msg;
        msg << "'" << line.words[i] << "' is out of range (" << lo << " to " << hi << ")";
        fail(line, msg.str());
    }
    return value;
}

void SourceContext::expectArgs(const SourceLine& line, std::size_t min, std::size_t max) const {
    // A line always has a keyword, because splitSource drops empty lines, so this subtraction
    // never wraps. Three values given to 'env' produce "'env' takes 4 values, not 3".
    const std::size_t n = line.words.size() - 1;
    if (n < min || n > max) {
        std::ostringstream msg;
        msg << "'" << line.words[0] << "' takes ";
        if (min == max) {
            msg << min;
        } else {
            msg << min << " to " << max;
        }
        msg << " value" << (max == 1 ? "" : "s") << ", not " << n;
        fail(line, msg.str());
    }
}

// "F#3" gives semitone 5 + 1 = 6 and MIDI number 12 * 4 + 6 = 54, which is 440 * 2^(-15/12), about
// 185 Hz. hz is written only on success.
bool parseNoteName(std::string_view word, double& hz) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G') return false;
    int semitone = kSemitone[word[0] - 'A'];
    std::size_t i = 1;
    if (word[i] == '#') {
        ++semitone;
        ++i;
    } else if (word[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one octave digit, from 0 to 8, must close the word, so "C10" and "C-1" are refused.
    if (i + 1 != word.size() || word[i] < '0' || word[i] > '8') return false;
    const int midi = 12 * (word[i] - '0' + 1) + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

}  // namespace content
