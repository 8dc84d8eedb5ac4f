/*
 * Casts a ray in each late update and carries the result to a line renderer and an end marker.
 * Start looks up the line once; LateUpdate then handles one of three cases: switched off, nothing
 * hit, or a hit. Each case sets both line and marker, since what an earlier frame left would
 * otherwise stay. Either may be missing and the other still works.
 */
#include "ui/LaserPointer.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"

namespace Orvo {

void LaserPointer::Start() { line_ = GetComponent<eng::LineRenderer>(); }

void LaserPointer::ShowEnd(bool shown) {
    if (eng::Transform* end = LaserEnd.Get()) end->GetGameObject().SetActive(shown);
}

void LaserPointer::LateUpdate() {
    eng::LineRenderer* drawn = line_.Get();
    if (!Active) {
        ShowEnd(false);
        if (drawn) drawn->SetEnabled(false);
        return;
    }
    if (drawn) drawn->SetEnabled(true);
    eng::Transform& self = GetTransform();
    eng::RaycastHit hit;
    bool hitSomething = eng::PhysicsWorld::Of(GetScene())
                            .Raycast(self.GetPosition(), self.GetForward(), hit, MaxRange, ValidLayers,
                                     eng::QueryTriggerInteraction::Ignore);
    if (!hitSomething) {
        if (drawn) {
            // The points are local here, on the object's own forward axis. UseWorldSpace is set in
            // both branches because a frame with a hit leaves it true.
            drawn->UseWorldSpace = false;
            drawn->SetPositionCount(2);
            drawn->SetPosition(0, eng::Vec3::Zero());
            drawn->SetPosition(1, {0.0f, 0.0f, MaxRange});
        }
        ShowEnd(false);
        return;
    }
    if (drawn) {
        // The hit point is in world coordinates, so the start has to be the object's world
        // position as well.
        drawn->UseWorldSpace = true;
        drawn->SetPositionCount(2);
        drawn->SetPosition(0, self.GetPosition());
        drawn->SetPosition(1, hit.Point);
    }
    ShowEnd(true);
    if (eng::Transform* end = LaserEnd.Get()) {
        end->SetPositionAndRotation(hit.Point, eng::Quat::FromToRotation(eng::Vec3::Forward(), hit.Normal));
    }
}

void LaserPointer::Reflect(eng::TypeBuilder<LaserPointer>& t) {
    t.Field("MaxRange", &LaserPointer::MaxRange)
        .Field("ValidLayers", &LaserPointer::ValidLayers)
        .Field("LaserEnd", &LaserPointer::LaserEnd)
        .Field("Active", &LaserPointer::Active)
        .State("line", &LaserPointer::line_);
}

} // namespace Orvo
