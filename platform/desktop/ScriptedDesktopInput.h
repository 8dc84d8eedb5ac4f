#pragma once
// Desktop input for tests and headless runs: keys, buttons and mouse movement are fed in and show
// up at the next poll, in the order fed. The cursor settings the system applies are kept for
// inspection.

#include "platform/desktop/DesktopInputBackend.h"

namespace eng {

class ScriptedDesktopInput : public DesktopInputBackend {
public:
    void PressKey(KeyCode key) { pending_.Keys.push_back({key, true}); }
    void ReleaseKey(KeyCode key) { pending_.Keys.push_back({key, false}); }
    void PressMouseButton(int button) { pending_.MouseButtons.push_back({button, true}); }
    void ReleaseMouseButton(int button) { pending_.MouseButtons.push_back({button, false}); }
    // Moves the pointer by this many screen pixels (x right, y down).
    void MoveMouse(Vec2 pixels);
    // Turns the wheel by this many notches (y away from the user, x to the right).
    void ScrollMouse(Vec2 notches) { pending_.MouseScroll += notches; }
    void RequestQuit() { pending_.QuitRequested = true; }

    bool IsCursorLocked() const { return locked_; }
    bool IsCursorVisible() const { return visible_; }

    void Poll(DesktopInputReport& report) override;
    void ApplyCursor(bool locked, bool visible) override;

private:
    DesktopInputReport pending_;
    Vec2 position_;
    bool locked_ = false;
    bool visible_ = true;
};

} // namespace eng
