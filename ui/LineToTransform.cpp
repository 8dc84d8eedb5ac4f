/*
 * Feeds a line renderer two local points: its own origin and the target's position brought into
 * this object's space.
 */
#include "ui/LineToTransform.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void LineToTransform::Start() {
    line_ = GetComponent<eng::LineRenderer>();
    if (line_) line_->UseWorldSpace = false;
}

void LineToTransform::LateUpdate() {
    eng::LineRenderer* drawn = line_.Get();
    eng::Transform* target = ConnectTo.Get();
    if (!drawn || !target) return;
    drawn->SetPositionCount(2);
    drawn->SetPosition(0, eng::Vec3::Zero());
    // For an unrotated, unscaled object at (1, 0, 0) and a target at (1, 2, 0) the end point is
    // (0, 2, 0).
    drawn->SetPosition(1, GetTransform().InverseTransformPoint(target->GetPosition()));
}

void LineToTransform::Reflect(eng::TypeBuilder<LineToTransform>& t) {
    t.Field("ConnectTo", &LineToTransform::ConnectTo).State("line", &LineToTransform::line_);
}

} // namespace Orvo
