#pragma once
// Turns a visible handle model toward the hand that holds its handle, or toward a rest target when
// nobody does, only about its local y axis and only within LocalYMin..LocalYMax (Euler degrees,
// 0..360, a range that must not wrap past 0). The target is followed as it lies in the plane the
// model turns in, so only a hand that moves the handle round (presses it down) turns it. A door reads
// how far it is turned to unlatch.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;

class HandleGFXHelper : public eng::Component {
public:
    eng::Ref<eng::Transform> LookAt;
    eng::Ref<Grabbable> HandleGrabbable;
    float Speed = 5.0f;
    float LocalYMin = 215.0f;
    float LocalYMax = 270.0f;

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<HandleGFXHelper>& t);

private:
    eng::Vec3 initialRot;
};

} // namespace Orvo
