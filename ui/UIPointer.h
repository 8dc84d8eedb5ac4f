#pragma once
// Sits on a controller's pointer object. It hands its transform to the VR UI module, so that the
// camera caster rides on it (the pointer enabled last owns the caster), and each frame shows a
// cursor where the module's current UI hit lies and a line from the pointer towards it. A hit
// distance of 0 means nothing is hit: cursor and line are hidden, as they are while the pointer is
// disabled.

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
    eng::Ref<eng::LineRenderer> lineRenderer;  // the one on this object when not set

    eng::GameObject* GetCursorInstance() const { return cursor_.Get(); }
    VRUISystem* GetUISystem() const { return uiSystem_.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<UIPointer>& t);

private:
    eng::Ref<eng::GameObject> cursor_;  // the copy of `cursor` made at creation
    eng::Ref<VRUISystem> uiSystem_;
};

} // namespace Orvo
