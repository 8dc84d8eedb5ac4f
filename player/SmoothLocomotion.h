#pragma once
// Moves the player's capsule continuously from a thumbstick, or from the keyboard on a desktop:
// walking and strafing relative to the capsule's heading, sprinting, jumping, steering in the air and
// falling under the player's gravity. It sits on the capsule's object; while disabled it does nothing
// at all, gravity included.

#include "input/ControllerBinding.h"
#include "input/InputAxis.h"
#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

#include <vector>

namespace eng {
class CharacterController;
template <class T> class TypeBuilder;
}

namespace Orvo {

class OrvoPlayerController;

class SmoothLocomotion : public eng::Component {
public:
    float MovementSpeed = 1.25f;  // forward and backward, m/s at full input
    std::vector<InputAxis> inputAxis{InputAxis::LeftThumbStickAxis};
    float SprintSpeed = 1.5f;
    std::vector<ControllerBinding> SprintInput{ControllerBinding::None};  // sprint while any holds
    float StrafeSpeed = 1.0f;
    float StrafeSprintSpeed = 1.25f;
    float JumpForce = 3.0f;  // upward speed of a jump, m/s
    std::vector<ControllerBinding> JumpInput{ControllerBinding::None};
    bool AirControl = true;         // stick input steers while not grounded
    float AirControlSpeed = 1.0f;   // factor on stick input while not grounded
    bool AllowKeyboardInputs = true;  // W A S D, arrows, Space and left Shift too

    void Start() override;
    void Update() override;

    // Extension points, in slot order.
    // The longest non-zero reading of the configured axes, earlier axes winning ties.
    virtual eng::Vec2 GetAxisInput();
    // Adds the movement keys, used only when the stick gave nothing.
    virtual void GetKeyBoardInputs();
    virtual bool CheckJump();
    virtual bool SprintKeyDown();
    virtual void EnableMovement();
    virtual void DisableMovement();

    static void Reflect(eng::TypeBuilder<SmoothLocomotion>& t);

private:
    void UpdateInputs();
    void MoveCharacter();
    bool IsGrounded() const;
    bool AnyBindingHeld(const std::vector<ControllerBinding>& bindings) const;

    eng::Ref<OrvoPlayerController> playerController;
    eng::Ref<eng::CharacterController> characterController;
    float movementX = 0.0f;
    float movementZ = 0.0f;
    bool movementDisabled = false;
    float _verticalSpeed = 0.0f;
};

} // namespace Orvo
