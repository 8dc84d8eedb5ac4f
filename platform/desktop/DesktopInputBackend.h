#pragma once
// Where desktop input comes from: SDL2 for a real window, a scripted source for tests and headless
// runs. Main thread only.

#include "platform/desktop/DesktopInputReport.h"

namespace eng {

class DesktopInputBackend {
public:
    virtual ~DesktopInputBackend() = default;
    // Appends what happened since the last poll.
    virtual void Poll(DesktopInputReport& report) = 0;
    // Locks the pointer to the window (relative motion only) or frees it, and shows or hides it.
    virtual void ApplyCursor(bool locked, bool visible) = 0;
};

} // namespace eng
