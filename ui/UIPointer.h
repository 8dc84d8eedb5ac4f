#pragma once
// Sits on a controller's pointer object. It hands its transform to the VR UI module, so that the
// camera caster rides on it (the pointer enabled last owns the caster), and each frame shows a
// cursor where the module's current UI hit lies and a line from the pointer towards it. A hit
// distance of 0 means nothing is hit: cursor and line are hidden, as they are while the pointer is
// disabled. The cursor keeps one size on screen however far the panel is: it is scaled each frame so
// that it covers CursorScreenHeight of the main camera's view.

#include "input/ControllerHand.h"
#include "platform/scene/Component.h"

namespace eng {
class LineRenderer;
}

namespace Orvo {

class VRUISystem;

class UIPointer : public eng::Component {
public:
    ControllerHand ControllerSide = ControllerHand::Right;
    bool AutoUpdateUITransforms = true;   // register this transform as that hand's pointer transform
    eng::Ref<eng::GameObject> cursor;     // template of the cursor shown at the hit
    float LineDistanceModifier = 0.8f;    // share of the hit distance the line covers
    // Share of the view's height the cursor covers (12 pixels of 720); 0 keeps the template's size.
    float CursorScreenHeight = 1.0f / 60.0f;
    eng::Ref<eng::LineRenderer> lineRenderer;  // the one on this object when not set

    eng::GameObject* GetCursorInstance() const { return cursor_.Get(); }
    VRUISystem* GetUISystem() const { return uiSystem_.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<UIPointer>& t);

private:
    // Scales the cursor at `hit` to CursorScreenHeight of the main camera's view.
    void KeepCursorSize(eng::Transform& shown, eng::Vec3 hit) const;

    eng::Ref<eng::GameObject> cursor_;  // the copy of `cursor` made at creation
    eng::Vec3 cursorScale_;             // the copy's scale as made
    float cursorHeight_ = 1.0f;         // its height at that scale, metres
    eng::Ref<VRUISystem> uiSystem_;
};

} // namespace Orvo
