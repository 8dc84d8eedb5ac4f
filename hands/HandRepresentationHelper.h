#pragma once
// Hides a hand model while it is closer than DistanceToShow to another transform (for example the
// other hand, or a hand model that takes its place), and shows it again once it is that far away.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class HandRepresentationHelper : public eng::Component {
public:
    eng::Ref<eng::Transform> HandToToggle;
    eng::Ref<eng::Transform> OtherHandTransform;
    float DistanceToShow = 0.1f;

    void Update() override;

    static void Reflect(eng::TypeBuilder<HandRepresentationHelper>& t);
};

} // namespace Orvo
