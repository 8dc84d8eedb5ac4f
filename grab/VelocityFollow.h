#pragma once
// GrabPhysics Velocity: linked like the joint mode, but the joint goes slack and the body is driven
// by its velocity and angular velocity towards the hand; after 0.2 s without contacts the object
// rides as the hand's child.

#include "grab/JointFollow.h"

namespace Orvo {

class VelocityFollow final : public JointFollow {
public:
    GrabPhysics Physics() const override { return GrabPhysics::Velocity; }
    void FixedStep(Hold& hold, bool playerMoved) override;
};

} // namespace Orvo
