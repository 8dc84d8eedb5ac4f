/*
 * Walks, sprints and jumps a character capsule from sticks, controller buttons or the keyboard.
 * Each frame UpdateInputs turns input into sideways and forward speeds in movementX and movementZ,
 * and MoveCharacter then turns these to the body's heading, adds the vertical speed and makes one
 * capsule move. Grounded state and gravity come from the player controller found in Start; without
 * it the character counts as airborne and gravity is not applied.
 */
#include "player/SmoothLocomotion.h"

#include "input/InputBridge.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "player/OrvoPlayerController.h"

#include <initializer_list>

namespace Orvo {
namespace {

// A scene without desktop input passes null here, which counts as no key held.
bool AnyKeyHeld(const eng::DesktopInput* keys, std::initializer_list<eng::KeyCode> codes) {
    if (!keys) return false;
    for (eng::KeyCode code : codes) {
        if (keys->GetKey(code)) return true;
    }
    return false;
}

} // namespace

void SmoothLocomotion::Start() {
    playerController = GetComponentInParent<OrvoPlayerController>();
    characterController = GetComponent<eng::CharacterController>();
}

void SmoothLocomotion::Update() {
    UpdateInputs();
    // Input is still read while movement is disabled, but nothing moves, gravity included.
    // _verticalSpeed keeps its value, so a fall cut short resumes at the speed it had.
    if (!movementDisabled) MoveCharacter();
}

bool SmoothLocomotion::IsGrounded() const {
    const OrvoPlayerController* player = playerController.Get();
    return player && player->IsGrounded();
}

void SmoothLocomotion::UpdateInputs() {
    movementX = 0.0f;
    movementZ = 0.0f;
    const eng::Vec2 axis = GetAxisInput();
    if (IsGrounded()) {
        movementX = axis.x;
        movementZ = axis.y;
    } else if (AirControl) {
        // The air factor multiplies the normal speed chosen below: with AirControlSpeed 0.5 and
        // MovementSpeed 1.2, a stick fully forward gives 0.6 in the air.
        movementX = AirControlSpeed * axis.x;
        movementZ = AirControlSpeed * axis.y;
    }
    // Keys are a fallback, read only when the sticks gave nothing, so the two never add up.
    if (AllowKeyboardInputs && movementX == 0.0f && movementZ == 0.0f) GetKeyBoardInputs();
    if (SprintKeyDown()) {
        movementX *= StrafeSprintSpeed;
        movementZ *= SprintSpeed;
    } else {
        movementX *= StrafeSpeed;
        movementZ *= MovementSpeed;
    }
}

// The stick pushed furthest wins; they are not summed. From (0.3, 0) and (0, 0.8) the result is
// (0, 0.8), and on a tie the one listed first in inputAxis stays.
eng::Vec2 SmoothLocomotion::GetAxisInput() {
    eng::Vec2 value;
    const InputBridge* bridge = InputBridge::Instance();
    if (!bridge) return value;
    for (InputAxis axis : inputAxis) {
        const eng::Vec2 v = bridge->GetInputAxisValue(axis);
        const bool runningIsZero = value == eng::Vec2();
        if (runningIsZero || (v != eng::Vec2() && v.Magnitude() > value.Magnitude())) value = v;
    }
    return value;
}

// Adds to both fields, which are zero when UpdateInputs calls it, so opposite keys cancel out.
void SmoothLocomotion::GetKeyBoardInputs() {
    const eng::DesktopInput* keys = GetScene().GetSystem<eng::DesktopInput>();
    using eng::KeyCode;
    if (AnyKeyHeld(keys, {KeyCode::W, KeyCode::UpArrow})) movementZ += 1.0f;
    if (AnyKeyHeld(keys, {KeyCode::S, KeyCode::DownArrow})) movementZ -= 1.0f;
    if (AnyKeyHeld(keys, {KeyCode::A, KeyCode::LeftArrow})) movementX -= 1.0f;
    if (AnyKeyHeld(keys, {KeyCode::D, KeyCode::RightArrow})) movementX += 1.0f;
}

bool SmoothLocomotion::AnyBindingHeld(const std::vector<ControllerBinding>& bindings) const {
    const InputBridge* bridge = InputBridge::Instance();
    if (!bridge) return false;
    for (ControllerBinding binding : bindings) {
        if (bridge->GetControllerBindingValue(binding)) return true;
    }
    return false;
}

bool SmoothLocomotion::SprintKeyDown() {
    if (AllowKeyboardInputs && AnyKeyHeld(GetScene().GetSystem<eng::DesktopInput>(), {eng::KeyCode::LeftShift})) {
        return true;
    }
    return AnyBindingHeld(SprintInput);
}

bool SmoothLocomotion::CheckJump() {
    // Asked first, so no input can start a second jump in mid-air.
    if (!IsGrounded()) return false;
    if (AnyBindingHeld(JumpInput)) return true;
    const eng::DesktopInput* keys = GetScene().GetSystem<eng::DesktopInput>();
    return AllowKeyboardInputs && keys && keys->GetKeyDown(eng::KeyCode::Space);
}

void SmoothLocomotion::MoveCharacter() {
    const eng::Vec3 world = GetTransform().GetRotation() * eng::Vec3{movementX, 0.0f, movementZ};
    OrvoPlayerController* player = playerController.Get();
    if (IsGrounded()) {
        // On the ground the fall speed starts from zero each frame, or it would keep growing while
        // standing. This must come before the jump, which sets the speed, and before gravity.
        _verticalSpeed = 0.0f;
        if (CheckJump()) _verticalSpeed = JumpForce;
    }
    const float dt = GetClock().DeltaTime;
    if (player) {
        // Speed builds up in the air: with gravity 10 and frames of 0.02 s it changes by 0.2 m/s a
        // frame, 2 m/s after ten. On the ground it leaves a push of 4 mm a frame, which holds the
        // capsule down.
        _verticalSpeed -= player->GravityAmount * dt;
        player->LastPlayerMoveTime = static_cast<float>(GetClock().Time);
    }
    if (eng::CharacterController* capsule = characterController.Get()) {
        // Only x and z of the turned input are used, so a tilted body can't walk itself up or
        // down.
        capsule->Move({world.x * dt, _verticalSpeed * dt, world.z * dt});
    }
}

void SmoothLocomotion::EnableMovement() { movementDisabled = false; }

void SmoothLocomotion::DisableMovement() { movementDisabled = true; }

// The two component references are not listed, since Start looks them up.
void SmoothLocomotion::Reflect(eng::TypeBuilder<SmoothLocomotion>& t) {
    using S = SmoothLocomotion;
    t.Field("MovementSpeed", &S::MovementSpeed)
        .Field("inputAxis", &S::inputAxis)
        .Field("SprintSpeed", &S::SprintSpeed)
        .Field("SprintInput", &S::SprintInput)
        .Field("StrafeSpeed", &S::StrafeSpeed)
        .Field("StrafeSprintSpeed", &S::StrafeSprintSpeed)
        .Field("JumpForce", &S::JumpForce)
        .Field("JumpInput", &S::JumpInput)
        .Field("AirControl", &S::AirControl)
        .Field("AirControlSpeed", &S::AirControlSpeed)
        .Field("AllowKeyboardInputs", &S::AllowKeyboardInputs)
        .State("movementX", &S::movementX)
        .State("movementZ", &S::movementZ)
        .State("movementDisabled", &S::movementDisabled)
        .State("_verticalSpeed", &S::_verticalSpeed);
}

} // namespace Orvo
