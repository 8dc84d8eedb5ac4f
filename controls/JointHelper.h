#pragma once
// Holds chosen local position, rotation (Euler) and scale axes of a jointed part at their start
// values, after every per-frame update and again every physics step, so that a joint's give never
// shows on the axes the part must not move along.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class JointHelper : public eng::Component {
public:
    bool LockXPosition = false;
    bool LockYPosition = false;
    bool LockZPosition = false;
    bool LockXScale = true;
    bool LockYScale = true;
    bool LockZScale = true;
    bool LockXRotation = false;
    bool LockYRotation = false;
    bool LockZRotation = false;

    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    static void Reflect(eng::TypeBuilder<JointHelper>& t);

private:
    void LockAxes();

    eng::Vec3 initialPosition;
    eng::Vec3 initialRotation;
    eng::Vec3 initialScale;
    eng::Vec3 currentPosition;
    eng::Vec3 currentScale;
    eng::Vec3 currentRotation;
};

} // namespace Orvo
