/*
 * Update and LateUpdate each lead to scaleBetween under a flag of their own; with both set the fit
 * is done twice a frame, the second time with the ends' latest positions.
 */
#include "scene/ScaleBetweenPoints.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void ScaleBetweenPoints::Update() {
    if (DoUpdate) scaleBetween();
}

void ScaleBetweenPoints::LateUpdate() {
    if (DoAfterUpdate) scaleBetween();
}

void ScaleBetweenPoints::scaleBetween() {
    const eng::Transform* begin = Begin.Get();
    const eng::Transform* end = End.Get();
    if (!begin || !end) return;
    eng::Transform& own = GetTransform();
    const eng::Vec3 from = begin->GetPosition();
    const eng::Vec3 to = end->GetPosition();
    if (LookAtTarget) {
        // LookAt aims from the object's own position, so it stands at Begin for the turn; the
        // midpoint is set last.
        own.SetPosition(from);
        own.LookAt(to, own.GetUp());
    }
    const eng::Vec3 scale = own.GetLocalScale();
    // Ends 3 m apart give a z scale of 3.
    own.SetLocalScale({scale.x, scale.y, eng::Vec3::Distance(from, to)});
    own.SetPosition((from + to) * 0.5f);
}

void ScaleBetweenPoints::Reflect(eng::TypeBuilder<ScaleBetweenPoints>& t) {
    using T = ScaleBetweenPoints;
    t.Field("Begin", &T::Begin)
        .Field("End", &T::End)
        .Field("DoUpdate", &T::DoUpdate)
        .Field("DoAfterUpdate", &T::DoAfterUpdate)
        .Field("LookAtTarget", &T::LookAtTarget);
}

} // namespace Orvo
