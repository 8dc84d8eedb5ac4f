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
    eng::Transform* head = player ? player->CenterEyeAnchor.Get() : nullptr;
    if (!capsule || !head) return;
    eng::Transform* rig = player->CameraRig.Get();
    const eng::Vec3 rigPosition = rig ? rig->GetPosition() : eng::Vec3::Zero();
    const eng::Vec3 headPosition = head->GetPosition();
    const eng::Vec3 ownPosition = GetTransform().GetPosition();
    const eng::Vec3 delta{headPosition.x - ownPosition.x, 0.0f, headPosition.z - ownPosition.z};
    if (delta.Magnitude() <= 0.0f) return;
    capsule->Move(delta);
    if (rig) rig->SetPosition(rigPosition);
}

} // namespace Orvo
