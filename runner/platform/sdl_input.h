// Input from SDL: keyboard, mouse (in room coordinates) and gamepad slot 0 with hot-plug.
#pragma once

#include <SDL.h>

namespace runner {

class Graphics;
class Runtime;

class SdlInput {
  public:
    SdlInput(Graphics& gfx, Runtime& rt);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Takes every pending event into the runtime's input state.
    void poll();
    bool quitRequested() const { return quit_; }

    // The game's key code for an SDL key, 0 for keys the game does not know.
    static int keyCode(SDL_Keycode key);
    // The game's button code for an SDL controller button, 0 for none.
    static int buttonCode(SDL_GameControllerButton button);

  private:
    void openController(int deviceIndex);
    void closeController();
    void moveMouse(int windowX, int windowY);

    Graphics& gfx_;
    Runtime& rt_;
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    bool quit_ = false;
};

}  // namespace runner
