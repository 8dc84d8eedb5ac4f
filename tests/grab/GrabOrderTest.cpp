// Whatever order a hand's components and the input bridge were made in, its grabber decides on the
// input and the candidates of the same frame.

#include "tests/grab/GrabRig.h"

#include "input/InputBridge.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

using testing_support::GrabRig;

namespace {

struct Hand {
    Orvo::Grabber* grabber = nullptr;
    Orvo::GrabbablesInTrigger* tracker = nullptr;
};

// A right hand 1 m above the rig's, its grabber added before or after its candidate tracker.
Hand AddHand(GrabRig& rig, eng::Vec3 position, bool grabberFirst) {
    eng::GameObject& controller = rig.scene->CreateObject("HighController", rig.trackingSpace);
    controller.GetTransform().SetPosition(position);
    eng::GameObject& go = rig.scene->CreateObject("Grabber", &controller.GetTransform());
    go.AddComponent<eng::Rigidbody>().IsKinematic = true;
    auto& reach = go.AddComponent<eng::SphereCollider>();
    reach.IsTrigger = true;
    reach.Radius = GrabRig::ReachRadius;
    Hand hand;
    if (grabberFirst) hand.grabber = &go.AddComponent<Orvo::Grabber>();
    hand.tracker = &go.AddComponent<Orvo::GrabbablesInTrigger>();
    if (!grabberFirst) hand.grabber = &go.AddComponent<Orvo::Grabber>();
    hand.grabber->HandSide = Orvo::ControllerHand::Right;
    return hand;
}

TEST(GrabOrderTest, TheGrabberTakesWhatItsTrackerFoundThisFrameWhicheverWasMadeFirst) {
    struct Case {
        const char* name;
        bool grabberFirst;
        bool bridgeLast;  // made after the hand, as a bridge made on demand is
    };
    for (const Case& c : {Case{"tracker first", false, false}, Case{"grabber first", true, false},
                          Case{"bridge made after the hand", false, true}}) {
        SCOPED_TRACE(c.name);
        GrabRig rig;
        const eng::Vec3 position{0.5f, 2.0f, 0.0f};
        Hand hand = AddHand(rig, position, c.grabberFirst);
        if (c.bridgeLast) {
            rig.scene->DestroyImmediate(&rig.bridge->GetGameObject());
            rig.scene->CreateObject("LateInput").AddComponent<Orvo::InputBridge>();
        }
        rig.Step();

        // In one frame the cube comes within reach and the grip closes: the tracker finds it in the
        // frame's fixed step and update, and the grabber takes it in the same frame's update.
        Orvo::Grabbable& cube = rig.AddCube("Cube", position);
        rig.SetGrip(rig.right, 1.0f);
        rig.Step();
        EXPECT_EQ(hand.tracker->ClosestGrabbable, &cube);
        EXPECT_EQ(hand.grabber->HeldGrabbable, &cube);
    }
}

} // namespace
