/*
 * Feeds SDL keyboard, mouse, gamepad, quit and focus events into the runtime's input state,
 * translating SDL codes into the game's codes. One controller is held at a time: the constructor
 * opens the first game controller present, hot-plug events open or close it, and controller events
 * from other devices are ignored by comparing instance ids. Mouse positions go through the
 * window's scaled surface and view 0 into room coordinates. poll drains the whole event queue on
 * each call.
 */
#include "runner/platform/sdl_input.h"

#include "runner/gfx/graphics.h"
#include "runner/runtime.h"

namespace runner {

SdlInput::SdlInput(Graphics& gfx, Runtime& rt) : gfx_(gfx), rt_(rt) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Stops at the first controller that opens; joysticks SDL does not treat as game controllers
    // are passed over.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) {
        if (SDL_IsGameController(i)) openController(i);
    }
}

SdlInput::~SdlInput() {
    closeController();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlInput::keyCode(SDL_Keycode key) {
    // SDL's letter keycodes are the lowercase letters in order, so they map to uppercase codes:
    // SDLK_c gives 'A' + 2, which is 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    switch (key) {
        case SDLK_LEFT:
            return vk_left;
        case SDLK_RIGHT:
            return vk_right;
        case SDLK_UP:
            return vk_up;
        case SDLK_DOWN:
            return vk_down;
        case SDLK_ESCAPE:
            return vk_escape;
        case SDLK_BACKSPACE:
            return vk_backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return vk_enter;
        case SDLK_SPACE:
            return vk_space;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return vk_shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return vk_control;
        case SDLK_LALT:
        case SDLK_RALT:
            return vk_alt;
        default:
            // Every other key, including keypad keys other than Enter, maps to 0.
            return 0;
    }
}

int SdlInput::buttonCode(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return gp_face1;
        case SDL_CONTROLLER_BUTTON_B:
            return gp_face2;
        case SDL_CONTROLLER_BUTTON_X:
            return gp_face3;
        case SDL_CONTROLLER_BUTTON_Y:
            return gp_face4;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return gp_shoulderl;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return gp_shoulderr;
        case SDL_CONTROLLER_BUTTON_BACK:
            return gp_select;
        case SDL_CONTROLLER_BUTTON_START:
            return gp_start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return gp_stickl;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return gp_stickr;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return gp_padu;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return gp_padd;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return gp_padl;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return gp_padr;
        default:
            return 0;
    }
}

void SdlInput::openController(int deviceIndex) {
    pad_ = SDL_GameControllerOpen(deviceIndex);
    // On failure pad_ stays null and the runtime's connected flag is left as it was.
    if (!pad_) return;
    // Later controller events name their device by this instance id, not by the device index used
    // to open it.
    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    rt_.input().setGamepadConnected(true);
}

void SdlInput::closeController() {
    // Also runs from the destructor when no controller is open; the connected flag is cleared
    // either way.
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
    rt_.input().setGamepadConnected(false);
}

// Window pixels to room coordinates: through the scaled copy of the surface, then the view.
void SdlInput::moveMouse(int windowX, int windowY) {
    const PixelRect dest = scaledDestination(gfx_.surfaceWidth(), gfx_.surfaceHeight(),
                                             static_cast<int>(gfx_.window_get_width()),
                                             static_cast<int>(gfx_.window_get_height()));
    // An empty destination would make the divisions below divide by zero.
    if (dest.w <= 0 || dest.h <= 0) return;
    const ViewDef& v = rt_.view(0);
    // The fraction across the drawn surface: with dest.x 80 and dest.w 640, window x 400 gives
    // 0.5, and a view 0 camera at x 0 with width 320 puts the mouse at 160. Points over the
    // borders give fractions outside 0 to 1, hence positions outside the camera.
    const double sx = static_cast<double>(windowX - dest.x) / dest.w;
    const double sy = static_cast<double>(windowY - dest.y) / dest.h;
    rt_.input().setMousePosition(v.cameraX + sx * v.cameraW, v.cameraY + sy * v.cameraH);
}

void SdlInput::poll() {
    InputState& in = rt_.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat key-downs are ignored, so a held key counts as one press; keys with
                // no game code still reach setKey as 0.
                if (!e.key.repeat) in.setKey(keyCode(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                moveMouse(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // The position is updated first so the press lands where the button event
                // happened.
                moveMouse(e.button.x, e.button.y);
                // Any button other than left and right counts as middle.
                const int b = e.button.button == SDL_BUTTON_LEFT    ? mb_left
                              : e.button.button == SDL_BUTTON_RIGHT ? mb_right
                                                                    : mb_middle;
                in.setMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // Here which is a device index; a second controller plugged in while one is held
                // stays closed.
                if (!pad_) openController(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (e.cdevice.which == padId_) closeController();
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (e.cbutton.which == padId_) {
                    in.setGamepadButton(
                        buttonCode(static_cast<SDL_GameControllerButton>(e.cbutton.button)),
                        e.type == SDL_CONTROLLERBUTTONDOWN);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.which == padId_) {
                    // Stick values run from -32768 to 32767, giving about -1 to 1; triggers run
                    // from 0 to 32767, so above 0.5 means pressed past half way.
                    const double v = e.caxis.value / 32767.0;
                    switch (e.caxis.axis) {
                        case SDL_CONTROLLER_AXIS_LEFTX:
                            in.setGamepadAxis(gp_axislh, v);
                            break;
                        case SDL_CONTROLLER_AXIS_LEFTY:
                            in.setGamepadAxis(gp_axislv, v);
                            break;
                        case SDL_CONTROLLER_AXIS_RIGHTX:
                            in.setGamepadAxis(gp_axisrh, v);
                            break;
                        case SDL_CONTROLLER_AXIS_RIGHTY:
                            in.setGamepadAxis(gp_axisrv, v);
                            break;
                        // The triggers act as the lower shoulder buttons.
                        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                            in.setGamepadButton(gp_shoulderlb, v > 0.5);
                            break;
                        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                            in.setGamepadButton(gp_shoulderrb, v > 0.5);
                            break;
                        default:
                            break;
                    }
                }
                break;
            case SDL_WINDOWEVENT:
                // Releases made while another window has focus never arrive here, so everything is
                // released when focus goes.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.releaseAll();
                break;
            default:
                break;
        }
    }
}

}  // namespace runner
