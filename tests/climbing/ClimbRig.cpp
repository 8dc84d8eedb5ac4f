/*
 * Adds two simulated hands to the player rig, plus the steps with which tests move them, grip with
 * them and place things to hold. Each hand is a controller object under the tracking space with a
 * grabber on a child object, so moving the controller carries the grabber along. Grip goes another
 * way, through the simulated device tied to that hand. Apart from MoveHandBy, these helpers run no
 * frames, so the caller has to step before the scene reacts.
 */
#include "tests/climbing/ClimbRig.h"

#include "grab/GrabbablesInTrigger.h"
#include "modules/Modules.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/TypeRegistry.h"

namespace testing_support {
namespace {

// The rig's options, once every library's types are registered (before the controller is made).
PlayerRigOptions RegisteredOptions() {
    // Runs for each rig a test builds, so registration has to tolerate being repeated in one
    // process.
    RegisterModules(eng::TypeRegistry::Global());
    return {};
}

} // namespace

ClimbRig::ClimbRig() : PlayerRig(RegisteredOptions()) {
    leftHand = MakeHand(Orvo::ControllerHand::Left, {-0.2f, 0.0f, 0.3f});
    rightHand = MakeHand(Orvo::ControllerHand::Right, {0.2f, 0.0f, 0.3f});
    // MakeHand leaves the device null; SetGrip dereferences it, so both hands need theirs before
    // any grip.
    leftHand.device = left;
    rightHand.device = right;
}

ClimbHand ClimbRig::MakeHand(Orvo::ControllerHand side, eng::Vec3 localPosition) {
    const bool isLeft = side == Orvo::ControllerHand::Left;
    eng::GameObject& controller = scene->CreateObject(isLeft ? "LeftController" : "RightController", trackingSpace);
    controller.GetTransform().SetLocalPosition(localPosition);
    eng::GameObject& go = scene->CreateObject("Grabber", &controller.GetTransform());
    go.AddComponent<eng::Rigidbody>().IsKinematic = true;
    auto& reach = go.AddComponent<eng::SphereCollider>();
    reach.IsTrigger = true;
    reach.Radius = ReachRadius;
    go.AddComponent<Orvo::GrabbablesInTrigger>();
    ClimbHand hand;
    hand.grabber = &go.AddComponent<Orvo::Grabber>();
    hand.grabber->HandSide = side;
    hand.controller = &controller.GetTransform();
    return hand;
}

Orvo::Climbable& ClimbRig::AddHold(const std::string& name, eng::Vec3 position) {
    eng::GameObject& go = AddBlock(name, position, eng::Vec3::One() * 0.1f);
    return go.AddComponent<Orvo::Climbable>();
}

eng::GameObject& ClimbRig::AddBlock(const std::string& name, eng::Vec3 position, eng::Vec3 size) {
    eng::GameObject& go = scene->CreateObject(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<eng::BoxCollider>().Size = size;
    return go;
}

void ClimbRig::SetGrip(ClimbHand& hand, float value) { hand.device->SetFeature(eng::XRFeature::Grip, value); }

void ClimbRig::MoveHandBy(ClimbHand& hand, eng::Vec3 delta, int frames) {
    // Moving {0, -0.3, 0} over 10 frames gives 0.03 m down per frame. With 0 frames the loop is
    // skipped and the hand stays put.
    const eng::Vec3 step = delta / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        hand.controller->SetLocalPosition(hand.controller->GetLocalPosition() + step);
        Step();
    }
}

void ClimbRig::PlaceHandAt(ClimbHand& hand, eng::Vec3 target) { hand.controller->SetPosition(target); }

} // namespace testing_support
