#pragma once
// A debug control that scales a list of objects uniformly: the right stick pulled back or H shrinks
// them, pushed forward or J grows them, by one unit per second, between 0.1 and 2.

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class PlayerScaler : public eng::Component {
public:
    std::vector<eng::Ref<eng::Transform>> ScaleObjects;
    float Scale = 1.0f;  // the current uniform scale

    void Update() override;

    static void Reflect(eng::TypeBuilder<PlayerScaler>& t);
};

} // namespace Orvo
