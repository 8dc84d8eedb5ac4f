#pragma once
// A platform that travels a chain of waypoints at MovementSpeed metres per second, waiting StartDelay
// seconds before it sets off and at every stop; it stops for good at the end of an open chain and
// goes round a closed one for ever. Its kinematic rigid body (made kinematic at start) carries what
// rides on it; objects that carry the player also have the MovingPlatform marker.
//
// It moves once per frame in the frame update (MoveInUpdate), which keeps a rider's view smooth at any
// display rate, the rigid body following its transform; or, with only MoveInFixedStep, once per fixed
// step through the body's kinematic move. With both on it moves in the frame update only, so that it
// goes at MovementSpeed and no faster. A step never carries it past the waypoint it is heading for,
// however fast it goes.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Waypoint;

class MoveToWaypoint : public eng::Component {
public:
    bool IsActive = true;
    eng::Ref<Waypoint> Destination;   // the waypoint it is heading for
    float MovementSpeed = 1.0f;       // metres per second
    bool ReachedDestination = false;  // at the last waypoint of an open chain, for good
    float StartDelay = 0.0f;          // seconds to wait before setting off and at each waypoint
    eng::Vec3 PositionDifference;     // how far it moved in the last frame
    bool MoveInUpdate = true;
    bool MoveInFixedStep = true;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(eng::TypeBuilder<MoveToWaypoint>& t);

private:
    // Moves towards the destination by a step of `seconds`, arriving there at most.
    void movePlatform(float seconds);

    bool reachedDelay = false;  // the wait at the current stop is over
    float delayedTime = 0.0f;
    eng::Vec3 previousPosition;
    eng::Ref<eng::Rigidbody> rigid;
};

} // namespace Orvo
