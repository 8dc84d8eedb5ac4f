#pragma once
// What a desktop input backend saw since the last poll, in the order it happened.

#include "platform/core/Vec2.h"
#include "platform/desktop/KeyCode.h"

#include <optional>
#include <vector>

namespace eng {

struct DesktopInputReport {
    struct Key {
        KeyCode Code;
        bool Down;
    };
    struct MouseButton {
        int Button;  // 0 primary (left), 1 secondary (right), 2 middle
        bool Down;
    };

    std::vector<Key> Keys;
    std::vector<MouseButton> MouseButtons;
    Vec2 MouseDelta;                     // screen pixels, x right, y down
    Vec2 MouseScroll;                    // wheel notches, x right, y away from the user
    std::optional<Vec2> MousePosition;   // the last known pointer position, screen pixels
    bool QuitRequested = false;          // the window was closed

    // Adds what `later` saw after this report's events.
    void Append(const DesktopInputReport& later) {
        Keys.insert(Keys.end(), later.Keys.begin(), later.Keys.end());
        MouseButtons.insert(MouseButtons.end(), later.MouseButtons.begin(), later.MouseButtons.end());
        MouseDelta += later.MouseDelta;
        MouseScroll += later.MouseScroll;
        if (later.MousePosition) MousePosition = later.MousePosition;
        QuitRequested = QuitRequested || later.QuitRequested;
    }

    void Clear() {
        Keys.clear();
        MouseButtons.clear();
        MouseDelta = {};
        MouseScroll = {};
        MousePosition.reset();
        QuitRequested = false;
    }
};

} // namespace eng
