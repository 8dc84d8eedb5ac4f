#include "platform/ui/Button.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/ui/CanvasGroup.h"

namespace eng {

void Button::Awake() {
    DrawableRegistry::Join(*this, registrySlot_);
    if (!TargetGraphic) TargetGraphic = GetComponent<Graphic>();
    currentColor_ = fadeFrom_ = fadeTo_ = TargetColor();
    fadeElapsed_ = Colors.FadeDuration;
}

SelectionState Button::GetState() const {
    if (!Interactable) return SelectionState::Disabled;
    if (pressed_ && hovered_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Button::TargetColor() const {
    Color c = Colors.NormalColor;
    switch (GetState()) {
    case SelectionState::Highlighted: c = Colors.HighlightedColor; break;
    case SelectionState::Pressed: c = Colors.PressedColor; break;
    case SelectionState::Selected: c = Colors.SelectedColor; break;
    case SelectionState::Disabled: c = Colors.DisabledColor; break;
    case SelectionState::Normal: break;
    }
    return c * Colors.ColorMultiplier;
}

void Button::BeginFade(Color from) {
    fadeFrom_ = from;
    fadeTo_ = TargetColor();
    fadeElapsed_ = 0.0f;
    currentColor_ = fadeFrom_;
    if (Colors.FadeDuration <= 0.0f || !IsActiveAndEnabled()) {
        StopRoutine(fadeRoutine_);
        fading_ = false;
        return;
    }
    fading_ = true;
    if (!fadeRoutine_.IsRunning()) fadeRoutine_ = StartRoutine(Fade());
}

void Button::SetFlag(bool& flag, bool value) {
    // Pointer-down arrives on every held frame; only a change of state starts a fade.
    if (flag == value) return;
    const Color shown = GetCurrentColor();
    flag = value;
    BeginFade(shown);
}

bool Button::StepFade() {
    // Colours may be changed by code during a fade; follow the state's colour.
    if (TargetColor() != fadeTo_) {
        fadeFrom_ = currentColor_;
        fadeTo_ = TargetColor();
        fadeElapsed_ = 0.0f;
    }
    if (fadeElapsed_ >= Colors.FadeDuration) return false;
    fadeElapsed_ += GetClock().UnscaledDeltaTime;
    currentColor_ = Color::Lerp(fadeFrom_, fadeTo_, fadeElapsed_ / Colors.FadeDuration);
    return true;
}

// Steps after each frame's updates, from the frame after the change on.
Routine Button::Fade() {
    do {
        co_await NextFrame();
    } while (StepFade());
    fading_ = false;
}

void Button::OnDestroy() { DrawableRegistry::Leave(*this, registrySlot_); }

void Button::OnDisable() {
    hovered_ = false;
    pressed_ = false;
    StopRoutine(fadeRoutine_);
    fading_ = false;
    currentColor_ = fadeFrom_ = fadeTo_ = TargetColor();
}

void Button::Click() {
    if (!IsActiveAndEnabled() || !Interactable) return;
    for (const GameObject* g = &GetGameObject(); g; g = g->GetParentObject()) {
        if (auto* group = g->GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled() && !group->Interactable) return;
    }
    OnClick.Invoke();
}

void Button::OnPointerEnter(PointerEventData&) {
    SetFlag(hovered_, true);
}

void Button::OnPointerExit(PointerEventData&) {
    // A pointer that leaves ends the press look too: a press that follows the pointer (a controller's)
    // never sends pointer-up to a button it swept over or was released off, and the button would
    // otherwise look pressed on its next hover. A pointer that returns while held presses again.
    pressed_ = false;
    SetFlag(hovered_, false);
}

void Button::OnPointerDown(PointerEventData&) {
    SetFlag(pressed_, true);
}

void Button::OnPointerUp(PointerEventData&) {
    SetFlag(pressed_, false);
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("Interactable", &Button::Interactable)
        .Field("Colors", &Button::Colors)
        .Field("TargetGraphic", &Button::TargetGraphic)
        .Field("OnClick", &Button::OnClick)
        .Property("State", [](const Button& b) { return b.GetState(); })
        .Property("CurrentColor", [](const Button& b) { return b.GetCurrentColor(); })
        .Method("Click", &Button::Click);
}

} // namespace eng
