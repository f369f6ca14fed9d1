/*
 * Reads the list of level checks expected to fail and compares each check's outcome with it. read
 * loads a file and hands its text to parse, which turns each line into a (check, subject) entry.
 * judge then reports a failure that is not listed and a listed entry that now passes. Pair and
 * world subjects are built by the same two helpers the checks use, so entries and findings compare
 * as equal strings.
 */
#include "tools/solver/expected_failures.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/solver/level_rooms.h"

namespace solver {

namespace {

const CheckName* findCheck(std::string_view name) {
    for (const CheckName& c : kLevelChecks) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

}  // namespace

std::string pairSubject(const std::string& first, const std::string& second) {
    // Orders the names by byte comparison so that either order gives one subject: ("b", "a") and
    // ("a", "b") both give "a b".
    return first < second ? first + " " + second : second + " " + first;
}

std::string worldSubject(int world) {
    return "world " + std::to_string(world);
}

const std::filesystem::path& ExpectedFailures::defaultFile() {
    // Built once, on first use, from the source folder fixed at build time.
    static const std::filesystem::path file =
        std::filesystem::path(TARVOLIN_SOURCE_DIR) / "tests" / "expected_level_failures.txt";
    return file;
}

ExpectedFailures ExpectedFailures::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

ExpectedFailures ExpectedFailures::parse(const std::string& text, const std::string& fileName) {
    ExpectedFailures out;
    out.file_ = fileName;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // number counts every line, blank and comment lines too, so messages point at the right
        // line of the file.
        ++number;
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(fileName + ":" + std::to_string(number) + ": " + what);
        };
        // Everything from the first # on is a comment, so a line that is all comment is skipped as
        // blank.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const CheckName* check = findCheck(w[0]);
        // fail always throws, so check is never dereferenced as null below.
        if (!check) fail("no check is called " + w[0]);
        std::string subject;
        switch (check->subject) {
            case Subject::Level:
                if (w.size() != 2) fail(w[0] + " takes one level name");
                subject = w[1];
                break;
            case Subject::Pair:
                if (w.size() != 3 || w[1] == w[2]) fail(w[0] + " takes two level names");
                subject = pairSubject(w[1], w[2]);
                break;
            case Subject::World: {
                // The world must be a single digit below game::kWorldCount.
                const bool valid = w.size() == 3 && w[2].size() == 1 && w[2][0] >= '0' &&
                                   w[2][0] < '0' + game::kWorldCount;
                if (!valid || w[1] != "world") fail(w[0] + " takes a world: world 0 to world 7");
                subject = worldSubject(w[2][0] - '0');
                break;
            }
        }
        // Pair subjects are put in order first, so "alike a b" and "alike b a" count as listed
        // twice.
        if (!out.entries_.emplace(w[0], subject).second) fail("listed twice");
    }
    return out;
}

bool ExpectedFailures::listed(std::string_view check, const std::string& subject) const {
    return entries_.contains({std::string(check), subject});
}

std::string ExpectedFailures::judge(std::string_view check, const std::string& subject, bool fails,
                                    const std::string& why) const {
    const bool expected = listed(check, subject);
    // Of the four cases, a listed failure and an unlisted pass both give the empty message.
    if (fails && !expected)
        return subject + " fails the check \"" + std::string(check) + "\": " + why;
    if (!fails && expected) {
        return subject + " passes the check \"" + std::string(check) + "\" now: take its line \"" +
               std::string(check) + " " + subject + "\" out of " + file_;
    }
    return "";
}

std::vector<std::string> ExpectedFailures::subjects(std::string_view check) const {
    std::vector<std::string> out;
    // entries_ is an ordered set, so the subjects come back sorted.
    for (const auto& [c, subject] : entries_) {
        if (c == check) out.push_back(subject);
    }
    return out;
}

}  // namespace solver
