/*
 * Turns controller input into requests to take, pull or release an object. Update refreshes the
 * grip window, the closest-object notifications and the velocity history before it chooses between
 * TryGrab and TryRelease. A near candidate goes through GrabGrabbable to Hold::Take, a remote one
 * to Hold::Pull, and letting go runs through Hold::Release until DidDrop clears the held state.
 * HeldGrabbable and flyingGrabbable steer these paths. Start has to come first, since it finds the
 * tracker and the input source and stores the hand model's rest pose.
 */
#include "grab/Grabber.h"

#include "grab/Grabbable.h"
#include "grab/GrabbableEvents.h"
#include "grab/GrabbablesInTrigger.h"
#include "grab/Hold.h"
#include "input/InputBridge.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/desktop/Application.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace Orvo {

namespace {

constexpr float RemotePullTimeoutSeconds = 5.0f;

eng::Vec3 Average(const std::vector<eng::Vec3>& samples) {
    // Avoids a division by zero: until the first frame with time in it there are no samples.
    if (samples.empty()) return eng::Vec3::Zero();
    eng::Vec3 sum;
    for (eng::Vec3 v : samples) sum += v;
    return sum / static_cast<float>(samples.size());
}

// Appends a sample and keeps fewer than `bound` of them, oldest first.
void Record(std::vector<eng::Vec3>& history, eng::Vec3 sample, float bound) {
    history.push_back(sample);
    // With a bound of 3, the third sample brings the size to 3, the oldest is erased and two
    // remain. One erase is enough because each call adds one sample.
    if (static_cast<float>(history.size()) >= bound) history.erase(history.begin());
}

// The rotation from `previous` to `current` as an angular velocity over `seconds`. ToAngleAxis takes
// the short way round (at most half a turn), so a small wrist turn never reads as a spin of nearly a
// full turn the other way.
eng::Vec3 AngularVelocityBetween(eng::Quat previous, eng::Quat current, float seconds) {
    float degrees = 0.0f;
    eng::Vec3 axis;
    (current * eng::Quat::Inverse(previous)).ToAngleAxis(degrees, axis);
    // The axis and angle describe the turn that leads from `previous` to `current`. A turn of 9
    // degrees in 0.1 seconds gives about 1.57 radians per second. `seconds` must be above zero.
    return axis * (degrees * eng::Mathf::Deg2Rad / seconds);
}

} // namespace

void Grabber::Start() {
    // Looked up before a joint is added below, so that a null `rb` there still means the object
    // came without a body.
    rb = GetComponent<eng::Rigidbody>();
    grabsInTrigger = GetComponent<GrabbablesInTrigger>();
    joint = GetComponent<eng::ConfigurableJoint>();
    input = InputBridge::Instance();

    if (!joint) {
        joint = &GetGameObject().AddComponent<eng::ConfigurableJoint>();
        joint->RotationDriveMode = eng::RotationDriveMode::Slerp;
        // The joint brings a body of its own when the object had none; the grabber's object follows
        // its controller, so that body must not fall under gravity.
        if (!rb) {
            if (auto* added = GetComponent<eng::Rigidbody>()) added->IsKinematic = true;
        }
    }

    // ResetHandGraphics restores this parent and local pose, so they must be read before the
    // object equipped at the end of Start can borrow the hand model.
    if (HandsGraphics) {
        handsGraphicsParent = HandsGraphics->GetParent();
        handsGraphicsPosition = HandsGraphics->GetLocalPosition();
        handsGraphicsRotation = HandsGraphics->GetLocalRotation();
        handsGraphicsGrabberOffset = HandsGraphics->GetPosition() - GetTransform().GetPosition();
        handsGraphicsGrabberOffsetRotation = GetTransform().GetLocalEulerAngles();
    }

    playSpace = GetScene().Find("TrackingSpace");

    previousVelocities.clear();
    previousAngularVelocities.clear();
    previousPosition = GetTransform().GetPosition();
    previousRotation = GetTransform().GetRotation();

    if (rb && rb->IsKinematic) rb->CollisionDetectionMode = eng::CollisionDetectionMode::ContinuousSpeculative;

    if (EquipGrabbableOnStart) GrabGrabbable(EquipGrabbableOnStart.Get());
}

void Grabber::Update() {
    if (flyingGrabbable) {
        flyingTime += GetClock().DeltaTime;
        if (flyingTime > RemotePullTimeoutSeconds) resetFlyingGrabbable();
    }

    updateFreshGrip();
    updateClosestNotifications();
    updateVelocities();

    // At most one branch runs, so a toggle press that grabs cannot also release in the same frame.
    // While ForceGrab is true the second branch is not reached, and neither the release input nor
    // ForceRelease has an effect here.
    if ((inputCheckGrab() && !HoldingItem()) || ForceGrab) {
        TryGrab();
    } else if (((HoldingItem() || RemoteGrabbingItem()) && releaseCheck()) || ForceRelease) {
        TryRelease();
    }
}

// With the defaults, a grip held at 0.95 stays fresh until more than 0.5 seconds have added up,
// and then has to fall to 0.1 or below to become fresh again. Values between the two thresholds
// neither reset the time nor add to it.
void Grabber::updateFreshGrip() {
    const float grip = getGrabInput(GrabButton::Grip);
    if (grip <= ReleaseGripAmount) {
        currentGrabTime = 0.0f;
        FreshGrip = true;
    }
    if (grip > GripAmount) currentGrabTime += GetClock().DeltaTime;
    if (currentGrabTime > GrabCheckSeconds) FreshGrip = false;
}

void Grabber::updateClosestNotifications() {
    if (!grabsInTrigger) return;
    Grabbable* closest = grabsInTrigger->ClosestGrabbable.Get();
    notifyClosestChange(previousClosest.Get(), closest,
                        [this](GrabbableEvents& r) {
                            r.OnNoLongerClosestGrabbable(HandSide);
                            r.OnNoLongerClosestGrabbable(this);
                        },
                        [this](GrabbableEvents& r) {
                            r.OnBecomesClosestGrabbable(HandSide);
                            r.OnBecomesClosestGrabbable(this);
                        });
    // Repeated each frame because notifyClosestChange does not register an object that becomes
    // closest while the hand is full. Once the hand is empty, this call does so without a new
    // change.
    if (closest && !HoldingItem()) closest->AddValidGrabber(this);

    Grabbable* closestRemote = grabsInTrigger->ClosestRemoteGrabbable.Get();
    notifyClosestChange(previousClosestRemote.Get(), closestRemote,
                        [this](GrabbableEvents& r) {
                            r.OnNoLongerClosestRemoteGrabbable(HandSide);
                            r.OnNoLongerClosestRemoteGrabbable(this);
                        },
                        [this](GrabbableEvents& r) {
                            r.OnBecomesClosestRemoteGrabbable(HandSide);
                            r.OnBecomesClosestRemoteGrabbable(this);
                        });

    previousClosest = closest;
    previousClosestRemote = closestRemote;
}

void Grabber::notifyClosestChange(Grabbable* previous, Grabbable* current,
                                  const std::function<void(GrabbableEvents&)>& leave,
                                  const std::function<void(GrabbableEvents&)>& enter) {
    if (current == previous) return;
    // Leaving is reported even when the hand is full, so an object that was registered earlier
    // does not keep this grabber in its list. Only the entering half needs an empty hand.
    if (previous) {
        previous->ForEachReceiver(leave);
        previous->RemoveValidGrabber(this);
    }
    if (current && !HoldingItem()) {
        current->ForEachReceiver(enter);
        current->AddValidGrabber(this);
    }
}

void Grabber::updateVelocities() {
    const eng::Vec3 position = GetTransform().GetPosition();
    const eng::Quat rotation = GetTransform().GetRotation();
    const float seconds = GetClock().DeltaTime;
    // A frame without time (a paused game) gives no sample: a velocity over no time has no value.
    if (seconds > 0.0f) {
        velocity = (position - previousPosition) / seconds;
        Record(previousVelocities, velocity, averageVelocityCount);
        angularVelocity = AngularVelocityBetween(previousRotation, rotation, seconds);
        Record(previousAngularVelocities, angularVelocity, averageVelocityCount);
    }
    // Updated even in a frame without time, so that movement made during a pause does not appear
    // as a burst of speed in the next sample.
    previousPosition = position;
    previousRotation = rotation;
}

// The object's own setting wins over the grabber's default, and HoldDown is the last resort, so
// callers never get Inherit back.
HoldType Grabber::resolveHoldType(Grabbable* item) const {
    if (item->Grabtype != HoldType::Inherit) return item->Grabtype;
    if (DefaultHoldType != HoldType::Inherit) return DefaultHoldType;
    eng::Log::Warning("Inherit found on both Grabber and Grabbable. Consider updating the Grabber's DefaultHoldType");
    return HoldType::HoldDown;
}

GrabButton Grabber::GetGrabButton(Grabbable* item) {
    if (item->GrabButton != GrabButton::Inherit) return item->GrabButton;
    if (DefaultGrabButton != GrabButton::Inherit) return DefaultGrabButton;
    eng::Log::Warning("Inherit found on both Grabber and Grabbable. Consider updating the Grabber's DefaultGrabButton");
    return GrabButton::Grip;
}

float Grabber::getGrabInput(GrabButton button) const {
    const InputBridge* bridge = input.Get();
    if (!bridge) return 0.0f;
    const bool grip = button == GrabButton::Grip;
    const bool trigger = button == GrabButton::Trigger;
    switch (HandSide) {
    case ControllerHand::Left: return grip ? bridge->LeftGrip : trigger ? bridge->LeftTrigger : 0.0f;
    case ControllerHand::Right: return grip ? bridge->RightGrip : trigger ? bridge->RightTrigger : 0.0f;
    case ControllerHand::None: break;
    }
    return 0.0f;
}

// Reads the pressed-this-frame flags instead of the analogue values, so a button that stays down
// does not count as a new press each frame. Without input the answer is false.
bool Grabber::getToggleInput(GrabButton button) const {
    const InputBridge* bridge = input.Get();
    if (!bridge) return false;
    const bool grip = button == GrabButton::Grip;
    const bool trigger = button == GrabButton::Trigger;
    switch (HandSide) {
    case ControllerHand::Left: return grip ? bridge->LeftGripDown : trigger && bridge->LeftTriggerDown;
    case ControllerHand::Right: return grip ? bridge->RightGripDown : trigger && bridge->RightTriggerDown;
    case ControllerHand::None: break;
    }
    return false;
}

bool Grabber::inputCheckGrab() {
    if (HoldingItem() || !grabsInTrigger) return false;
    // The near candidate is preferred in the same way as in TryGrab, so the button and hold type
    // tested here belong to the object that TryGrab would go for.
    Grabbable* candidate = grabsInTrigger->ClosestGrabbable ? grabsInTrigger->ClosestGrabbable.Get()
                                                             : grabsInTrigger->ClosestRemoteGrabbable.Get();
    if (!candidate) return false;
    const GrabButton button = GetGrabButton(candidate);
    if (resolveHoldType(candidate) == HoldType::Toggle) return getToggleInput(button);
    if (getGrabInput(button) < GripAmount) return false;
    // Freshness matters for the grip alone: a fist closed too long ago does not pick up objects
    // the hand later passes, while a held trigger still can.
    return button != GrabButton::Grip || FreshGrip;
}

bool Grabber::releaseCheck() {
    Grabbable* item = flyingGrabbable ? flyingGrabbable.Get() : HeldGrabbable.Get();
    if (!item) return false;
    const GrabButton button = GetGrabButton(item);
    if (resolveHoldType(item) == HoldType::Toggle) return getToggleInput(button);
    // The gap between the two thresholds keeps a wavering grip from dropping the object: with the
    // defaults, one grabbed at 0.9 is still held at 0.5 and let go at 0.1.
    return getGrabInput(button) <= ReleaseGripAmount;
}

bool Grabber::TryGrab() {
    if (HoldingItem() || !grabsInTrigger) return false;
    if (Grabbable* closest = grabsInTrigger->ClosestGrabbable.Get()) {
        GrabGrabbable(closest);
        return true;
    }
    Grabbable* remote = grabsInTrigger->ClosestRemoteGrabbable.Get();
    // A pull already running is left alone, so repeated calls while the grip or ForceGrab stays on
    // do not start it again. The object is not in the hand yet, hence the false below.
    if (remote && !flyingGrabbable) {
        flyingGrabbable = remote;
        Hold::Pull(*remote, *this);
    }
    return false;
}

void Grabber::GrabGrabbable(Grabbable* item) {
    if (!item) return;
    if (flyingGrabbable && flyingGrabbable != item) return;
    resetFlyingGrabbable();
    if (HoldingItem()) TryRelease();
    // Uses up the current grip press: after a drop, the grip has to fall to ReleaseGripAmount
    // before updateFreshGrip allows another grab with it.
    FreshGrip = false;
    HeldGrabbable = item;
    // Listeners run before Hold::Take, so they find HeldGrabbable set while the hold's grab
    // sequence has not started.
    onGrabEvent.Invoke(item);
    Hold::Take(*item, *this);
}

void Grabber::resetFlyingGrabbable() {
    if (Grabbable* flying = flyingGrabbable.Get()) {
        Hold::EndPull(*flying);
        flyingGrabbable = nullptr;
        flyingTime = 0.0f;
    }
}

void Grabber::TryRelease() {
    // HeldGrabbable is not cleared here, because the hold calls back DidDrop for that. An object
    // whose CanBeDropped is false stays in the hand, yet a pull still ends below.
    if (Grabbable* held = HeldGrabbable.Get(); held && held->CanBeDropped) Hold::Release(*held, this, true, true);
    resetFlyingGrabbable();
}

void Grabber::DidDrop() {
    // Invoked before HeldGrabbable is cleared, so listeners still find the dropped object there
    // and HoldingItem() true.
    if (Grabbable* held = HeldGrabbable.Get()) onReleaseEvent.Invoke(held);
    HeldGrabbable = nullptr;
    GetTransform().SetLocalEulerAngles(eng::Vec3::Zero());
    LastDropTime = static_cast<float>(GetClock().Time);
    resetFlyingGrabbable();
    ResetHandGraphics();
}

void Grabber::HideHandGraphics() {
    if (HandsGraphics) HandsGraphics->GetGameObject().SetActive(false);
}

void Grabber::ResetHandGraphics() {
    eng::Transform* hands = HandsGraphics.Get();
    if (!hands) return;
    hands->GetGameObject().SetActive(true);
    // The stored position and rotation are relative to this parent, so it has to be back in place
    // before they are applied.
    hands->SetParent(handsGraphicsParent.Get());
    hands->SetLocalPosition(handsGraphicsPosition);
    hands->SetLocalRotation(handsGraphicsRotation);
}

eng::Vec3 Grabber::GetGrabberVelocity() { return velocity; }

eng::Vec3 Grabber::GetGrabberAngularVelocity() { return angularVelocity; }

eng::Vec3 Grabber::GetGrabberAveragedVelocity() {
    const eng::Vec3 average = Average(previousVelocities);
    if (UseOVRControllerVelocity && playSpace) return playSpace->GetTransform().GetRotation() * average;
    return average;
}

eng::Vec3 Grabber::GetGrabberAveragedAngularVelocity() {
    const eng::Vec3 average = Average(previousAngularVelocities);
    // The play space is searched for once, in Start. If none was found, the average is returned
    // unrotated even with the option on.
    if (!UseOVRControllerAngularVelocity || !playSpace) return average;
    eng::Vec3 world = playSpace->GetTransform().GetRotation() * average;
    const auto* app = GetScene().GetSystem<eng::Application>();
    const bool android = app && app->GetPlatformName() == "Android";
    if (android && input && input->InputSource != XRInputSource::SteamVR) world = -world;
    return world;
}

void Grabber::Reflect(eng::TypeBuilder<Grabber>& t) {
    using C = Grabber;
    // The strings are separate from the C++ identifiers, so renaming a member leaves its
    // registered name as it was. Being a static member, this function can also reach the private
    // fields.
    t.Field("HandSide", &C::HandSide)
        .Field("DefaultHoldType", &C::DefaultHoldType)
        .Field("DefaultGrabButton", &C::DefaultGrabButton)
        .Field("GripAmount", &C::GripAmount)
        .Field("ReleaseGripAmount", &C::ReleaseGripAmount)
        .Field("GrabCheckSeconds", &C::GrabCheckSeconds)
        .State("currentGrabTime", &C::currentGrabTime)
        .Field("EquipGrabbableOnStart", &C::EquipGrabbableOnStart)
        .Field("HandsGraphics", &C::HandsGraphics)
        .Field("UseOVRControllerVelocity", &C::UseOVRControllerVelocity)
        .Field("UseOVRControllerAngularVelocity", &C::UseOVRControllerAngularVelocity)
        .State("HeldGrabbable", &C::HeldGrabbable)
        .State("LastDropTime", &C::LastDropTime)
        .State("flyingGrabbable", &C::flyingGrabbable)
        .State("flyingTime", &C::flyingTime)
        .Property("handsGraphicsGrabberOffset", [](const C& c) { return c.HandsGraphicsGrabberOffset(); })
        .Property("handsGraphicsGrabberOffsetRotation",
                  [](const C& c) { return c.HandsGraphicsGrabberOffsetRotation(); })
        .Field("ForceGrab", &C::ForceGrab)
        .Field("ForceRelease", &C::ForceRelease)
        .State("PreviousPosition", &C::PreviousPosition)
        .Field("DummyTransform", &C::DummyTransform)
        .Field("FreshGrip", &C::FreshGrip)
        .Field("onGrabEvent", &C::onGrabEvent)
        .Field("onReleaseEvent", &C::onReleaseEvent)
        .Property("HoldingItem", [](const C& c) { return c.HoldingItem(); })
        .Property("RemoteGrabbingItem", [](const C& c) { return c.RemoteGrabbingItem(); })
        .Method("TryRelease", &C::TryRelease)
        .Method("GrabGrabbable", &C::GrabGrabbable);
}

} // namespace Orvo
