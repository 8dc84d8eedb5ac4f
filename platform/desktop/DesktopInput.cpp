#include "platform/desktop/DesktopInput.h"

#include "platform/desktop/Application.h"
#include "platform/scene/Scene.h"

namespace eng {

DesktopInput::DesktopInput(std::unique_ptr<DesktopInputBackend> backend) : backend_(std::move(backend)) {}

void DesktopInput::Poll(Scene& scene) {
    report_.Clear();
    backend_->Poll(report_);
    pressed_.reset();
    released_.reset();
    buttonPressed_.fill(false);
    buttonReleased_.fill(false);
    // A press and a release within one frame report both edges and leave the key up.
    for (const auto& key : report_.Keys) {
        const std::size_t i = Index(key.Code);
        if (key.Down && !held_[i]) pressed_[i] = true;
        if (!key.Down && held_[i]) released_[i] = true;
        held_[i] = key.Down;
    }
    held_[Index(KeyCode::None)] = false;
    for (const auto& button : report_.MouseButtons) {
        if (!IsButton(button.Button)) continue;
        const auto i = static_cast<std::size_t>(button.Button);
        if (button.Down && !buttonHeld_[i]) buttonPressed_[i] = true;
        if (!button.Down && buttonHeld_[i]) buttonReleased_[i] = true;
        buttonHeld_[i] = button.Down;
    }
    mouseDelta_ = report_.MouseDelta;
    if (report_.MousePosition) mousePosition_ = *report_.MousePosition;
    if (report_.QuitRequested) {
        if (Application* app = scene.GetSystem<Application>()) app->RequestQuit();
    }
}

bool DesktopInput::GetMouseButton(int button) const {
    return IsButton(button) && buttonHeld_[static_cast<std::size_t>(button)];
}

bool DesktopInput::GetMouseButtonDown(int button) const {
    return IsButton(button) && buttonPressed_[static_cast<std::size_t>(button)];
}

bool DesktopInput::GetMouseButtonUp(int button) const {
    return IsButton(button) && buttonReleased_[static_cast<std::size_t>(button)];
}

float DesktopInput::GetAxis(std::string_view name) const {
    if (name == "Mouse X") return mouseDelta_.x * MouseAxisPerPixel;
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
