#pragma once
// A spring between the two anchors: free while their distance lies within MinDistance..MaxDistance,
// pulled back towards that range by Spring (N/m) with Damper (N·s/m) outside it. Rotation is free.

#include "platform/physics/Joint.h"

namespace eng {

struct SpringJointSettings {
    float Spring = 10.0f;
    float Damper = 0.2f;
    float MinDistance = 0.0f;
    float MaxDistance = 0.0f;

    bool operator==(const SpringJointSettings&) const = default;
};

class SpringJoint : public Joint, public SpringJointSettings {
public:
    Kind GetKind() const override { return Kind::Spring; }
    static void Reflect(TypeBuilder<SpringJoint>& t);
};

} // namespace eng
