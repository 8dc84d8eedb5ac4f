/*
 * Builds a two-handed grab scene in the constructor, then lets a test drive it by changing
 * controller transforms and device features between frames. Simulated input, gravity and the input
 * bridge are set up before the hands are made. New input has no effect until the scene is stepped,
 * so a test sets its values first and steps afterwards; MoveHand does its own stepping, while
 * SetGrip and SetTrigger leave it to the caller.
 */
#include "tests/grab/GrabRig.h"

#include "input/InputBridge.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Transform.h"

namespace testing_support {

GrabRig::GrabRig(bool gravity) : scene(std::make_unique<eng::Scene>("grab")) {
    // Assigns the base-class part in place, which fills the inherited device pointers that the end
    // of the constructor hands to the two GrabHands.
    static_cast<SimulatedInput&>(*this) = AddSimulatedInput(*scene);
    eng::PhysicsWorld::Of(*scene).SetGravity(gravity ? eng::Vec3{0, -9.81f, 0} : eng::Vec3::Zero());
    bridge = &scene->CreateObject("Input").AddComponent<Orvo::InputBridge>();
    trackingSpace = &scene->CreateObject("TrackingSpace").GetTransform();
    left = MakeHand(Orvo::ControllerHand::Left, {-0.5f, 1.0f, 0.0f});
    right = MakeHand(Orvo::ControllerHand::Right, {0.5f, 1.0f, 0.0f});
    // The rig's own left and right are GrabHands and hide the base's devices of the same names,
    // hence the qualification. MakeHand leaves device null, so SetGrip and SetTrigger depend on
    // these two assignments.
    left.device = SimulatedInput::left;
    right.device = SimulatedInput::right;
}

GrabHand GrabRig::MakeHand(Orvo::ControllerHand side, eng::Vec3 position) {
    const bool isLeft = side == Orvo::ControllerHand::Left;
    GrabHand hand;
    eng::GameObject& controller = scene->CreateObject(isLeft ? "LeftController" : "RightController", trackingSpace);
    controller.GetTransform().SetPosition(position);
    // A child of the controller, so the trigger sphere and the kinematic body follow when a test
    // moves the controller's transform.
    eng::GameObject& go = scene->CreateObject("Grabber", &controller.GetTransform());
    auto& body = go.AddComponent<eng::Rigidbody>();
    body.IsKinematic = true;
    auto& reach = go.AddComponent<eng::SphereCollider>();
    reach.IsTrigger = true;
    reach.Radius = ReachRadius;
    hand.tracker = &go.AddComponent<Orvo::GrabbablesInTrigger>();
    hand.grabber = &go.AddComponent<Orvo::Grabber>();
    hand.grabber->HandSide = side;
    hand.controller = &controller.GetTransform();
    return hand;
}

Orvo::Grabbable& GrabRig::AddCube(const std::string& name, eng::Vec3 position,
                                  const std::function<void(eng::GameObject&, Orvo::Grabbable&)>& configure) {
    eng::GameObject& go = scene->CreateObject(name);
    go.SetActive(false);
    go.GetTransform().SetPosition(position);
    go.AddComponent<eng::BoxCollider>().Size = eng::Vec3::One() * 0.1f;
    go.AddComponent<eng::Rigidbody>();
    auto& grabbable = go.AddComponent<Orvo::Grabbable>();
    if (configure) configure(go, grabbable);
    go.SetActive(true);
    return grabbable;
}

eng::GameObject& GrabRig::AddWall(const std::string& name, eng::Vec3 position, eng::Vec3 size) {
    eng::GameObject& go = scene->CreateObject(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<eng::BoxCollider>().Size = size;
    return go;
}

void GrabRig::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene->Step(FrameSeconds);
}

// Half a frame is added before the cast truncates, which rounds to the nearest frame: 0.3 s gives
// 15.5 and so 15 frames, even if the division lands a hair below 15.
void GrabRig::StepSeconds(float seconds) { Step(static_cast<int>(seconds / FrameSeconds + 0.5f)); }

void GrabRig::SetGrip(GrabHand& hand, float value) { hand.device->SetFeature(eng::XRFeature::Grip, value); }

void GrabRig::SetTrigger(GrabHand& hand, float value) { hand.device->SetFeature(eng::XRFeature::Trigger, value); }

void GrabRig::MoveHand(GrabHand& hand, eng::Vec3 to, int frames) {
    const eng::Vec3 from = hand.controller->GetPosition();
    for (int i = 1; i <= frames; ++i) {
        // Counting from 1 makes the first step move already and the last one land on `to`: two
        // frames use the fractions 0.5 and 1. With zero frames the hand neither moves nor steps.
        hand.controller->SetPosition(eng::Vec3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
        Step();
    }
}

eng::Vec3 BodyVelocity(const Orvo::Grabbable& grabbable) {
    // Needs a Rigidbody on the grabbable's own object, as AddCube provides.
    return grabbable.GetComponent<eng::Rigidbody>()->GetVelocity();
}

} // namespace testing_support
