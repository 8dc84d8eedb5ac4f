#pragma once
// Destroys its object DestroySeconds of game time after it starts (effects, debris, temporary props).

#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class DestroyObjectWithDelay : public eng::Component {
public:
    float DestroySeconds = 0.0f;

    void Start() override;

    static void Reflect(eng::TypeBuilder<DestroyObjectWithDelay>& t);
};

} // namespace Orvo
