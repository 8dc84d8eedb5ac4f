#include "scene/LookAtTransform.h"

#include "platform/core/Quat.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace Orvo {
namespace {

// Below this sine of the angle between the look direction and the up hint, the hint says nothing
// about the roll and the forward direction takes its place.
constexpr float kParallelSine = 1e-3f;

} // namespace

void LookAtTransform::Update() {
    if (UseUpdate) lookAt();
}

void LookAtTransform::LateUpdate() {
    if (UseAfterUpdate) lookAt();
}

void LookAtTransform::lookAt() {
    const eng::Transform* target = LookAt.Get();
    if (!target) return;
    eng::Transform& own = GetTransform();
    const eng::Vec3 direction = (target->GetPosition() - own.GetPosition()).Normalized();
    if (direction.SqrMagnitude() == 0.0f) return;
    if (UseLerp) {
        own.SetRotation(eng::Quat::Slerp(own.GetRotation(), eng::Quat::LookRotation(direction), GetClock().DeltaTime * Speed));
        return;
    }
    // Upright, as the eased turn is; straight above or below, where the world's up says nothing about
    // the roll, the object's own up (then across the look direction) keeps it where it was.
    eng::Vec3 up = eng::Vec3::Up();
    if (eng::Vec3::Cross(up, direction).Magnitude() < kParallelSine) up = own.GetUp();
    own.SetRotation(eng::Quat::LookRotation(direction, up));
}

void LookAtTransform::Reflect(eng::TypeBuilder<LookAtTransform>& t) {
    using T = LookAtTransform;
    t.Field("LookAt", &T::LookAt)
        .Field("UseLerp", &T::UseLerp)
        .Field("Speed", &T::Speed)
        .Field("UseUpdate", &T::UseUpdate)
        .Field("UseAfterUpdate", &T::UseAfterUpdate);
}

} // namespace Orvo
