/*
 * Keeps an object inside a local box by correcting it afterwards: the position is read, the
 * enabled axes are clamped and the result is written back.
 */
#include "controls/ConstrainLocalPosition.h"

#include "platform/core/Mathf.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void ConstrainLocalPosition::Update() {
    // With no axis enabled the transform is not written at all.
    if (!ConstrainLocalX && !ConstrainLocalY && !ConstrainLocalZ) return;
    eng::Transform& transform = GetTransform();
    eng::Vec3 p = transform.GetLocalPosition();
    // With the default limits an x of 1.3 becomes 1 and 0.4 stays. Each axis is clamped by itself,
    // so an object at one limit can still slide along the others.
    if (ConstrainLocalX) p.x = eng::Mathf::Clamp(p.x, LocalXMin, LocalXMax);
    if (ConstrainLocalY) p.y = eng::Mathf::Clamp(p.y, LocalYMin, LocalYMax);
    if (ConstrainLocalZ) p.z = eng::Mathf::Clamp(p.z, LocalZMin, LocalZMax);
    transform.SetLocalPosition(p);
}

void ConstrainLocalPosition::Reflect(eng::TypeBuilder<ConstrainLocalPosition>& t) {
    using T = ConstrainLocalPosition;
    t.Field("ConstrainLocalX", &T::ConstrainLocalX)
        .Field("LocalXMin", &T::LocalXMin)
        .Field("LocalXMax", &T::LocalXMax)
        .Field("ConstrainLocalY", &T::ConstrainLocalY)
        .Field("LocalYMin", &T::LocalYMin)
        .Field("LocalYMax", &T::LocalYMax)
        .Field("ConstrainLocalZ", &T::ConstrainLocalZ)
        .Field("LocalZMin", &T::LocalZMin)
        .Field("LocalZMax", &T::LocalZMax);
}

} // namespace Orvo
