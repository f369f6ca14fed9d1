#include "runner/services/store.h"

#include <algorithm>
#include <cstdio>

#include "runner/fatal.h"
#include "runner/files/atomic_write.h"
#include "runner/services/args.h"

namespace runner {

void MobileAchievements::achievement_post(const RValue& id, const RValue& percent) {
    posts_.push_back(Post{std::string(textArg(id, "achievement_post", 1)),
                          numberArg(percent, "achievement_post", 2)});
}

void MobileAchievements::achievement_login() {
    // A login while already signed in changes nothing. A login while a sign-in is pending only
    // sets the pending flag again.
    if (signedIn_) return;
    if (timing_ == SignIn::Immediate) {
        signedIn_ = true;
    } else {
        signInPending_ = true;
    }
}

void MobileAchievements::achievement_logout() {
    signedIn_ = false;
    signInPending_ = false;
}

void MobileAchievements::tick() {
    if (signInPending_) {
        signedIn_ = true;
        signInPending_ = false;
    }
}

namespace {

// A name that fits one line of the record file.
std::string achievementName(const RValue& v, const char* builtin) {
    const std::string_view name = textArg(v, builtin, 1);
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
        // Control characters, '\n' among them, would break the one-name-per-line record. Bytes
        // from 0x80 up pass, so UTF-8 names are kept.
        return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
    });
    if (name.empty() || !printable) {
        fatal(std::string(builtin) + ": \"" + std::string(name) + "\" is not an achievement name");
    }
    return std::string(name);
}

}  // namespace

SteamStandIn::SteamStandIn(SaveArea& area)
    : recordPath_(area.workingDirectory() + kRecordName), area_(area) {
    const auto read = area_.read(recordPath_);
    // When read yields nothing, the set stays empty and every achievement reads as locked.
    if (!read) return;
    const std::string& text = *read;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A trailing '\r' is dropped so that CRLF line ends give the same names, and empty lines
        // are skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) unlocked_.insert(line);
        start = end + 1;
    }
}

bool SteamStandIn::steam_get_achievement(const RValue& name) const {
    return unlocked_.contains(achievementName(name, "steam_get_achievement"));
}

void SteamStandIn::steam_set_achievement(const RValue& name) {
    const std::string n = achievementName(name, "steam_set_achievement");
    if (unlocked_.contains(n)) return;
    // The record is written from a copy, so a failed write leaves unlocked_ as it was. Since the
    // set is ordered, the record lists names sorted, not in unlock order.
    std::set<std::string> withNew = unlocked_;
    withNew.insert(n);
    std::string text;
    for (const std::string& known : withNew) text += known + "\n";
    if (area_.write(recordPath_, text) == WriteResult::Failed) return;
    unlocked_ = std::move(withNew);
    std::fprintf(stderr, "tarvolin: achievement unlocked: %s\n", n.c_str());
}

}  // namespace runner
