#pragma once
// Moves the object's rigid body onto another transform's position in every fixed step, through the
// body's kinematic move, so that it pushes what lies in its way.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class FollowRigidbody : public eng::Component {
public:
    eng::Ref<eng::Transform> FollowTransform;

    void Start() override;
    void FixedUpdate() override;

    static void Reflect(eng::TypeBuilder<FollowRigidbody>& t);

private:
    eng::Ref<eng::Rigidbody> rigid;
};

} // namespace Orvo
