/*
 * Looks up the capsule on its own object and the player controller among its parents once, in
 * Awake, then passes both to the player controller's shared capsule-moving routine every Update.
 */
#include "player/CharacterConstraint.h"

#include "platform/physics/CharacterController.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {

void CharacterConstraint::Awake() {
    character = GetComponent<eng::CharacterController>();
    playerController = GetComponentInParent<OrvoPlayerController>();
}

void CharacterConstraint::Update() { CheckCharacterCollisionMove(); }

void CharacterConstraint::CheckCharacterCollisionMove() {
    eng::CharacterController* capsule = character.Get();
    OrvoPlayerController* player = playerController.Get();
    const eng::Transform* head = player ? player->CenterEyeAnchor.Get() : nullptr;
    // Without a capsule, player or head anchor the frame is skipped.
    if (capsule && head) OrvoPlayerController::MoveCapsuleUnderHead(*capsule, *head, player->CameraRig.Get());
}

} // namespace Orvo
