#pragma once
// Holds the two bodies in their relative pose as it was when the joint was made.

#include "platform/physics/Joint.h"

namespace eng {

class FixedJoint : public Joint {
public:
    Kind GetKind() const override { return Kind::Fixed; }
    static void Reflect(TypeBuilder<FixedJoint>& t);
};

} // namespace eng
