#pragma once
// Stretches the object between two transforms, as a beam or a rope: its z scale becomes the distance
// between them and it sits at their midpoint, each frame and/or after all updates. With LookAtTarget
// it also turns to face from Begin towards End.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class ScaleBetweenPoints : public eng::Component {
public:
    eng::Ref<eng::Transform> Begin;
    eng::Ref<eng::Transform> End;
    bool DoUpdate = true;
    bool DoAfterUpdate = false;
    bool LookAtTarget = false;

    void Update() override;
    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<ScaleBetweenPoints>& t);

private:
    void scaleBetween();
};

} // namespace Orvo
