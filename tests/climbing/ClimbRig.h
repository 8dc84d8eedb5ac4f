#pragma once
// The player rig of the player tests with a grabber in each hand, laid out as the rig template does
// ("LeftController/Grabber", "RightController/Grabber" under the tracking space): a trigger sphere,
// a kinematic body, a candidate tracker and the grabber. Hands are moved by setting their
// controller's local position in the tracking space, so they ride with the body as tracked hands do.
// Every library's types are registered, so the controller climbs.

#include "grab/Grabber.h"
#include "climbing/Climbable.h"
#include "tests/player/PlayerRig.h"

#include <string>

namespace testing_support {

struct ClimbHand {
    eng::Transform* controller = nullptr;
    Orvo::Grabber* grabber = nullptr;
    eng::SimulatedDevice* device = nullptr;
};

class ClimbRig : public PlayerRig {
public:
    static constexpr float ReachRadius = 0.1f;

    ClimbRig();

    // A 0.1 m static box at `position` in the world that a hand there can take.
    Orvo::Climbable& AddHold(const std::string& name, eng::Vec3 position);
    // A static box of scenery.
    eng::GameObject& AddBlock(const std::string& name, eng::Vec3 position, eng::Vec3 size);

    void SetGrip(ClimbHand& hand, float value);
    // Moves the hand by `delta` (tracking-space axes) over `frames` frames, evenly.
    void MoveHandBy(ClimbHand& hand, eng::Vec3 delta, int frames);
    // Puts the hand where it is over `target` in the world, without stepping.
    void PlaceHandAt(ClimbHand& hand, eng::Vec3 target);

    ClimbHand leftHand;
    ClimbHand rightHand;

private:
    ClimbHand MakeHand(Orvo::ControllerHand side, eng::Vec3 localPosition);
};

} // namespace testing_support
