#pragma once
// Keeps the object on another transform each frame: its world position and, with MatchRotation, its
// world rotation.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class FollowTransform : public eng::Component {
public:
    eng::Ref<eng::Transform> FollowTarget;
    bool MatchRotation = true;

    void Update() override;

    static void Reflect(eng::TypeBuilder<FollowTransform>& t);
};

} // namespace Orvo
