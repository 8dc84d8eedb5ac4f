#pragma once
// What a hold asks of the player rig: whether the player's body moved just now (walked, turned,
// jumped to a teleport target, rode a platform). A held object in the joint mode follows the hand as
// its child while the body moves, so it is not left behind by the rig. The player controller
// implements it; in a scene without one the player never moves.

#include "platform/scene/Component.h"

namespace Orvo {

class PlayerMotion : public eng::Component {
public:
    virtual bool RecentlyMoved() = 0;
};

} // namespace Orvo
