#pragma once
// Desktop input from SDL2. The window belongs to someone else (the renderer makes it); this backend
// only reads input. Each poll it takes the keyboard, mouse and quit events still in SDL's queue and
// leaves every other event there for the window's owner. An owner that drains the queue itself hands
// each event to HandleEvent instead; both ways can be mixed.
//
// SDL must be initialised (at least its event subsystem) for as long as this backend polls.

#include "platform/desktop/DesktopInputBackend.h"

#include <SDL2/SDL.h>

namespace eng {

class SdlDesktopInput : public DesktopInputBackend {
public:
    // The key an SDL key symbol stands for; None for keys the engine does not name.
    static KeyCode TranslateKey(SDL_Keycode symbol);
    // The engine's button number for an SDL mouse button; -1 for buttons beyond the middle one.
    static int TranslateMouseButton(Uint8 sdlButton);

    // Takes one event; events that are not input are ignored.
    void HandleEvent(const SDL_Event& event);

    void Poll(DesktopInputReport& report) override;
    void ApplyCursor(bool locked, bool visible) override;

private:
    DesktopInputReport pending_;
};

} // namespace eng
