#pragma once
// Keeps a capsule that sits on its own object under the player's head: each frame it slides the
// capsule horizontally to the player controller's head, then puts the camera rig back where it was.

#include "platform/scene/Component.h"

namespace eng {
class CharacterController;
}

namespace Orvo {

class OrvoPlayerController;

class CharacterConstraint : public eng::Component {
public:
    void Awake() override;
    void Update() override;

    virtual void CheckCharacterCollisionMove();

private:
    eng::Ref<OrvoPlayerController> playerController;
    eng::Ref<eng::CharacterController> character;
};

} // namespace Orvo
