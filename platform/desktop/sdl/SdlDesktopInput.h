#pragma once
// Desktop input from SDL2, and the one reader of SDL's event queue: each poll pumps the queue and
// drains it whole, keeping keyboard, mouse and quit events and dropping the rest, so that no kind of
// event piles up unread. The window belongs to someone else (the renderer makes it) and watches its
// own events as SDL queues them, without reading the queue.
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

    // Takes one event, as the poll does; events that are not input are ignored.
    void HandleEvent(const SDL_Event& event);

    void Poll(DesktopInputReport& report) override;
    void ApplyCursor(bool locked, bool visible) override;

private:
    DesktopInputReport pending_;
};

} // namespace eng
