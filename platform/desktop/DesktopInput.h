#pragma once
// Keyboard and mouse as behaviour code reads them: keys and buttons held, pressed this frame and
// released this frame, the mouse axes "Mouse X" and "Mouse Y", the pointer position, and the
// cursor's lock and visibility. The system polls its backend in the scene's poll phase, so every
// Update of a frame sees the same state. A key or button pressed and released between two polls
// reads held for one frame (with its press edge) and released on the next, so code that reads only
// the held state still sees the tap. A scene without a DesktopInput has no keyboard or mouse:
// behaviours look it up with scene.GetSystem<eng::DesktopInput>() and treat nullptr as nothing held.

#include "platform/core/ListenerList.h"
#include "platform/core/Vec2.h"
#include "platform/desktop/DesktopInputBackend.h"
#include "platform/desktop/KeyCode.h"
#include "platform/scene/SceneSystem.h"

#include <bitset>
#include <memory>
#include <string_view>

namespace eng {

class DesktopInput : public SceneSystem {
public:
    // Axis units per pixel of mouse movement.
    static constexpr float MouseAxisPerPixel = 0.1f;
    static constexpr int MouseButtonCount = 3;

    explicit DesktopInput(std::unique_ptr<DesktopInputBackend> backend);

    DesktopInputBackend& GetBackend() const { return *backend_; }

    // Takes the backend's report (a window close asks the scene's Application to quit), then calls
    // the poll listeners.
    void Poll(Scene& scene) override;

    // Called at the end of every poll, with this frame's keys and mouse in place: what turns them into
    // another device's input (the desktop emulator's controllers) runs here, before any Update reads it.
    using PollListeners = ListenerList<>;
    PollListeners::Token AddPollListener(PollListeners::Handler listener) { return pollListeners_.Add(std::move(listener)); }
    void RemovePollListener(PollListeners::Token token) { pollListeners_.Remove(token); }

    bool GetKey(KeyCode key) const { return keys_.Held[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return keys_.Pressed[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return keys_.Released[Index(key)]; }

    // Buttons 0 (primary), 1 (secondary), 2 (middle); any other button reads as up.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    // "Mouse X": rightward movement this frame; "Mouse Y": upward movement this frame, in axis units.
    // Any other name reads 0.
    float GetAxis(std::string_view name) const;
    // This frame's pointer movement in screen pixels (x right, y down), as the backend reported it.
    Vec2 GetMouseDelta() const { return mouseDelta_; }
    // This frame's wheel turn in notches: y away from the user (scrolling up), x to the right.
    Vec2 GetMouseScrollDelta() const { return mouseScroll_; }
    Vec2 GetMousePosition() const { return mousePosition_; }

    bool GetCursorLocked() const { return cursorLocked_; }
    void SetCursorLocked(bool locked);
    bool GetCursorVisible() const { return cursorVisible_; }
    void SetCursorVisible(bool visible);

private:
    // Held, press and release state of one group of keys or buttons.
    template <std::size_t N> struct Edges {
        std::bitset<N> Held;
        std::bitset<N> Pressed;
        std::bitset<N> Released;
        std::bitset<N> ReleaseNextPoll;  // tapped within the last poll: up on the next

        void BeginPoll();
        void Apply(std::size_t index, bool down);
    };

    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
    static bool IsButton(int button) { return button >= 0 && button < MouseButtonCount; }

    std::unique_ptr<DesktopInputBackend> backend_;
    DesktopInputReport report_;
    Edges<KeyCodeCount> keys_;
    Edges<MouseButtonCount> buttons_;
    Vec2 mouseDelta_;
    Vec2 mouseScroll_;
    Vec2 mousePosition_;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
    PollListeners pollListeners_;
};

} // namespace eng
