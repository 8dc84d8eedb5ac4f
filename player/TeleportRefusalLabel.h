#pragma once
// Says beside the end of an aimed teleport's arc why the player cannot land there ("Too steep", "Not
// a floor", "Too cramped"), turned to the view, while the arc is refused and for a moment after; the
// marker is hidden then, so the spot itself shows nothing. It sits on a world-space panel anywhere
// under the player rig, and speaks for the PlayerTeleport among its parents.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Text;
template <class T> class TypeBuilder;
}

namespace Orvo {

class PlayerTeleport;

class TeleportRefusalLabel : public eng::Component {
public:
    eng::Ref<eng::Text> Label;  // shows the reason; hidden while there is none to show
    float HoldSeconds = 1.5f;   // how long the reason stays after the arc was last refused
    eng::Vec3 Offset{0.0f, 0.35f, 0.0f};  // from the arc's end, metres

    void Start() override;
    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<TeleportRefusalLabel>& t);

private:
    eng::Ref<PlayerTeleport> teleport_;
    double shownUntil_ = -1.0;
};

} // namespace Orvo
