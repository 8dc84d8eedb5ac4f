#pragma once
// GrabPhysics PhysicsJoint, the default: the grabber's configurable joint holds the object's body,
// firm while nothing touches it and soft (the grabbable's collision motion modes and springs) while
// it touches something and for 0.1 s after, or while a recoil asks for spring time. With the player
// moving, a firm object rides as the hand's child so the moving rig does not leave it behind. An
// object on a joint of its own (a control) is only ever led through the drives, so that its joint
// alone decides how far it goes.

#include "grab/FollowMode.h"

namespace Orvo {

class JointFollow : public FollowMode {
public:
    GrabPhysics Physics() const override { return GrabPhysics::PhysicsJoint; }
    // Links the body to the grabber's joint: a snap grab turns the object to the marker and anchors
    // its grab point on the hand; a precise grab keeps it where it was touched.
    void Attach(Hold& hold, Grabber& grabber) override;
    void FixedStep(Hold& hold, bool playerMoved) override;
};

} // namespace Orvo
