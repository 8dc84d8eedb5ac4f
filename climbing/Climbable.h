#pragma once
// A grabbable that moves the player instead of itself: a hand that takes hold of it is listed with
// the player controller as a climber, and while it holds on, the controller pulls the body so that
// the hand stays at the point where it took hold. At start it forces what climbing needs: no physics
// link to the hand, both hands may hold it at once, no snap zone takes it, and the default break
// distance of 1 m is switched off (a wall never breaks away from the hand).
//
// It listens to its own hold: every way of letting go takes the hand off the climber list, so the
// player never stays glued to a wall whose hold the hand has let go of.

#include "grab/Grabbable.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class OrvoPlayerController;

class Climbable : public Grabbable {
public:
    void Awake() override;
    void Start() override;

    static void Reflect(eng::TypeBuilder<Climbable>& t);

private:
    // The player controller under the object tagged "Player", else any; found on first use.
    OrvoPlayerController* playerController();

    eng::Ref<OrvoPlayerController> controller;
};

} // namespace Orvo
