#include "ui/UIPointer.h"

#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "ui/VRUISystem.h"

namespace Orvo {

void UIPointer::Awake() {
    if (cursor) cursor_ = eng::Instantiate(*cursor, GetScene());
    if (!lineRenderer) lineRenderer = GetComponent<eng::LineRenderer>();
    uiSystem_ = VRUISystem::Instance();
}

void UIPointer::OnEnable() {
    VRUISystem* module = uiSystem_.Get();
    if (!module) return;
    if (AutoUpdateUITransforms) {
        if (ControllerSide == ControllerHand::Right) {
            module->RightPointerTransform = &GetTransform();
        } else if (ControllerSide == ControllerHand::Left) {
            module->LeftPointerTransform = &GetTransform();
        }
    }
    module->UpdateControllerHand(ControllerSide);
}

void UIPointer::OnDisable() {
    // A pointer that is off points at nothing: its cursor and line would stay frozen at the last hit.
    if (eng::GameObject* shown = cursor_.Get()) shown->SetActive(false);
    if (eng::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(false);
}

void UIPointer::Update() {
    VRUISystem* module = uiSystem_.Get();
    const eng::PointerEventData* data = module ? module->GetEventData() : nullptr;
    if (!data) return;
    const eng::RaycastResult& hit = data->PointerCurrentRaycast;
    bool hitSomething = hit.Distance > 0.0f;
    if (eng::GameObject* shown = cursor_.Get()) {
        shown->GetTransform().SetPositionAndRotation(hit.WorldPosition, eng::Quat::FromToRotation(eng::Vec3::Forward(), hit.WorldNormal));
        shown->SetActive(hitSomething);
    }
    if (eng::LineRenderer* line = lineRenderer.Get()) {
        float distance = eng::Vec3::Distance(GetTransform().GetPosition(), hit.WorldPosition);
        line->UseWorldSpace = false;
        line->SetPositionCount(2);
        line->SetPosition(0, eng::Vec3::Zero());
        line->SetPosition(1, {0.0f, 0.0f, distance * LineDistanceModifier});
        line->SetEnabled(hitSomething);
    }
}

void UIPointer::Reflect(eng::TypeBuilder<UIPointer>& t) {
    t.Field("ControllerSide", &UIPointer::ControllerSide)
        .Field("AutoUpdateUITransforms", &UIPointer::AutoUpdateUITransforms)
        .Field("cursor", &UIPointer::cursor)
        .Field("LineDistanceModifier", &UIPointer::LineDistanceModifier)
        .Field("lineRenderer", &UIPointer::lineRenderer)
        .State("_cursor", &UIPointer::cursor_)
        .State("uiSystem", &UIPointer::uiSystem_);
}

} // namespace Orvo
