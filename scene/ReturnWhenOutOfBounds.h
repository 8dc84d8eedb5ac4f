#pragma once
// Puts an object back where it started when it leaves the room's heights: below MinElevation (it
// fell off the world) or above MaxElevation. A rigid body comes back at rest. It sits on the
// object, which need not have a body.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class ReturnWhenOutOfBounds : public eng::Component {
public:
    float MinElevation = -10.0f;  // world heights, metres
    float MaxElevation = 1000.0f;

    void Start() override;
    void FixedUpdate() override;

    static void Reflect(eng::TypeBuilder<ReturnWhenOutOfBounds>& t);

private:
    eng::Ref<eng::Rigidbody> body_;
    eng::Vec3 startPosition_;
    eng::Quat startRotation_;
};

} // namespace Orvo
