#include "controls/HandleGFXHelper.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/core/Mathf.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {
namespace {

constexpr float HeldTurnRate = 10.0f;  // per second, toward the holding hand

} // namespace

void HandleGFXHelper::Start() { initialRot = GetTransform().GetLocalEulerAngles(); }

void HandleGFXHelper::Update() {
    Grabbable* handle = HandleGrabbable.Get();
    Grabber* holder = handle && handle->BeingHeld() ? handle->GetPrimaryGrabber() : nullptr;
    const eng::Transform* rest = LookAt.Get();
    if (!holder && !rest) return;
    eng::Transform& transform = GetTransform();
    const eng::Vec3 target = holder ? holder->GetTransform().GetPosition() : rest->GetPosition();
    const eng::Vec3 towards = target - transform.GetPosition();
    if (towards.SqrMagnitude() > 0.0f) {
        const float rate = holder ? HeldTurnRate : Speed;
        const float step = GetClock().DeltaTime * rate;
        transform.SetRotation(eng::Quat::Slerp(transform.GetRotation(), eng::Quat::LookRotation(towards), step));
    }
    const float y = eng::Mathf::Clamp(transform.GetLocalEulerAngles().y, LocalYMin, LocalYMax);
    transform.SetLocalEulerAngles({initialRot.x, y, initialRot.z});
}

void HandleGFXHelper::Reflect(eng::TypeBuilder<HandleGFXHelper>& t) {
    using T = HandleGFXHelper;
    t.Field("LookAt", &T::LookAt)
        .Field("HandleGrabbable", &T::HandleGrabbable)
        .Field("Speed", &T::Speed)
        .Field("LocalYMin", &T::LocalYMin)
        .Field("LocalYMax", &T::LocalYMax)
        .State("initialRot", &T::initialRot);
}

} // namespace Orvo
