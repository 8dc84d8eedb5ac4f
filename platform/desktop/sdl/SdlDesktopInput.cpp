/*
 * Translates SDL keyboard, mouse and quit events into the engine's report. HandleEvent gathers
 * them in pending_; Poll feeds it SDL's queue, appends the result to the caller's report and
 * empties pending_. Events handed to HandleEvent directly between polls therefore come out at the
 * next poll too. Cursor settings go straight to SDL and are not stored here.
 */
#include "platform/desktop/sdl/SdlDesktopInput.h"

#include <array>
#include <utility>

namespace eng {

KeyCode SdlDesktopInput::TranslateKey(SDL_Keycode symbol) {
    // SDL's letter symbols are consecutive ASCII codes and KeyCode lists A to Z in the same order,
    // so the offset carries over: SDLK_c is 2 past SDLK_a and gives KeyCode::C. The digits and F1
    // to F12 rely on the same matching order.
    if (symbol >= SDLK_a && symbol <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (symbol - SDLK_a));
    }
    if (symbol >= SDLK_0 && symbol <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (symbol - SDLK_0));
    }
    if (symbol >= SDLK_F1 && symbol <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (symbol - SDLK_F1));
    }
    // These symbols follow no common order with KeyCode, so they are searched pair by pair. Keypad
    // Enter shares Return with the main key.
    static constexpr std::array<std::pair<SDL_Keycode, KeyCode>, 33> others{{
        {SDLK_SPACE, KeyCode::Space},         {SDLK_RETURN, KeyCode::Return},
        {SDLK_ESCAPE, KeyCode::Escape},       {SDLK_TAB, KeyCode::Tab},
        {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_DELETE, KeyCode::Delete},
        {SDLK_INSERT, KeyCode::Insert},       {SDLK_HOME, KeyCode::Home},
        {SDLK_END, KeyCode::End},             {SDLK_PAGEUP, KeyCode::PageUp},
        {SDLK_PAGEDOWN, KeyCode::PageDown},   {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},      {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},    {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},   {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_RCTRL, KeyCode::RightControl},  {SDLK_LALT, KeyCode::LeftAlt},
        {SDLK_RALT, KeyCode::RightAlt},       {SDLK_MINUS, KeyCode::Minus},
        {SDLK_EQUALS, KeyCode::Equals},       {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
        {SDLK_RIGHTBRACKET, KeyCode::RightBracket}, {SDLK_SEMICOLON, KeyCode::Semicolon},
        {SDLK_QUOTE, KeyCode::Quote},         {SDLK_COMMA, KeyCode::Comma},
        {SDLK_PERIOD, KeyCode::Period},       {SDLK_SLASH, KeyCode::Slash},
        {SDLK_BACKSLASH, KeyCode::Backslash}, {SDLK_BACKQUOTE, KeyCode::BackQuote},
        {SDLK_KP_ENTER, KeyCode::Return},
    }};
    for (const auto& [sdl, key] : others) {
        if (sdl == symbol) return key;
    }
    return KeyCode::None;
}

int SdlDesktopInput::TranslateMouseButton(Uint8 sdlButton) {
    // SDL numbers the middle button 2 and the right one 3, the reverse of the engine's order, so
    // subtracting one would swap them.
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

void SdlDesktopInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.repeat) break;  // held keys repeat; the state has not changed
        KeyCode key = TranslateKey(event.key.keysym.sym);
        if (key != KeyCode::None) pending_.Keys.push_back({key, event.type == SDL_KEYDOWN});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = TranslateMouseButton(event.button.button);
        if (button >= 0) pending_.MouseButtons.push_back({button, event.type == SDL_MOUSEBUTTONDOWN});
        // Stored even when the button itself is dropped, since the event still tells where the
        // pointer is.
        pending_.MousePosition = Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        break;
    }
    case SDL_MOUSEMOTION:
        // Relative steps add up while the position is overwritten: moves of 3 and then 4 pixels
        // right give a delta of 7 and the latest position.
        pending_.MouseDelta += Vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
        pending_.MousePosition = Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEWHEEL: {
        // A "natural scrolling" wheel reports the other way round; the notches count as turned.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // The precise fields carry fractions of a notch, so two half-notch turns add up to one.
        pending_.MouseScroll += Vec2(event.wheel.preciseX, event.wheel.preciseY) * flip;
        break;
    }
    case SDL_QUIT: pending_.QuitRequested = true; break;
    default: break;
    }
}

void SdlDesktopInput::Poll(DesktopInputReport& report) {
    // Without the event subsystem the queue is left alone, but anything already pending is still
    // delivered.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleEvent(event);
    }
    report.Append(pending_);
    // Append only copies, so without this the next poll would report the same presses and movement
    // again.
    pending_.Clear();
}

void SdlDesktopInput::ApplyCursor(bool locked, bool visible) {
    // Without video there is no pointer to lock or hide.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace eng
