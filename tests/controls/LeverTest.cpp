// The lever on its model: its angle as a percentage of the hinge's travel, switching on past 99 %
// and off below 1 % with nothing between, the easing back to centre, the configurable-joint and
// zero-travel cases, and a hand that pulls it from one end to the other.

#include "controls/Lever.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "tests/controls/ControlsRig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using eng::Quat;
using eng::Vec3;
using testing_support::ControlsRig;

// Runs the lever on its placed model, keeping the switch events in order and counting the change
// events. No frame runs in the constructor, so a test can still choose the settings and the tilt
// that the lever starts with.
class LeverRig : public ControlsRig {
public:
    // The lever model, turned only by the test (kinematic, no easing back) unless it says otherwise.
    explicit LeverRig(bool placedByTest = true)
        : root(Place("Lever")), handle(Part(root, "Pivot/Handle")), lever(*handle.GetComponent<Orvo::Lever>()) {
        // Both would turn the handle away from the tilt a test has set: physics through the joint
        // and the easing back to centre.
        if (placedByTest) {
            lever.AllowPhysicsForces = false;
            lever.ReturnToCenter = false;
        }
        lever.onLeverUp.AddListener([this] { events.push_back("on"); });
        lever.onLeverDown.AddListener([this] { events.push_back("off"); });
        lever.onLeverChange.AddListener([this](float) { ++changes; });
    }

    void TiltTo(float degrees) {
        handle.GetTransform().SetLocalEulerAngles({degrees, 0, 0});
        Step();
    }

    eng::GameObject& root;
    eng::GameObject& handle;
    Orvo::Lever& lever;
    std::vector<std::string> events;
    int changes = 0;
};

TEST(Lever, AngleReadsAsPercentOfTheHingeTravel) {
    LeverRig rig;
    struct Case {
        float degrees;
        float percent;
    };
    // Whole degrees, rounded down, past 180 negative: 359.5 reads -1 and 10.7 reads 10; within 0.05
    // of a whole degree (a lever settled on its stop or at rest) it is that degree.
    for (Case c : {Case{-45, 0}, Case{0, 50}, Case{45, 100}, Case{359.5f, 44.0f / 90 * 100}, Case{10.7f, 55.0f / 90 * 100},
                   Case{-60, -15.0f / 90 * 100}, Case{314.97f, 0}, Case{44.96f, 100}, Case{359.97f, 50},
                   Case{44.9f, 89.0f / 90 * 100}}) {
        rig.TiltTo(c.degrees);
        EXPECT_NEAR(rig.lever.LeverPercentage, c.percent, 1e-3f) << c.degrees << " degrees";
    }
}

TEST(Lever, SwitchesOnPast99AndOffBelow1WithNothingBetween) {
    LeverRig rig;
    // The first frame already finds the lever at its lower end, and it must take that as its
    // starting state and not as a switch.
    rig.TiltTo(-45);
    rig.Step(5);
    EXPECT_TRUE(rig.events.empty()) << "at rest at the bottom it starts switched off";
    // 44 degrees is 89 / 90 = 98.9 % and does not switch on, but 45 does. Staying there, or
    // dipping to 30 and coming back, adds nothing. -44 is 1.1 % and still on, the first -45
    // switches off, and the later visits to that end are silent.
    for (float a : {0.0f, 44.0f, 45.0f, 45.0f, 30.0f, 45.0f, -44.0f, 10.0f, -45.0f, -45.0f, 0.0f, -45.0f}) rig.TiltTo(a);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(rig.Played("LeverClick"), 2);
    // Six frames before the sweep, one from the first tilt and five from the steps, and then one
    // for each of the twelve tilts.
    EXPECT_EQ(rig.changes, 6 + 12) << "the change event fires every frame";
}

// A lever made in code on a kinematic body, with the joint a case asks for, turned by the test.
struct CodeLever {
    enum class JointKind { None, Hinge, Configurable };

    // The joint gets its limits before the lever is added and before any frame runs. The listeners
    // keep a pointer to this object, so it has to stay where it was built.
    CodeLever(ControlsRig& rig, JointKind kind, float travel)
        : pivot(rig.scene.CreateObject("Pivot")), handle(rig.scene.CreateObject("Handle", &pivot.GetTransform())) {
        handle.AddComponent<eng::Rigidbody>().IsKinematic = true;
        if (kind == JointKind::Hinge) {
            auto& hinge = handle.AddComponent<eng::HingeJoint>();
            hinge.UseLimits = true;
            // The travel is split evenly about 0, so a travel of 0 gives a hinge whose two limits
            // coincide.
            hinge.Limits = {-travel / 2, travel / 2};
        } else if (kind == JointKind::Configurable) {
            handle.AddComponent<eng::ConfigurableJoint>().LinearLimit.Limit = travel;
        }
        handle.AddComponent<Orvo::Grabbable>();
        lever = &handle.AddComponent<Orvo::Lever>();
        lever->AllowPhysicsForces = false;
        lever->ReturnToCenter = false;
        lever->onLeverChange.AddListener([this](float) { ++changes; });
        lever->onLeverUp.AddListener([this] { ++switches; });
        lever->onLeverDown.AddListener([this] { ++switches; });
    }

    // One frame for each reading, so the number of change events can be compared with the number
    // of calls.
    float ReadAt(ControlsRig& rig, float degrees) {
        handle.GetTransform().SetLocalEulerAngles({degrees, 0, 0});
        rig.Step();
        return lever->LeverPercentage;
    }

    eng::GameObject& pivot;
    eng::GameObject& handle;
    Orvo::Lever* lever = nullptr;
    int changes = 0;
    int switches = 0;
};

TEST(Lever, ConfigurableJointLimitIsReadAsDegrees) {
    ControlsRig rig;
    CodeLever lever(rig, CodeLever::JointKind::Configurable, 30);
    // With this joint the travel starts at 0 degrees and not at minus the limit: 15 of 30 reads
    // 50, where a range of -30 to 30 would give 75.
    EXPECT_NEAR(lever.ReadAt(rig, 30), 100, 1e-3f);
    EXPECT_NEAR(lever.ReadAt(rig, 15), 50, 1e-3f);
    EXPECT_NEAR(lever.ReadAt(rig, -10), -100.0f / 3, 1e-3f) << "negative below 0 degrees";
    EXPECT_EQ(lever.switches, 2) << "on at 30 degrees, off again below 0";
}

struct TravelCase {
    // The name also becomes part of the test's name, so it may hold only letters and digits and
    // has to differ from the others.
    const char* name;
    CodeLever::JointKind kind;
    float travel;
    bool reports;  // fires its change event every frame
    friend void PrintTo(const TravelCase& c, std::ostream* os) { *os << c.name; }
};

class LeverTravel : public ::testing::TestWithParam<TravelCase> {};

TEST_P(LeverTravel, NoTravelReadsZero) {
    ControlsRig rig;
    CodeLever lever(rig, GetParam().kind, GetParam().travel);
    for (float degrees : {0.0f, 40.0f, -40.0f, 90.0f}) {
        const float percent = lever.ReadAt(rig, degrees);
        // An exact comparison also catches the NaN that dividing by no travel could give, since
        // NaN equals nothing.
        EXPECT_EQ(percent, 0.0f) << degrees << " degrees";
    }
    // A reading of 0 is below the 1 % mark, but the lever has never been on, so it must not report
    // switching off.
    EXPECT_EQ(lever.switches, 0);
    EXPECT_EQ(lever.changes, GetParam().reports ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Joints, LeverTravel,
    ::testing::Values(TravelCase{"HingeOfNoWidth", CodeLever::JointKind::Hinge, 0, false},
                      TravelCase{"LinearLimitOfZero", CodeLever::JointKind::Configurable, 0, false},
                      // Without a joint the lever reads 0 and still says so every frame.
                      TravelCase{"NoJoint", CodeLever::JointKind::None, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lever, ReleasedLeverEasesToCentreOnlyWithoutPhysicsForces) {
    for (bool physics : {false, true}) {
        // The model's own settings are kept here, and only the use of physics forces differs
        // between the two passes.
        LeverRig rig(false);
        rig.lever.AllowPhysicsForces = physics;
        rig.Step();
        rig.handle.GetTransform().SetLocalEulerAngles({30, 0, 0});
        rig.StepSeconds(2.0f);
        // The angle between rotations is measured instead of an Euler angle, so a small tilt to
        // either side reads as a small number.
        const float angle = Quat::Angle(rig.handle.GetTransform().GetLocalRotation(), Quat::Identity());
        if (physics) {
            EXPECT_NEAR(angle, 30, 0.5f) << "left to its joint";
        } else {
            EXPECT_LT(angle, 0.5f) << "eased back to centre";
        }
    }
}

TEST(Lever, HandPullsItToEachEndAndItSwitchesThere) {
    LeverRig rig(false);
    // Taken once, before anything moves. Both pulls aim from this spot and not from wherever the
    // knob has got to.
    const Vec3 knob = ControlsRig::Part(rig.handle, "Knob").GetTransform().GetPosition();
    Orvo::Grabber& hand = rig.Hand("Hand", knob);
    rig.Step();
    ControlsRig::Hold(hand, *rig.handle.GetComponent<Orvo::Grabbable>());
    // The hand moves in 30 equal steps, the last landing exactly on the target, and then waits 25
    // frames so the lever can catch up. It starts from where the hand is now, so the second pull
    // crosses the whole travel.
    auto pullTo = [&](Vec3 to) {
        const Vec3 from = hand.GetTransform().GetPosition();
        for (int i = 1; i <= 30; ++i) {
            hand.GetTransform().SetPosition(Vec3::Lerp(from, to, static_cast<float>(i) / 30.0f));
            rig.Step();
        }
        rig.Step(25);
    };
    // Far past either end, the lever stops on its hinge limit.
    pullTo(knob + Vec3{0, -0.1f, 0.3f});
    EXPECT_GT(rig.lever.LeverPercentage, 99.0f);
    EXPECT_EQ(rig.events, std::vector<std::string>{"on"});
    pullTo(knob + Vec3{0, -0.1f, -0.3f});
    EXPECT_LT(rig.lever.LeverPercentage, 1.0f);
    // The list is not cleared between the pulls, so this also shows that the way back did not
    // switch it on again.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"on", "off"}));
}

} // namespace
