#pragma once
// GrabPhysics Kinematic: the body turns kinematic and the object is moved to the hand each fixed
// step. A precise grab sits on the marker; a snap grab slides its grab point into the hand at
// GrabSpeed (done journeyLength / GrabSpeed seconds after the grab) and eases its rotation.

#include "grab/FollowMode.h"

namespace Orvo {

class KinematicFollow final : public FollowMode {
public:
    GrabPhysics Physics() const override { return GrabPhysics::Kinematic; }
    void Attach(Hold& hold, Grabber& grabber) override;
    void FixedStep(Hold& hold, bool playerMoved) override;
    void HoldOn(Hold& hold, Grabber& remaining) override { Attach(hold, remaining); }
};

} // namespace Orvo
