// What the game's built-in calls reach: the runtime and the services around it. The program
// builds one for a run; tests build one with the pieces they need. A built-in that needs a
// piece the run does not have ends the game with a fatal error naming it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace runner {

class Runtime;
class Graphics;
class SaveArea;
class IniFiles;
class MobileAchievements;
class SteamStandIn;
class UrlOpener;

// The platform the game believes it runs on (`os_type`: 0 Windows, 1 macOS, 3 iOS, 4 Android,
// 6 Linux) and, for tests, a display size to report instead of the real one.
struct PlatformProfile {
    int osType = 1;
};

inline constexpr int os_windows = 0;
inline constexpr int os_macosx = 1;
inline constexpr int os_ios = 3;
inline constexpr int os_android = 4;
inline constexpr int os_linux = 6;

class Host {
  public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host the built-ins use (the last one made current).
    static Host& current() {
        if (!current_) [[unlikely]]
            noneCurrent();
        return *current_;
    }
    static bool hasCurrent();
    void makeCurrent();

    PlatformProfile platform;

    // Each piece, or a fatal error when the run has none.
    Runtime& runtime() const {
        if (!runtime_) [[unlikely]]
            missing("game");
        return *runtime_;
    }
    Graphics& gfx() const;
    IniFiles& ini() const;
    const SaveArea& saveArea() const;
    MobileAchievements& mobile() const;
    SteamStandIn& steam() const;
    UrlOpener& url() const;

    // Setting the pieces. The host does not own the runtime or the graphics.
    void setRuntime(Runtime* rt) { runtime_ = rt; }
    void setGraphics(Graphics* gfx) { gfx_ = gfx; }
    // The save area (and with it the ini layer and the desktop store's record), owned here.
    // The run claims the save folder: a second copy of the game on it saves nothing.
    void openSaveArea(const std::filesystem::path& saveFolder,
                      const std::filesystem::path& resourceFolder);
    void setHeadless(bool headless);  // url_open only records in headless runs

    // Once per frame, before the frame runs: services with their own clocks.
    void beginFrame();

  private:
    [[noreturn]] static void noneCurrent();
    [[noreturn]] static void missing(const char* what);

    static inline Host* current_ = nullptr;
    Runtime* runtime_ = nullptr;
    Graphics* gfx_ = nullptr;
    std::unique_ptr<SaveArea> saveArea_;
    std::unique_ptr<IniFiles> ini_;
    std::unique_ptr<SteamStandIn> steam_;
    std::unique_ptr<MobileAchievements> mobile_;
    std::unique_ptr<UrlOpener> url_;
};

}  // namespace runner
