#pragma once
// Clamps the chosen axes of the local position into [Min, Max] every frame.

#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class ConstrainLocalPosition : public eng::Component {
public:
    bool ConstrainLocalX = false;
    float LocalXMin = -1.0f;
    float LocalXMax = 1.0f;
    bool ConstrainLocalY = false;
    float LocalYMin = -1.0f;
    float LocalYMax = 1.0f;
    bool ConstrainLocalZ = false;
    float LocalZMin = -1.0f;
    float LocalZMax = 1.0f;

    void Update() override;

    static void Reflect(eng::TypeBuilder<ConstrainLocalPosition>& t);
};

} // namespace Orvo
