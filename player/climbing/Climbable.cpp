/*
 * Keeps the player controller's climber list in step with grabs and drops, and leaves the rest of
 * each to Grabbable.
 */
#include "player/climbing/Climbable.h"

#include "platform/reflect/TypeBuilder.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {

void Climbable::Start() {
    GrabPhysics = Orvo::GrabPhysics::None;
    SecondaryGrabBehavior = OtherGrabBehavior::DualGrab;
    CanBeSnappedToSnapZone = false;
    // Any value other than exactly 1 is kept, so a climbable set to 2 still has a break distance
    // of 2 m.
    if (BreakDistance == 1.0f) BreakDistance = 0.0f;
}

void Climbable::GrabItem(Grabber* grabbedBy) {
    // Without a player controller the object is still grabbed, but no climber is listed.
    if (OrvoPlayerController* controller = GetOrvoPlayerController()) controller->AddClimber(this, grabbedBy);
    Grabbable::GrabItem(grabbedBy);
}

void Climbable::DropItem(Grabber* droppedBy, bool resetVelocity, bool resetParent) {
    if (droppedBy) {
        if (OrvoPlayerController* controller = GetOrvoPlayerController()) controller->RemoveClimber(droppedBy);
    }
    Grabbable::DropItem(droppedBy, resetVelocity, resetParent);
}

void Climbable::Reflect(eng::TypeBuilder<Climbable>& t) { t.Base<Grabbable>(); }

} // namespace Orvo
