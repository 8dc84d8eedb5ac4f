/*
 * Turns this object about the vertical axis from a stick value read once per frame. Update hands
 * the value to the snap or the smooth method, and both turn through TurnBy. A snap turn also notes
 * its time here and in the player controller, which uses it to tell whether the player has just
 * moved.
 */
#include "player/PlayerRotation.h"

#include "input/InputBridge.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {

void PlayerRotation::Start() { player = GetComponentInParent<OrvoPlayerController>(); }

void PlayerRotation::Update() {
    if (!AllowInput) return;
    const float x = GetAxisInput();
    if (RotationType == RotationMechanic::Smooth) {
        DoSmoothRotation(x);
    } else if (RotationType == RotationMechanic::Snap) {
        DoSnapRotation(x);
    }
    // Must follow the turn: stored earlier, it would equal the new value and no threshold crossing
    // would be seen.
    previousXInput = x;
}

float PlayerRotation::GetAxisInput() {
    float value = 0.0f;
    const InputBridge* bridge = InputBridge::Instance();
    if (!bridge) return value;
    for (InputAxis axis : inputAxis) {
        const float a = bridge->GetInputAxisValue(axis).x;
        // A zero reading does not replace a nonzero one, so an idle stick leaves the value of an
        // active one in place: -0.6 followed by 0 stays -0.6.
        if (value == 0.0f || (a != 0.0f && a > value)) value = a;
    }
    return value;
}

void PlayerRotation::DoSnapRotation(float xInput) {
    rotationAmount = 0.0f;
    // Turns only on the crossing. With a threshold of 0.75, going from 0.5 to 0.8 turns once, and
    // 0.8 to 0.9 does nothing until the stick has dropped below 0.75 again.
    if (xInput >= SnapInputAmount && previousXInput < SnapInputAmount) {
        rotationAmount = SnapRotationAmount;
    } else if (xInput <= -SnapInputAmount && previousXInput > -SnapInputAmount) {
        rotationAmount = -SnapRotationAmount;
    }
    // Keys count only when the stick gave no turn this frame. Q and E pressed together cancel out,
    // and then no snap time is noted.
    if (AllowKeyboardInputs && rotationAmount == 0.0f) {
        if (const eng::DesktopInput* keys = GetScene().GetSystem<eng::DesktopInput>()) {
            if (keys->GetKeyDown(eng::KeyCode::Q)) rotationAmount -= SnapRotationAmount;
            if (keys->GetKeyDown(eng::KeyCode::E)) rotationAmount += SnapRotationAmount;
        }
    }
    if (rotationAmount == 0.0f) return;
    TurnBy(rotationAmount);
    recentSnapTurnTime = static_cast<float>(GetClock().Time);
    if (OrvoPlayerController* p = player.Get()) p->UpdateLastSnapTime();
}

bool PlayerRotation::RecentlySnapTurned() { return static_cast<float>(GetClock().Time) - recentSnapTurnTime <= 0.1f; }

void PlayerRotation::DoSmoothRotation(float xInput) {
    rotationAmount = 0.0f;
    if (xInput >= SmoothTurnMinInput || xInput <= -SmoothTurnMinInput) {
        // Scaled by the frame time, so the speed does not depend on the frame rate: half input at
        // 40 degrees per second over 0.02 s turns 0.4 degrees.
        rotationAmount = SmoothTurnSpeed * xInput * GetClock().DeltaTime;
    }
    TurnBy(rotationAmount);
}

void PlayerRotation::TurnBy(float degrees) {
    const eng::Vec3 angles = GetTransform().GetEulerAngles();
    GetTransform().SetEulerAngles({angles.x, angles.y + degrees, angles.z});
}

void PlayerRotation::Reflect(eng::TypeBuilder<PlayerRotation>& t) {
    using R = PlayerRotation;
    t.Field("AllowInput", &R::AllowInput)
        .Field("inputAxis", &R::inputAxis)
        .Field("RotationType", &R::RotationType)
        .Field("SnapRotationAmount", &R::SnapRotationAmount)
        .Field("SnapInputAmount", &R::SnapInputAmount)
        .Field("SmoothTurnSpeed", &R::SmoothTurnSpeed)
        .Field("SmoothTurnMinInput", &R::SmoothTurnMinInput)
        .Field("AllowKeyboardInputs", &R::AllowKeyboardInputs)
        .State("recentSnapTurnTime", &R::recentSnapTurnTime)
        .State("rotationAmount", &R::rotationAmount)
        .State("previousXInput", &R::previousXInput);
}

} // namespace Orvo
