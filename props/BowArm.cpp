/*
 * Turns a limb between two rotations fixed in Start, its rest and its bent pose, by reading the
 * bow's DrawPercent in Update. The pose that Start finds becomes the rest.
 */
#include "props/BowArm.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"
#include "props/Bow.h"

namespace Orvo {

void BowArm::Start() {
    eng::Transform& t = GetTransform();
    _startRotation = t.GetLocalRotation();
    eng::Vec3 bent = t.GetLocalEulerAngles();
    // With neither axis chosen the bent pose equals the rest, and the limb stays still.
    if (RotateZ) {
        bent.z += RotateDegrees;
    } else if (RotateX) {
        bent.x += RotateDegrees;
    }
    _endRotation = eng::Quat::Euler(bent);
}

void BowArm::Update() {
    const Bow* bow = BowItem.Get();
    if (!bow) return;
    eng::Transform& t = GetTransform();
    const float draw = bow->DrawPercent();
    const float step = Speed * GetClock().DeltaTime;
    // At the defaults a draw of 70 bends the limb, 30 eases it back and 5 sets it straight; a 0.02
    // s frame turns it 50 * 0.02 = 1 degree.
    if (draw >= BowPercentStart) {
        t.SetLocalRotation(eng::Quat::RotateTowards(t.GetLocalRotation(), _endRotation, step));
    } else if (draw > StraightBelowPercent) {
        t.SetLocalRotation(eng::Quat::RotateTowards(t.GetLocalRotation(), _startRotation, step));
    } else {
        t.SetLocalRotation(_startRotation);
    }
}

void BowArm::Reflect(eng::TypeBuilder<BowArm>& t) {
    using C = BowArm;
    t.Field("BowItem", &C::BowItem)
        .Field("BowPercentStart", &C::BowPercentStart)
        .Field("RotateDegrees", &C::RotateDegrees)
        .Field("Speed", &C::Speed)
        .Field("RotateX", &C::RotateX)
        .Field("RotateZ", &C::RotateZ)
        .State("_startRotation", &C::_startRotation)
        .State("_endRotation", &C::_endRotation);
}

} // namespace Orvo
