#pragma once
// A hand-held gadget for the gadget tests: a small box at the right hand, turned as asked, with a
// kinematic body and a Grabbable that takes it into the hand as it is (Precise, Kinematic), so it
// follows the hand. `configure` adds the gadget's own components before the object wakes.

#include "grab/Grabbable.h"
#include "tests/climbing/ClimbRig.h"

#include <functional>
#include <string>

namespace testing_support {

Orvo::Grabbable& AddHandHeld(ClimbRig& rig, const std::string& name, eng::Quat rotation,
                             const std::function<void(eng::GameObject&)>& configure);
// Grips the right hand and steps until the controller has seen it.
void GrabWithRightHand(ClimbRig& rig);

} // namespace testing_support
