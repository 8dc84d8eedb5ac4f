/*
 * Builds a weightless scene with a tagged player and two hands, each a near grabber with a remote
 * grabber as its child, and drives it frame by frame. The constructor sets up the clock, input and
 * physics before it creates the bridge, the player and finally the hands. Tests then add
 * grabbables, move hands and set grips; MoveHand steps one frame itself, whereas SetGrip needs a
 * Step after it.
 */
#include "tests/grab/HandsRig.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace testing_support {
namespace {

eng::Rigidbody& AddKinematicBody(eng::GameObject& go) {
    auto& body = go.AddComponent<eng::Rigidbody>();
    body.IsKinematic = true;
    body.UseGravity = false;
    return body;
}

} // namespace

HandsRig::HandsRig() {
    // The physics step is made as long as a frame, so frames and fixed steps advance together.
    scene.GetClock().FixedDeltaTime = FrameSeconds;
    static_cast<SimulatedInput&>(*this) = AddSimulatedInput(scene);
    scene.AddSystem<eng::PhysicsWorld>().SetGravity({0.0f, 0.0f, 0.0f});
    // The bridge first, so everything after it reads this frame's poll.
    bridge = &scene.CreateObject("InputBridge").AddComponent<Orvo::InputBridge>();
    player = &scene.CreateObject("Player");
    player->SetTag("Player");

    // Makes the near grabber first, because the remote grabber needs its transform as parent and
    // its tracker as ParentGrabber.
    auto makeHand = [this](const char* name, Orvo::ControllerHand side, eng::Vec3 position, eng::SimulatedDevice* device) {
        Hand hand;
        eng::GameObject& go = scene.CreateObject(std::string(name) + "Grabber", &player->GetTransform());
        go.GetTransform().SetPosition(position);
        AddKinematicBody(go);
        auto& sphere = go.AddComponent<eng::SphereCollider>();
        sphere.IsTrigger = true;
        sphere.Radius = HandRadius;
        hand.tracker = &go.AddComponent<Orvo::GrabbablesInTrigger>();
        hand.grabber = &go.AddComponent<Orvo::Grabber>();
        hand.grabber->HandSide = side;

        eng::GameObject& reach = scene.CreateObject(std::string(name) + "RemoteGrabber", &go.GetTransform());
        AddKinematicBody(reach);
        auto& box = reach.AddComponent<eng::BoxCollider>();
        box.IsTrigger = true;
        // Centred half its depth ahead, the box runs from 2.5 - 2.5 = 0 to 2.5 + 2.5 = 5 along the
        // hand's local z, and 0.25 to either side, so it begins at the hand and reaches forward.
        box.Center = {0.0f, 0.0f, 2.5f};
        box.Size = {0.5f, 0.5f, 5.0f};
        hand.remote = &reach.AddComponent<Orvo::RemoteGrabber>();
        hand.remote->ParentGrabber = hand.tracker;
        hand.device = device;
        return hand;
    };
    // left and right are the inherited simulated devices, set by the AddSimulatedInput assignment
    // above.
    leftHand = makeHand("Left", Orvo::ControllerHand::Left, {-0.3f, 1.0f, 0.0f}, left);
    rightHand = makeHand("Right", Orvo::ControllerHand::Right, {0.3f, 1.0f, 0.0f}, right);
}

void HandsRig::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(FrameSeconds);
}

// Rounds to the nearest whole frame; less than half a frame steps nothing.
void HandsRig::StepSeconds(float seconds) { Step(static_cast<int>(seconds / FrameSeconds + 0.5f)); }

Orvo::Grabbable& HandsRig::AddGrabbable(const std::string& name, eng::Vec3 position,
                                        const std::function<void(eng::GameObject&)>& receivers, bool dynamic) {
    eng::GameObject& go = scene.CreateObject(name);
    go.GetTransform().SetPosition(position);
    go.GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});
    go.AddComponent<eng::BoxCollider>();
    auto& body = go.AddComponent<eng::Rigidbody>();
    body.IsKinematic = !dynamic;
    // Runs before the Grabbable is added, so components added here are already on the object when
    // it arrives, but the callback cannot find a Grabbable yet. The object stays active
    // throughout.
    if (receivers) receivers(go);
    return go.AddComponent<Orvo::Grabbable>();
}

void HandsRig::MoveHand(Hand& hand, eng::Vec3 position) {
    // The hand jumps the whole way in a single frame, so a long move passes over whatever lies
    // between.
    hand.Transform().SetPosition(position);
    Step();
}

void HandsRig::SetGrip(Hand& hand, float value) { hand.device->SetFeature(eng::XRFeature::Grip, value); }

} // namespace testing_support
