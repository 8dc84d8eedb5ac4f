// The push button on its model: pressed by an empty hand's collider, never by a hand that holds
// something, back up on its spring (or its own drive), each stop reported once, hands that go away
// while inside forgotten, and stops with no room between them refused.

#include "controls/Button.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/core/Strings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Transform.h"
#include "tests/controls/ControlsRig.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using eng::Vec3;
using testing_support::ControlsRig;

constexpr Vec3 ButtonAt{0, 1, 0};
// The root stands at y 1 and the cap's up stop is at local y 0.05, which gives 1.05 in the world.
constexpr Vec3 OnTheCap{0, 1.05f, 0};   // inside the cap's trigger volume at its up stop
constexpr Vec3 Away{0, 1.5f, 0};

// A placed push button with a log of its events in firing order. The listeners capture this rig's
// address, so a rig must stay where it was built.
class ButtonRig : public ControlsRig {
public:
    // The initialisers build on each other: the cap is looked up below the root and the button on
    // the cap. Members are initialised in the order they are declared, so root, cap and button
    // must keep that order below.
    ButtonRig() : root(Place("PushButton", ButtonAt)), cap(Part(root, "Cap")), button(*cap.GetComponent<Orvo::Button>()) {
        button.onButtonDown.AddListener([this] { events.push_back("down"); });
        button.onButtonUp.AddListener([this] { events.push_back("up"); });
        // The listeners are attached before this first frame, so an event fired on start-up would
        // show in the log too.
        Step();
    }

    // Puts something in the hand that stays there.
    void GiveItem(Orvo::Grabber& hand) {
        eng::GameObject& item = scene.CreateObject("Item");
        item.GetTransform().SetPosition({2, 0, 0});
        Hold(hand, item.AddComponent<Orvo::Grabbable>());
    }

    float CapY() const { return cap.GetTransform().GetLocalPosition().y; }

    eng::GameObject& root;
    eng::GameObject& cap;
    Orvo::Button& button;
    std::vector<std::string> events;
};

class ButtonPress : public ::testing::TestWithParam<bool> {};

// Runs once with AllowPhysicsForces on and once with it off; both ways of driving the cap must
// give the same events, end positions and clips.
TEST_P(ButtonPress, EmptyHandPressesOnceAndTheCapComesBackUpOnce) {
    ButtonRig rig;
    rig.button.AllowPhysicsForces = GetParam();
    Orvo::Grabber& hand = rig.Hand("Hand", OnTheCap);
    // 12 frames of 0.02 s give the cap 0.24 s to reach its down stop.
    rig.Step(12);
    EXPECT_EQ(rig.events, std::vector<std::string>{"down"});
    EXPECT_NEAR(rig.CapY(), rig.button.MinLocalY, rig.button.ClickTolerance);
    rig.Step(50);  // resting on the down stop fires nothing more
    EXPECT_EQ(rig.events, std::vector<std::string>{"down"});

    hand.GetTransform().SetPosition(Away);
    // 1.5 s is 75 frames, time for the cap to rise from local y 0.025 to 0.05 and settle within
    // ClickTolerance.
    rig.StepSeconds(1.5f);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"down", "up"}));
    EXPECT_NEAR(rig.CapY(), rig.button.MaxLocalY, rig.button.ClickTolerance);
    EXPECT_EQ(rig.PlayedClips(), (std::vector<std::string>{"ButtonDown", "ButtonUp"}));
}

INSTANTIATE_TEST_SUITE_P(SpringOrOwnDrive, ButtonPress, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PhysicsSpring" : "OwnDrive"; });

// The full hand is already inside when the empty one arrives, so a button that looked only at the
// first grabber to enter would fail here.
TEST(Button, HandHoldingSomethingDoesNotPressButAnEmptyOneBesideItDoes) {
    ButtonRig rig;
    Orvo::Grabber& full = rig.Hand("Full", OnTheCap);
    rig.GiveItem(full);
    rig.Step(30);
    // Had the hand lost its item, it would count as empty and the checks below would test the
    // wrong case.
    ASSERT_TRUE(full.HoldingItem());
    EXPECT_TRUE(rig.events.empty());
    EXPECT_NEAR(rig.CapY(), rig.button.MaxLocalY, rig.button.ClickTolerance);
    EXPECT_EQ(rig.button.GetGrabbers().size(), 1u) << "the full hand is inside all the same";

    rig.Hand("Empty", OnTheCap + Vec3{0.02f, 0, 0});
    rig.Step(30);
    EXPECT_EQ(rig.events, std::vector<std::string>{"down"});
}

TEST(Button, HandDestroyedWhileInsideIsForgottenAndTheCapReturns) {
    ButtonRig rig;
    Orvo::Grabber& hand = rig.Hand("Hand", OnTheCap);
    rig.Step(20);
    ASSERT_EQ(rig.events, std::vector<std::string>{"down"});
    // The hand is destroyed in place and never moved out of the cap. The reference must not be
    // used after this line.
    rig.scene.Destroy(&hand.GetGameObject());
    rig.StepSeconds(1.5f);
    EXPECT_TRUE(rig.button.GetGrabbers().empty());
    EXPECT_EQ(rig.events, (std::vector<std::string>{"down", "up"}));
}

TEST(Button, GrabberWithTwoCollidersIsListedOnceAndLeavesWithEither) {
    ButtonRig rig;
    Orvo::Grabber& hand = rig.Hand("Hand", OnTheCap);
    // A second sphere on the same object, overlapping the cap as well, so two colliders lead to
    // one grabber.
    auto& second = hand.GetGameObject().AddComponent<eng::SphereCollider>();
    second.Radius = 0.01f;
    second.Center = {0.01f, 0, 0};
    rig.Step(2);
    EXPECT_EQ(rig.button.GetGrabbers().size(), 1u);
    // The first collider stays on the cap. The list keeps no count of colliders per grabber, so
    // this single exit is enough to remove the hand.
    second.SetEnabled(false);
    rig.Step();
    EXPECT_TRUE(rig.button.GetGrabbers().empty()) << "one collider's exit takes the grabber out";
}

TEST(Button, ColliderWhoseParentHasTheGrabberIsIgnored) {
    ButtonRig rig;
    Orvo::Grabber& hand = rig.Hand("Hand", Away);
    eng::GameObject& finger = rig.scene.CreateObject("Finger", &hand.GetTransform());
    // Set in world space after parenting, so the finger sits on the cap while the hand itself
    // stays 0.45 m above it. Only a grabber on the collider's own object counts, not one further
    // up.
    finger.GetTransform().SetPosition(OnTheCap);
    finger.AddComponent<eng::SphereCollider>().Radius = 0.02f;
    rig.Step(20);
    EXPECT_TRUE(rig.button.GetGrabbers().empty());
    EXPECT_TRUE(rig.events.empty());
}

// The stops are at local y 0.025 and 0.05: a cap pushed to 0 must end at 0.025 and one pushed to
// 0.08 at 0.05. A single Step is allowed, so a correction that came a frame later would fail.
// Height is the only axis corrected; x and z must come back exactly as they were.
TEST(Button, CapPushedPastAStopIsPutOnItInTheSameFrame) {
    ButtonRig rig;
    rig.button.AllowPhysicsForces = false;
    struct Case {
        float pushedTo;
        float endsAt;
    };
    for (Case c : {Case{0.0f, 0.025f}, Case{0.08f, 0.05f}}) {
        Vec3 p = rig.cap.GetTransform().GetLocalPosition();
        rig.cap.GetTransform().SetLocalPosition({p.x, c.pushedTo, p.z});
        rig.Step();
        EXPECT_NEAR(rig.CapY(), c.endsAt, 1e-6f) << "pushed to " << c.pushedTo;
        EXPECT_EQ(rig.cap.GetTransform().GetLocalPosition().x, p.x);
        EXPECT_EQ(rig.cap.GetTransform().GetLocalPosition().z, p.z);
    }
}

TEST(Button, StartsReleasedAtItsUpStopWithoutEvents) {
    ButtonRig rig;
    rig.Step(10);
    EXPECT_TRUE(rig.events.empty());
    EXPECT_FALSE(rig.button.IsClickingDown());
    EXPECT_NEAR(rig.CapY(), rig.button.MaxLocalY, 1e-4f);
}

// The travel must exceed twice the tolerance, here 0.006. Stops at 0.045 and 0.05 leave only
// 0.005, and a cap at 0.0475 would be within 0.003 of both, so pressed and released at once.
TEST(Button, StopsThatLeaveTheCapNoRoomBetweenThemAreRefusedWithOneWarning) {
    struct Case {
        const char* what;
        float minimum, maximum;  // the template's tolerance is 0.003
    };
    const Case cases[] = {{"down stop above the up stop", 0.06f, 0.05f}, {"both stops at one height", 0.05f, 0.05f},
                          {"the stops within two tolerances", 0.045f, 0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::LogCapture log;
        ButtonRig rig;
        // The rig has already run a frame with the template's valid stops, so the button has to
        // notice limits that change later.
        rig.button.MinLocalY = c.minimum;
        rig.button.MaxLocalY = c.maximum;
        rig.Step(30);
        Orvo::Grabber& hand = rig.Hand("Hand", OnTheCap);
        rig.Step(30);
        hand.GetTransform().SetPosition(Away);
        rig.Step(30);
        EXPECT_TRUE(rig.events.empty()) << "no press and release every frame";
        EXPECT_TRUE(rig.PlayedClips().empty());
        // The three waits add up to 90 frames with bad stops, yet the warning may appear only
        // once.
        EXPECT_EQ(log.Count("Button on Cap: MinLocalY " + eng::Strings::FloatToString(c.minimum) + " and MaxLocalY " +
                            eng::Strings::FloatToString(c.maximum) +
                            " leave the cap no travel between its stops (it needs more than twice ClickTolerance 0.003); "
                            "the button stays still and reports nothing"),
                  1);
    }
}

} // namespace
