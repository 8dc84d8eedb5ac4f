#include "controls/DoorHelper.h"

#include "controls/ControlAngles.h"
#include "controls/ControlSound.h"
#include "platform/audio/AudioFields.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace Orvo {
namespace {

constexpr float OpenSoundAngle = 10.0f;    // past this the open sound plays (once per opening)
constexpr float CloseArmAngle = 30.0f;     // past this the close sound waits for the door to shut
constexpr float ShutAngle = 2.0f;          // below this the door counts as shut for the sounds
constexpr float SnapShutAngle = 1.0f;      // below this a slow door is stopped
constexpr float LockedAngle = 0.02f;       // the latch holds only a fully shut door
constexpr float HandleRestAngle = 270.0f;  // the handle model's local y angle when nobody turns it
constexpr float LatchTurn = 55.0f;         // handle turn over which the latch is drawn in
constexpr float LatchTravel = 0.025f;      // how far the latch slides in, local units

} // namespace

void DoorHelper::Start() {
    hinge = GetComponent<eng::HingeJoint>();
    rigid = GetComponent<eng::Rigidbody>();
    if (!rigid) eng::Log::Warning("DoorHelper on " + GetGameObject().GetName() + " needs a Rigidbody");
    if (eng::Transform* latch = DoorLockTransform.Get()) initialLockPosition = latch->GetLocalPosition().x;
}

void DoorHelper::Update() {
    eng::Rigidbody* body = rigid.Get();
    AngularVelocity = body ? body->GetAngularVelocity().Magnitude() : 0.0f;

    const float y = WholeDegrees(GetTransform().GetLocalEulerAngles().y);
    angle = y >= 180.0f ? y - 180.0f : 180.0f - y;
    UpdateSounds();
    if (body && angle < SnapShutAngle && AngularVelocity <= AngularVelocitySnapDoor) body->SetAngularVelocity({});

    if (const eng::Transform* follower = HandleFollower.Get()) {
        DegreesTurned = std::fabs(follower->GetLocalEulerAngles().y - HandleRestAngle);
    }
    UpdateLatch();
    if (RequireHandleTurnToOpen) doorLocked = DegreesTurned < DegreesTurnToOpen;
    if (body) body->IsKinematic = angle < LockedAngle && doorLocked;
}

void DoorHelper::UpdateSounds() {
    if (angle > OpenSoundAngle && !playedOpenSound) {
        PlayControlSound(*this, DoorOpenSound);
        playedOpenSound = true;
    }
    if (angle > CloseArmAngle) readyToPlayCloseSound = true;
    if (angle < ShutAngle) playedOpenSound = false;
    if (readyToPlayCloseSound && angle < ShutAngle) {
        PlayControlSound(*this, DoorCloseSound);
        readyToPlayCloseSound = false;
    }
}

void DoorHelper::UpdateLatch() {
    eng::Transform* latch = DoorLockTransform.Get();
    if (!latch) return;
    const float turn = eng::Mathf::Clamp(DegreesTurned, 0.0f, LatchTurn);
    // Drawn in along a curve that reaches the full travel at half the turn; at the full turn the
    // curve divides by zero, where the latch is simply all the way in.
    const float home = initialLockPosition;
    lockPos = turn >= LatchTurn ? home - LatchTravel : home - (LatchTurn / (LatchTurn - turn)) * LatchTravel + LatchTravel;
    lockPos = eng::Mathf::Clamp(lockPos, home - LatchTravel, home);
    eng::Vec3 p = latch->GetLocalPosition();
    latch->SetLocalPosition({lockPos, p.y, p.z});
}

void DoorHelper::Reflect(eng::TypeBuilder<DoorHelper>& t) {
    using T = DoorHelper;
    t.Field("DoorOpenSound", &T::DoorOpenSound)
        .Field("DoorCloseSound", &T::DoorCloseSound)
        .Field("RequireHandleTurnToOpen", &T::RequireHandleTurnToOpen)
        .Field("HandleFollower", &T::HandleFollower)
        .Field("DegreesTurned", &T::DegreesTurned)
        .Field("DegreesTurnToOpen", &T::DegreesTurnToOpen)
        .Field("DoorLockTransform", &T::DoorLockTransform)
        .Field("AngularVelocitySnapDoor", &T::AngularVelocitySnapDoor)
        .State("initialLockPosition", &T::initialLockPosition)
        .State("playedOpenSound", &T::playedOpenSound)
        .State("readyToPlayCloseSound", &T::readyToPlayCloseSound)
        .State("angle", &T::angle)
        .State("AngularVelocity", &T::AngularVelocity)
        .State("doorLocked", &T::doorLocked)
        .State("lockPos", &T::lockPos);
}

} // namespace Orvo
