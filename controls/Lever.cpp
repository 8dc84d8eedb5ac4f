#include "controls/Lever.h"

#include "controls/ControlAngles.h"
#include "controls/ControlSound.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace Orvo {
namespace {

constexpr float SwitchOnPercent = 99.0f;
constexpr float SwitchOffPercent = 1.0f;
constexpr float PivotSlack = 1e-4f;  // metres off the pivot that are left to the joint

} // namespace

void Lever::Start() {
    grab = GetComponent<Grabbable>();
    rb = GetComponent<eng::Rigidbody>();
    hingeJoint = GetComponent<eng::HingeJoint>();
    configJoint = GetComponent<eng::ConfigurableJoint>();
    audioSource = GetComponent<eng::AudioSource>();
    if (!audioSource && (SwitchOnSound || SwitchOffSound)) audioSource = &GetGameObject().AddComponent<eng::AudioSource>();
}

bool Lever::IsHeld() const { return grab && grab->BeingHeld(); }

float Lever::Travel() const {
    if (const eng::HingeJoint* hinge = hingeJoint.Get()) return hinge->Limits.Max - hinge->Limits.Min;
    if (const eng::ConfigurableJoint* joint = configJoint.Get()) return joint->LinearLimit.Limit;
    return 0.0f;
}

float Lever::GetAnglePercentage(float currentAngle) {
    // A travel of no width has no percentages (the division would make infinities or NaN).
    const float travel = Travel();
    if (!(std::fabs(travel) > 0.0f)) return 0.0f;
    if (const eng::HingeJoint* hinge = hingeJoint.Get()) return (currentAngle - hinge->Limits.Min) / travel * 100.0f;
    return currentAngle / travel * 100.0f;
}

void Lever::Update() {
    const bool held = IsHeld();
    if (eng::Rigidbody* body = rb.Get()) body->IsKinematic = !AllowPhysicsForces && !held;
    if (!held) initialOffset = eng::Quat::Identity();

    eng::Transform& transform = GetTransform();
    // Only when it has moved off its pivot: writing the pose wakes the body, and the joint's own
    // drift of a few micrometres would keep a lever at rest from ever falling asleep.
    if (transform.GetLocalPosition().SqrMagnitude() > PivotSlack * PivotSlack) transform.SetLocalPosition(eng::Vec3::Zero());
    const float angle = WholeSignedDegrees(transform.GetLocalEulerAngles().x);
    LeverPercentage = GetAnglePercentage(angle);
    // A lever with a joint but no travel stays silent; one without a joint reads 0 and says so.
    const bool zeroTravel = (hingeJoint || configJoint) && !(std::fabs(Travel()) > 0.0f);
    if (zeroTravel) return;
    OnLeverChange(LeverPercentage);

    if (LeverPercentage > SwitchOnPercent && !switchedOn) {
        OnLeverUp();
    } else if (LeverPercentage < SwitchOffPercent && switchedOn) {
        OnLeverDown();
    }
}

void Lever::FixedUpdate() {
    eng::Transform& transform = GetTransform();
    const float dt = GetClock().DeltaTime;
    if (!IsHeld()) {
        if (grab && ReturnToCenter && !AllowPhysicsForces) {
            transform.SetLocalRotation(eng::Quat::Lerp(transform.GetLocalRotation(), eng::Quat::Identity(), dt * ReturnLookSpeed));
        }
        return;
    }
    Grabber* hand = grab->GetPrimaryGrabber();
    if (!hand) return;
    const eng::Quat before = transform.GetRotation();
    // The hand seen in the lever's own space, moved onto the plane the lever turns in.
    const eng::Vec3 local = transform.InverseTransformPoint(hand->GetTransform().GetPosition());
    const eng::Vec3 target = transform.TransformPoint({0.0f, local.y, local.z});
    transform.LookAt(target, transform.GetUp());
    const eng::Quat looking = transform.GetRotation();
    if (initialOffset == eng::Quat::Identity()) initialOffset = before * eng::Quat::Inverse(looking);
    if (!SnapToGrabber) transform.SetRotation(looking * initialOffset);
    if (UseSmoothLook) {
        const eng::Quat wanted = transform.GetRotation();
        transform.SetRotation(eng::Quat::Lerp(before, wanted, dt * SmoothLookSpeed));
    }
    KeepWithinHinge();
}

void Lever::KeepWithinHinge() {
    const eng::HingeJoint* hinge = hingeJoint.Get();
    if (!hinge || !hinge->UseLimits) return;
    // The turn about the pivot's axis (local x); what the look added about the other axes goes too.
    eng::Transform& transform = GetTransform();
    const eng::Quat local = transform.GetLocalRotation();
    const float degrees = 2.0f * std::atan2(local.x, local.w) * eng::Mathf::Rad2Deg;
    const float within = eng::Mathf::Clamp(eng::Mathf::DeltaAngle(0.0f, degrees), hinge->Limits.Min, hinge->Limits.Max);
    transform.SetLocalRotation(eng::Quat::AngleAxis(within, eng::Vec3::Right()));
}

void Lever::OnLeverChange(float percentage) { onLeverChange.Invoke(percentage); }

void Lever::OnLeverUp() {
    PlayOnSource(audioSource.Get(), SwitchOnSound);
    onLeverUp.Invoke();
    switchedOn = true;
}

void Lever::OnLeverDown() {
    PlayOnSource(audioSource.Get(), SwitchOffSound);
    onLeverDown.Invoke();
    switchedOn = false;
}

void Lever::Reflect(eng::TypeBuilder<Lever>& t) {
    using T = Lever;
    t.Field("SwitchOnSound", &T::SwitchOnSound)
        .Field("SwitchOffSound", &T::SwitchOffSound)
        .Field("LeverPercentage", &T::LeverPercentage)
        .Field("UseSmoothLook", &T::UseSmoothLook)
        .Field("SmoothLookSpeed", &T::SmoothLookSpeed)
        .Field("AllowPhysicsForces", &T::AllowPhysicsForces)
        .Field("ReturnToCenter", &T::ReturnToCenter)
        .Field("ReturnLookSpeed", &T::ReturnLookSpeed)
        .Field("SnapToGrabber", &T::SnapToGrabber)
        .Field("onLeverDown", &T::onLeverDown)
        .Field("onLeverUp", &T::onLeverUp)
        .Field("onLeverChange", &T::onLeverChange)
        .State("switchedOn", &T::switchedOn)
        .State("initialOffset", &T::initialOffset);
}

} // namespace Orvo
