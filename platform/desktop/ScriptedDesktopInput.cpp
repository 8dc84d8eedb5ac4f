/*
 * Collects fed input in a pending report and hands it over on the next poll.
 */
#include "platform/desktop/ScriptedDesktopInput.h"

namespace eng {

void ScriptedDesktopInput::MoveMouse(Vec2 pixels) {
    pending_.MouseDelta += pixels;
    position_ += pixels;
    pending_.MousePosition = position_;
}

void ScriptedDesktopInput::Poll(DesktopInputReport& report) {
    report.Append(pending_);
    // Emptied so that no event is delivered twice; position_ persists across polls.
    pending_.Clear();
}

void ScriptedDesktopInput::ApplyCursor(bool locked, bool visible) {
    locked_ = locked;
    visible_ = visible;
}

} // namespace eng
