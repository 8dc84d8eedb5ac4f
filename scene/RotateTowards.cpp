/*
 * Each frame works out the whole turn from the present forward axis afresh and applies a capped
 * part of it, so a moving target is followed with no state kept between frames.
 */
#include "scene/RotateTowards.h"

#include "platform/core/Mathf.h"
#include "platform/core/Quat.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void RotateTowards::Update() {
    const eng::Transform* target = TargetTransform.Get();
    if (!target) return;
    eng::Transform& own = GetTransform();
    const eng::Vec3 toTarget = target->GetPosition() - own.GetPosition();
    // At the target's own position there is no direction to turn to.
    if (toTarget.SqrMagnitude() == 0.0f) return;
    const eng::Vec3 forward = own.GetForward();
    // The shortest turn onto the target, cut to this frame's share of it.
    const eng::Quat fullTurn = eng::Quat::FromToRotation(forward, toTarget);
    // A frame of 0.02 s allows about 1.15 degrees.
    const eng::Quat turn = eng::Quat::RotateTowards(eng::Quat::Identity(), fullTurn, GetClock().DeltaTime * eng::Mathf::Rad2Deg);
    own.SetForward(turn * forward);
}

void RotateTowards::Reflect(eng::TypeBuilder<RotateTowards>& t) { t.Field("TargetTransform", &RotateTowards::TargetTransform); }

} // namespace Orvo
