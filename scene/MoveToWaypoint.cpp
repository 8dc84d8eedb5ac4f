/*
 * Update counts the wait at a stop, and movePlatform, called from Update or FixedUpdate, takes the
 * step and on arrival restarts the wait and picks the next waypoint. reachedDelay holds back every
 * step until the wait is over; ReachedDestination stays true only where the chain has no next
 * stop.
 */
#include "scene/MoveToWaypoint.h"

#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"
#include "scene/Waypoint.h"

#include <algorithm>

namespace Orvo {
namespace {

constexpr float kArrivalDistance = 0.02f;  // metres from a waypoint that count as there

} // namespace

void MoveToWaypoint::Start() {
    rigid = GetComponent<eng::Rigidbody>();
    // Kinematic, so that gravity and collisions do not push the platform off its path.
    if (eng::Rigidbody* body = rigid.Get()) body->IsKinematic = true;
    previousPosition = GetTransform().GetPosition();
}

void MoveToWaypoint::Update() {
    if (!reachedDelay) {
        // The wait is counted here even when the steps are taken in FixedUpdate. A StartDelay of 0
        // is over at the first Update.
        delayedTime += GetClock().DeltaTime;
        reachedDelay = StartDelay <= delayedTime;
    }
    if (MoveInUpdate) movePlatform(GetClock().DeltaTime);
    const eng::Vec3 position = GetTransform().GetPosition();
    // Taken from the pose after the step, so it also holds moves made since the last Update by
    // fixed steps or by other code.
    PositionDifference = position - previousPosition;
    previousPosition = position;
}

void MoveToWaypoint::FixedUpdate() {
    if (MoveInFixedStep && !MoveInUpdate) movePlatform(GetClock().DeltaTime);
}

void MoveToWaypoint::movePlatform(float seconds) {
    const Waypoint* destination = Destination.Get();
    if (!IsActive || ReachedDestination || !reachedDelay || !destination) return;
    eng::Transform& own = GetTransform();
    const eng::Vec3 target = destination->GetTransform().GetPosition();
    // A negative speed counts as 0, so the platform stands still rather than backing away.
    eng::Vec3 next = eng::Vec3::MoveTowards(own.GetPosition(), target, std::max(MovementSpeed, 0.0f) * seconds);
    // Close enough counts as there, and there it stops: on the waypoint, not short of it.
    const bool arrived = eng::Vec3::Distance(next, target) <= kArrivalDistance;
    // At 2 m/s a step of 0.02 s covers 0.04 m; from 0.05 m away that leaves 0.01 m, within 0.02,
    // so the platform lands on the target.
    if (arrived) next = target;
    eng::Rigidbody* body = rigid.Get();
    if (body && GetClock().InFixedStep) {
        body->MovePosition(next);
    } else {
        own.SetPosition(next);
    }
    if (!arrived) return;
    reachedDelay = false;
    delayedTime = 0.0f;
    ReachedDestination = true;
    // The flag raised above is lowered again when the chain goes on; otherwise the check at the
    // top would block all further steps.
    if (Waypoint* following = destination->Destination.Get()) {
        Destination = following;
        ReachedDestination = false;
    }
}

void MoveToWaypoint::Reflect(eng::TypeBuilder<MoveToWaypoint>& t) {
    using T = MoveToWaypoint;
    t.Field("IsActive", &T::IsActive)
        .Field("Destination", &T::Destination)
        .Field("MovementSpeed", &T::MovementSpeed)
        .Field("ReachedDestination", &T::ReachedDestination)
        .Field("StartDelay", &T::StartDelay)
        .Field("MoveInUpdate", &T::MoveInUpdate)
        .Field("MoveInFixedStep", &T::MoveInFixedStep)
        .State("reachedDelay", &T::reachedDelay)
        .State("delayedTime", &T::delayedTime)
        .State("PositionDifference", &T::PositionDifference);
}

} // namespace Orvo
