#pragma once
// Two grabbing hands in a scene built in code, as the rig template lays them out: under an object
// tagged "Player", each hand carries a kinematic rigid body, a trigger sphere, a candidate tracker and
// a grabber, and a remote volume (a trigger box reaching 5 m ahead of the hand, along +z) with its
// RemoteGrabber beside it. Simulated controllers feed the input bridge; real Bullet physics without
// gravity; frames are stepped at exactly 1/50 s, one fixed step each. Tests place the hands by their
// transforms.

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/GrabbablesInTrigger.h"
#include "grab/RemoteGrabber.h"
#include "input/InputBridge.h"
#include "platform/scene/Scene.h"
#include "tests/input/InputRig.h"

#include <functional>

namespace testing_support {

class HandsRig : public SimulatedInput {
public:
    static constexpr float FrameSeconds = 0.02f;
    static constexpr float HandRadius = 0.07f;

    struct Hand {
        Orvo::Grabber* grabber = nullptr;
        Orvo::GrabbablesInTrigger* tracker = nullptr;
        Orvo::RemoteGrabber* remote = nullptr;
        eng::SimulatedDevice* device = nullptr;
        eng::Transform& Transform() const { return grabber->GetTransform(); }
    };

    HandsRig();

    void Step(int frames = 1);
    void StepSeconds(float seconds);

    // A 0.1 m cube with a rigid body (kinematic unless `dynamic`) and a Grabbable; `receivers` adds
    // components before the Grabbable, which collects them at creation.
    Orvo::Grabbable& AddGrabbable(const std::string& name, eng::Vec3 position,
                                  const std::function<void(eng::GameObject&)>& receivers = {}, bool dynamic = false);
    // Puts the hand there and steps one frame, so the trigger volumes see it.
    void MoveHand(Hand& hand, eng::Vec3 position);
    void SetGrip(Hand& hand, float value);

    eng::Scene scene{"hands-rig"};
    Orvo::InputBridge* bridge = nullptr;
    eng::GameObject* player = nullptr;
    Hand leftHand;
    Hand rightHand;
};

} // namespace testing_support
