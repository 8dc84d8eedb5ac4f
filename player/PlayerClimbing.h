#pragma once
// The player's climbing: the hands that hold climbable objects, in the order they took hold, and the
// pull they put on the body each frame. The player controller asks it every frame.
//
// The climbing library, which stands above both the player rig and the grab system, holds the rules
// that read the hands: it installs its kind with SetMaker when its types are registered, and every
// controller made afterwards climbs by it. Without that library this base is what a controller gets:
// no hand is ever listed, so the player never climbs.

#include "platform/core/Vec3.h"

#include <memory>

namespace Orvo {

class Grabbable;
class Grabber;

class PlayerClimbing {
public:
    virtual ~PlayerClimbing() = default;

    // Lists `grab` (once) as holding `climbable` at the hand's current position.
    virtual void AddClimber(Grabbable* climbable, Grabber* grab);
    virtual void RemoveClimber(Grabber* grab);

    // A listed hand still holds something; when none does any more, the list is emptied.
    virtual bool UpdateGripping();
    // How far to move the body this frame so that the holding hand returns to where it took hold.
    virtual eng::Vec3 PullOfThisFrame() const;
    // Remembers where each holding hand's grip point is now, for the next frame's pull.
    virtual void RememberGripPoints();

    using Maker = std::unique_ptr<PlayerClimbing> (*)();
    // The climbing of the libraries linked in: the installed maker's kind, else this inert base.
    static std::unique_ptr<PlayerClimbing> Make();
    static void SetMaker(Maker maker);
};

} // namespace Orvo
