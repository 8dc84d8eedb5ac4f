/*
 * Shows the UI module's current hit as a cursor and a line. Awake copies and measures the cursor
 * and fetches the module; OnEnable has the module put its caster on the hand's pointer; Update
 * reads the hit from the module's event data and casts no ray itself. Without a module or event
 * data, Update leaves cursor and line as they are.
 */
#include "ui/UIPointer.h"

#include "platform/core/Mathf.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "ui/VRUISystem.h"

#include <cmath>

namespace Orvo {

void UIPointer::Awake() {
    if (cursor) cursor_ = eng::Instantiate(*cursor, GetScene());
    if (eng::GameObject* shown = cursor_.Get()) {
        cursorScale_ = shown->GetTransform().GetLocalScale();
        const auto* rect = shown->GetComponent<eng::RectTransform>();
        // A template 100 units high at scale 0.001 gives 0.1; one without a RectTransform counts
        // as 1 unit high before its scale.
        cursorHeight_ = (rect ? rect->GetSize().y : 1.0f) * cursorScale_.y;
    }
    if (!lineRenderer) lineRenderer = GetComponent<eng::LineRenderer>();
    uiSystem_ = VRUISystem::Instance();
}

void UIPointer::OnEnable() {
    VRUISystem* module = uiSystem_.Get();
    if (!module) return;
    // The transform has to be registered before UpdateControllerHand runs, which reads it to
    // choose the caster's parent. With AutoUpdateUITransforms off, the caster goes to whatever
    // transform the module already holds for that hand.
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
        if (hitSomething) KeepCursorSize(shown->GetTransform(), hit.WorldPosition);
        shown->SetActive(hitSomething);
    }
    if (eng::LineRenderer* line = lineRenderer.Get()) {
        float distance = eng::Vec3::Distance(GetTransform().GetPosition(), hit.WorldPosition);
        line->UseWorldSpace = false;
        line->SetPositionCount(2);
        line->SetPosition(0, eng::Vec3::Zero());
        // A hit 2 m away with a modifier of 0.8 ends the line at 1.6 along the local forward axis,
        // short of the cursor.
        line->SetPosition(1, {0.0f, 0.0f, distance * LineDistanceModifier});
        line->SetEnabled(hitSomething);
    }
}

void UIPointer::KeepCursorSize(eng::Transform& shown, eng::Vec3 hit) const {
    const eng::Camera* camera = eng::Camera::Main(GetScene());
    if (!camera || CursorScreenHeight <= 0.0f || cursorHeight_ <= 0.0f) return;
    // What a height covers on screen goes with its depth in front of the camera, not its distance.
    const eng::Transform& eye = camera->GetTransform();
    const float depth = eng::Vec3::Dot(hit - eye.GetPosition(), eye.GetForward());
    // A point level with the camera or behind it has no height on screen to match, so the cursor
    // keeps the scale it had.
    if (depth <= 0.0f) return;
    const float viewHeight = 2.0f * depth * std::tan(0.5f * camera->FieldOfView * eng::Mathf::Deg2Rad);
    // Scaling starts from cursorScale_, not from the current scale, so it does not compound over
    // frames. At depth 2 and a 60 degree field of view the view is about 2.31 high and a sixtieth
    // of that 0.0385, so a cursor 0.1 high is scaled by 0.385.
    shown.SetLocalScale(cursorScale_ * (CursorScreenHeight * viewHeight / cursorHeight_));
}

void UIPointer::Reflect(eng::TypeBuilder<UIPointer>& t) {
    t.Field("ControllerSide", &UIPointer::ControllerSide)
        .Field("AutoUpdateUITransforms", &UIPointer::AutoUpdateUITransforms)
        .Field("cursor", &UIPointer::cursor)
        .Field("LineDistanceModifier", &UIPointer::LineDistanceModifier)
        .Field("CursorScreenHeight", &UIPointer::CursorScreenHeight)
        .Field("lineRenderer", &UIPointer::lineRenderer)
        .State("_cursor", &UIPointer::cursor_)
        .State("uiSystem", &UIPointer::uiSystem_);
}

} // namespace Orvo
