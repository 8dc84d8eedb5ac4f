/*
 * Turns the backend's event report into per-frame keyboard and mouse state. Poll rolls the edge
 * sets over, replays the reported events in order and ends with the poll listeners; the getters
 * only read what that poll left behind. Cursor changes go the other way, out to the backend, and
 * only when a setting differs from the stored one.
 */
#include "platform/desktop/DesktopInput.h"

#include "platform/desktop/Application.h"
#include "platform/scene/Scene.h"

namespace eng {

DesktopInput::DesktopInput(std::unique_ptr<DesktopInputBackend> backend) : backend_(std::move(backend)) {}

// Taps held back by the last poll become this frame's releases and leave Held here, before any new
// event is applied.
template <std::size_t N> void DesktopInput::Edges<N>::BeginPoll() {
    Pressed.reset();
    Released = ReleaseNextPoll;
    Held &= ~ReleaseNextPoll;
    ReleaseNextPoll.reset();
}

// Down then up in one poll leaves Held and Pressed set, and the next BeginPoll turns that into
// Released. Down, up, down cancels the postponed release, so the key stays held.
template <std::size_t N> void DesktopInput::Edges<N>::Apply(std::size_t index, bool down) {
    if (down) {
        if (!Held[index]) Pressed[index] = true;
        Held[index] = true;
        ReleaseNextPoll[index] = false;
    } else if (Pressed[index]) {
        ReleaseNextPoll[index] = true;  // pressed in this poll: keep it down for this frame
    } else if (Held[index]) {
        Released[index] = true;
        Held[index] = false;
    }
}

void DesktopInput::Poll(Scene& scene) {
    report_.Clear();
    backend_->Poll(report_);
    keys_.BeginPoll();
    buttons_.BeginPoll();
    for (const auto& key : report_.Keys) {
        if (key.Code != KeyCode::None) keys_.Apply(Index(key.Code), key.Down);
    }
    for (const auto& button : report_.MouseButtons) {
        if (IsButton(button.Button)) buttons_.Apply(static_cast<std::size_t>(button.Button), button.Down);
    }
    mouseDelta_ = report_.MouseDelta;
    mouseScroll_ = report_.MouseScroll;
    // A report without a position keeps the last known one.
    if (report_.MousePosition) mousePosition_ = *report_.MousePosition;
    if (report_.QuitRequested) {
        if (Application* app = scene.GetSystem<Application>()) app->RequestQuit();
    }
    pollListeners_.Invoke();
}

bool DesktopInput::GetMouseButton(int button) const {
    return IsButton(button) && buttons_.Held[static_cast<std::size_t>(button)];
}

bool DesktopInput::GetMouseButtonDown(int button) const {
    return IsButton(button) && buttons_.Pressed[static_cast<std::size_t>(button)];
}

bool DesktopInput::GetMouseButtonUp(int button) const {
    return IsButton(button) && buttons_.Released[static_cast<std::size_t>(button)];
}

float DesktopInput::GetAxis(std::string_view name) const {
    if (name == "Mouse X") return mouseDelta_.x * MouseAxisPerPixel;
    // Screen y grows downwards, so a delta of -20 pixels reads as +2.
    if (name == "Mouse Y") return -mouseDelta_.y * MouseAxisPerPixel;
    return 0.0f;
}

void DesktopInput::SetCursorLocked(bool locked) {
    if (cursorLocked_ == locked) return;
    cursorLocked_ = locked;
    backend_->ApplyCursor(cursorLocked_, cursorVisible_);
}

void DesktopInput::SetCursorVisible(bool visible) {
    if (cursorVisible_ == visible) return;
    cursorVisible_ = visible;
    backend_->ApplyCursor(cursorLocked_, cursorVisible_);
}

} // namespace eng
