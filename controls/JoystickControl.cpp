#include "controls/JoystickControl.h"

#include "controls/ControlAngles.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace Orvo {
namespace {

constexpr float PivotSlack = 1e-4f;          // metres off the pivot that are left to the joint
constexpr float TwistSlackDegrees = 0.01f;   // twist about the stick left to the joint

} // namespace

void JoystickControl::Start() {
    grab = GetComponent<Grabbable>();
    rb = GetComponent<eng::Rigidbody>();
}

bool JoystickControl::IsHeld() const { return grab && grab->BeingHeld(); }

void JoystickControl::Update() {
    if (eng::Rigidbody* body = rb.Get()) body->IsKinematic = KinematicWhileInactive && !IsHeld();

    eng::Transform& transform = GetTransform();
    // Only what has moved past the joint's own drift: writing the pose wakes the body, and a stick
    // at rest should fall asleep.
    if (transform.GetLocalPosition().SqrMagnitude() > PivotSlack * PivotSlack) transform.SetLocalPosition(eng::Vec3::Zero());
    const eng::Vec3 euler = transform.GetLocalEulerAngles();
    if (std::fabs(eng::Mathf::DeltaAngle(0.0f, euler.z)) > TwistSlackDegrees) transform.SetLocalEulerAngles({euler.x, euler.y, 0.0f});

    currentRotation = transform.GetLocalEulerAngles();
    angleX = WholeSignedDegrees(currentRotation.x);
    angleY = WholeSignedDegrees(currentRotation.y);
    KeepWithinRange();

    // From the angles as read, before the clamp: a frame that clamps may report past 0..100.
    const float range = MaxDegrees - MinDegrees;
    if (!(std::fabs(range) > 0.0f)) {
        LeverPercentageX = LeverPercentageZ = 0.0f;
        return;
    }
    LeverPercentageX = (angleX - MinDegrees) / range * 100.0f;
    LeverPercentageZ = (angleY - MinDegrees) / range * 100.0f;
    OnJoystickChange(LeverPercentageX, LeverPercentageZ);
}

void JoystickControl::FixedUpdate() {
    eng::Transform& transform = GetTransform();
    const float step = GetClock().DeltaTime * SmoothLookSpeed;
    if (IsHeld()) {
        Grabber* hand = grab->GetPrimaryGrabber();
        if (!hand) return;
        const eng::Quat before = transform.GetRotation();
        transform.LookAt(hand->GetTransform().GetPosition(), transform.GetUp());
        if (UseSmoothLook) {
            const eng::Quat looking = transform.GetRotation();
            transform.SetRotation(eng::Quat::Lerp(before, looking, step));
        }
        // However far the hand goes, the stick leans no farther than its range, so a held stick
        // reads 0 to 100 %.
        KeepWithinRange();
        return;
    }
    const eng::Rigidbody* body = rb.Get();
    if (grab && body && body->IsKinematic) {
        transform.SetLocalRotation(eng::Quat::Lerp(transform.GetLocalRotation(), eng::Quat::Identity(), step));
    }
}

void JoystickControl::KeepWithinRange() {
    eng::Transform& transform = GetTransform();
    const eng::Vec3 euler = transform.GetLocalEulerAngles();
    const float x = eng::Mathf::DeltaAngle(0.0f, euler.x);
    const float y = eng::Mathf::DeltaAngle(0.0f, euler.y);
    const float withinX = eng::Mathf::Clamp(x, MinDegrees, MaxDegrees);
    const float withinY = eng::Mathf::Clamp(y, MinDegrees, MaxDegrees);
    if (withinX != x || withinY != y) transform.SetLocalEulerAngles({withinX, withinY, euler.z});
}

void JoystickControl::OnJoystickChange(float leverX, float leverY) { onJoystickChange.Invoke(leverX, leverY); }

void JoystickControl::Reflect(eng::TypeBuilder<JoystickControl>& t) {
    using T = JoystickControl;
    t.Field("MinDegrees", &T::MinDegrees)
        .Field("MaxDegrees", &T::MaxDegrees)
        .Field("LeverPercentageX", &T::LeverPercentageX)
        .Field("LeverPercentageZ", &T::LeverPercentageZ)
        .Field("UseSmoothLook", &T::UseSmoothLook)
        .Field("SmoothLookSpeed", &T::SmoothLookSpeed)
        .Field("KinematicWhileInactive", &T::KinematicWhileInactive)
        .Field("onJoystickChange", &T::onJoystickChange)
        .State("currentRotation", &T::currentRotation)
        .State("angleX", &T::angleX)
        .State("angleY", &T::angleY);
}

} // namespace Orvo
