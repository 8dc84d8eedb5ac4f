#pragma once
// GrabPhysics FixedJoint: a fixed joint added to the grabber's object holds the body (anchored at the
// grab point for a snap grab), helped by the velocity drive; the object rides as the hand's child
// once 0.1 s have passed without contacts. Letting go removes that joint again.

#include "grab/FollowMode.h"

namespace Orvo {

class FixedJointFollow final : public FollowMode {
public:
    GrabPhysics Physics() const override { return GrabPhysics::FixedJoint; }
    void Attach(Hold& hold, Grabber& grabber) override;
    void FixedStep(Hold& hold, bool playerMoved) override;
    void Detach(Hold& hold, Grabber* grabber) override;
};

} // namespace Orvo
