#pragma once
// A small grab scene built in code: simulated controllers through the input bridge, real Bullet
// physics without gravity unless asked, and two hands whose grabbers carry a trigger sphere, a
// kinematic body and a candidate tracker, as the player rig lays them out ("LeftController/Grabber",
// "RightController/Grabber" under "TrackingSpace"). Hands are moved by setting their controller's
// transform. Frames are stepped at exactly 1/50 s, one fixed step each.

#include "grab/Grabbable.h"
#include "grab/GrabbablesInTrigger.h"
#include "grab/Grabber.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/xr/simulated/SimulatedDevice.h"
#include "tests/input/InputRig.h"

#include <functional>
#include <memory>
#include <string>

namespace testing_support {

struct GrabHand {
    eng::Transform* controller = nullptr;  // the tracked transform the test moves
    Orvo::Grabber* grabber = nullptr;
    Orvo::GrabbablesInTrigger* tracker = nullptr;
    eng::SimulatedDevice* device = nullptr;
};

class GrabRig : public SimulatedInput {
public:
    static constexpr float FrameSeconds = 0.02f;
    static constexpr float ReachRadius = 0.1f;  // the grabbers' trigger spheres

    explicit GrabRig(bool gravity = false);

    // A 0.1 m cube with a dynamic body and a Grabbable, set up by `configure` before it wakes.
    Orvo::Grabbable& AddCube(const std::string& name, eng::Vec3 position,
                             const std::function<void(eng::GameObject&, Orvo::Grabbable&)>& configure = {});
    // A static box (a wall, a table top).
    eng::GameObject& AddWall(const std::string& name, eng::Vec3 position, eng::Vec3 size);

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    void SetGrip(GrabHand& hand, float value);
    void SetTrigger(GrabHand& hand, float value);
    // Moves the hand there and steps one frame per `frames`, evenly along the way.
    void MoveHand(GrabHand& hand, eng::Vec3 to, int frames);

    std::unique_ptr<eng::Scene> scene;
    Orvo::InputBridge* bridge = nullptr;
    eng::Transform* trackingSpace = nullptr;
    GrabHand left;
    GrabHand right;

private:
    GrabHand MakeHand(Orvo::ControllerHand side, eng::Vec3 position);
};

eng::Vec3 BodyVelocity(const Orvo::Grabbable& grabbable);

} // namespace testing_support
