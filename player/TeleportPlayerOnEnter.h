#pragma once
// A trigger volume that teleports the player who walks into it to TeleportDestination.

#include "platform/scene/Component.h"

namespace eng {
class Collider;
}

namespace Orvo {

class TeleportPlayerOnEnter : public eng::Component {
public:
    eng::Ref<eng::Transform> TeleportDestination;

    void OnTriggerEnter(eng::Collider& other) override;

    static void Reflect(eng::TypeBuilder<TeleportPlayerOnEnter>& t);
};

} // namespace Orvo
