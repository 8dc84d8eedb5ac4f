#pragma once
// Keeps a ragdoll from colliding with the player: on its first frame every collider below it
// ignores the player's first collider (on the object tagged "Player" or below it).

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class RagdollHelper : public eng::Component {
public:
    void Start() override;

    static void Reflect(eng::TypeBuilder<RagdollHelper>& t);

private:
    eng::Ref<eng::Transform> player;
    eng::Ref<eng::Collider> playerCol;
};

} // namespace Orvo
