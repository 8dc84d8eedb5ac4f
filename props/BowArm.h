#pragma once
// A bow limb that bends with the draw: from BowPercentStart on it turns towards its bent rotation
// (RotateDegrees more about its local X, or Z when RotateZ is set) at Speed degrees per second, and
// back towards its rest as the draw eases; at 5 % or less it is straight at once.

#include "platform/core/Quat.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class Bow;

class BowArm : public eng::Component {
public:
    static constexpr float StraightBelowPercent = 5.0f;

    eng::Ref<Bow> BowItem;
    float BowPercentStart = 50.0f;
    float RotateDegrees = 10.0f;
    float Speed = 50.0f;  // degrees per second
    bool RotateX = true;
    bool RotateZ = false;  // wins over RotateX

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<BowArm>& t);

private:
    eng::Quat _startRotation;
    eng::Quat _endRotation;
};

} // namespace Orvo
