#pragma once
// A clickable UI button. It tints its target graphic by state (normal, highlighted while the pointer
// is over it, pressed from pointer-down until pointer-up or the pointer leaves, disabled when not
// interactable), fading over the colour block's fade duration, and fires OnClick when clicked by the
// pointer or by Click(). A button costs nothing per frame while its colour is settled: a change of
// state runs a routine that fades one step a frame, and colours changed by code on a settled button
// show at once. From Awake to OnDestroy it is listed in the scene's DrawableRegistry, so the UI
// drawing finds the tints (a button switched off still tints its graphic).

#include "platform/reflect/EventList.h"
#include "platform/ui/ColorBlock.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace eng {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Button : public Component,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool Interactable = true;
    ColorBlock Colors;
    Ref<Graphic> TargetGraphic;   // the graphic tinted by state; the object's own graphic when unset
    EventList<> OnClick;

    // Fires OnClick when the button is active, enabled and interactable.
    void Click();
    SelectionState GetState() const;
    // The tint the target graphic currently shows (state colour times multiplier, mid-fade or settled).
    Color GetCurrentColor() const { return fading_ ? currentColor_ : TargetColor(); }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

    static void Reflect(TypeBuilder<Button>& t);

private:
    Color TargetColor() const;
    // Fades from `from` (what showed before the state changed) to the state's colour.
    void BeginFade(Color from);
    // One frame of the fade; false once the colour has settled.
    bool StepFade();
    Routine Fade();
    void SetFlag(bool& flag, bool value);

    bool hovered_ = false;
    bool pressed_ = false;
    Color currentColor_ = Color::White();
    Color fadeFrom_ = Color::White();
    Color fadeTo_ = Color::White();
    float fadeElapsed_ = 0.0f;
    bool fading_ = false;  // the fade routine runs
    RoutineHandle fadeRoutine_;
    int registrySlot_ = -1;  // place in the scene's drawable registry (the renderer reads the tints)
};

} // namespace eng
