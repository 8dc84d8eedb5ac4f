#include "platform/ui/Button.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/CanvasGroup.h"

namespace eng {

void Button::Awake() {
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

void Button::BeginFade() {
    fadeFrom_ = currentColor_;
    fadeTo_ = TargetColor();
    fadeElapsed_ = 0.0f;
    if (Colors.FadeDuration <= 0.0f) currentColor_ = fadeTo_;
}

void Button::SetFlag(bool& flag, bool value) {
    // Pointer-down arrives on every held frame; only a change of state starts a fade.
    if (flag == value) return;
    flag = value;
    BeginFade();
}

void Button::Update() {
    // Colours may be changed by code at any time; follow the state's colour.
    if (TargetColor() != fadeTo_) BeginFade();
    if (fadeElapsed_ < Colors.FadeDuration) {
        fadeElapsed_ += GetClock().UnscaledDeltaTime;
        currentColor_ = Color::Lerp(fadeFrom_, fadeTo_, fadeElapsed_ / Colors.FadeDuration);
    } else {
        currentColor_ = fadeTo_;
    }
}

void Button::OnDisable() {
    hovered_ = false;
    pressed_ = false;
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
