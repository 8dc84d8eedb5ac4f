#pragma once
// Turns the object's forward axis towards a transform each frame, by at most frame time radians (one
// radian per second of game time), until it faces it.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class RotateTowards : public eng::Component {
public:
    eng::Ref<eng::Transform> TargetTransform;

    void Update() override;

    static void Reflect(eng::TypeBuilder<RotateTowards>& t);
};

} // namespace Orvo
