#pragma once
// The player's climbing: the hands that hold climbable objects, in the order they took hold, and the
// pull they put on the body each frame. The player controller asks it every frame; until climbable
// objects and grabbing exist no hand is ever listed, so the player never climbs.

#include "platform/core/Vec3.h"

namespace Orvo {

class Climbable;
class Grabber;

class PlayerClimbing {
public:
    void AddClimber(Climbable* climbable, Grabber* grab);
    void RemoveClimber(Grabber* grab);

    // A listed hand still holds a climbable.
    bool IsGripping() const;
    // How far to move the body this frame so that the holding hand returns to where it took hold.
    eng::Vec3 PullOfThisFrame() const;
    // Remembers where each holding hand's grip point is now, for the next frame's pull.
    void RememberGripPoints();
};

} // namespace Orvo
