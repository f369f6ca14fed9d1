#include "runner/host.h"

#include "runner/fatal.h"
#include "runner/files/ini_files.h"
#include "runner/files/save_area.h"
#include "runner/gfx/graphics.h"
#include "runner/runtime.h"
#include "runner/services/store.h"
#include "runner/services/url.h"

namespace runner {

namespace {

template <typename T>
T& need(T* piece, const char* what) {
    if (!piece) fatal(std::string("this run has no ") + what);
    return *piece;
}

}  // namespace

void Host::noneCurrent() {
    fatal("a built-in was called with no game running");
}

void Host::missing(const char* what) {
    fatal(std::string("this run has no ") + what);
}

Host::Host()
    : mobile_(std::make_unique<MobileAchievements>()), url_(std::make_unique<UrlOpener>(true)) {
    // The newest Host becomes current; destroying it clears current_ only if no other Host was
    // made current since.
    current_ = this;
}

Host::~Host() {
    if (current_ == this) current_ = nullptr;
}

bool Host::hasCurrent() {
    return current_ != nullptr;
}
void Host::makeCurrent() {
    current_ = this;
}

Graphics& Host::gfx() const {
    return need(gfx_, "graphics");
}
IniFiles& Host::ini() const {
    return need(ini_.get(), "save area");
}
const SaveArea& Host::saveArea() const {
    return need(saveArea_.get(), "save area");
}
MobileAchievements& Host::mobile() const {
    return *mobile_;
}
SteamStandIn& Host::steam() const {
    return need(steam_.get(), "save area");
}
UrlOpener& Host::url() const {
    return *url_;
}

void Host::openSaveArea(const std::filesystem::path& saveFolder,
                        const std::filesystem::path& resourceFolder) {
    steam_.reset();
    ini_.reset();
    saveArea_ = std::make_unique<SaveArea>(saveFolder, resourceFolder);
    saveArea_->claim();
    ini_ = std::make_unique<IniFiles>(*saveArea_);
    steam_ = std::make_unique<SteamStandIn>(*saveArea_);
}

void Host::setHeadless(bool headless) {
    url_ = std::make_unique<UrlOpener>(headless);
}

void Host::beginFrame() {
    mobile_->tick();
}

}  // namespace runner
