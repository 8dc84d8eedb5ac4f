#include "controls/HandleGFXHelper.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/core/Mathf.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

#include <cmath>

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
    float y = transform.GetLocalEulerAngles().y;
    // The model turns about its parent's y axis only, so the target is looked at as it lies in the
    // plane across that axis: a hand that strays off the plane (pulling the handle straight out, or
    // holding it still a little in front) does not turn it.
    eng::Vec3 towards = target - transform.GetPosition();
    if (const eng::Transform* parent = transform.GetParent()) towards = parent->InverseTransformDirection(towards);
    towards.y = 0.0f;
    if (towards.SqrMagnitude() > 0.0f) {
        // The heading at which the model's forward, at its own tilt and roll, points that way.
        const eng::Vec3 forward = eng::Quat::Euler(initialRot.x, 0.0f, initialRot.z) * eng::Vec3::Forward();
        const float wanted = (std::atan2(towards.x, towards.z) - std::atan2(forward.x, forward.z)) * eng::Mathf::Rad2Deg;
        const float rate = holder ? HeldTurnRate : Speed;
        y = eng::Mathf::Repeat360(eng::Mathf::LerpAngle(y, wanted, GetClock().DeltaTime * rate));
    }
    transform.SetLocalEulerAngles({initialRot.x, eng::Mathf::Clamp(y, LocalYMin, LocalYMax), initialRot.z});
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
