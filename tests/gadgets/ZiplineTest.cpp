// The zipline trolley held through a Climbable on the same object, so the player rides along.

#include "gadgets/Zipline.h"
#include "tests/climbing/ClimbRig.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::ClimbRig;

namespace {

// A rig whose right hand holds a trolley on a cable running 10 m along +x from the hand.
struct Cable {
    explicit Cable(bool linear, float fixedStep = ClimbRig::FrameSeconds) {
        rig.scene->GetClock().FixedDeltaTime = fixedStep;
        rig.Step();
        const eng::Vec3 hand = rig.rightHand.grabber->GetTransform().GetPosition();
        start = &rig.scene->CreateObject("CableStart").GetTransform();
        start->SetPosition(hand);
        end = &rig.scene->CreateObject("CableEnd").GetTransform();
        end->SetPosition(hand + eng::Vec3{10.0f, 0.0f, 0.0f});
        eng::GameObject& trolley = rig.AddBlock("Trolley", hand, eng::Vec3::One() * 0.1f);
        trolley.SetActive(false);
        trolley.AddComponent<Orvo::Climbable>();
        zipline = &trolley.AddComponent<Orvo::Zipline>();
        zipline->ZiplineStart = start;
        zipline->ZiplineEnd = end;
        zipline->ZiplineSpeed = 2.0f;
        zipline->UseLinearMovement = linear;
        trolley.SetActive(true);
        rig.Step();
        rig.SetGrip(rig.rightHand, 1.0f);
        rig.Step(2);
    }
    eng::Vec3 Trolley() const { return zipline->GetTransform().GetPosition(); }

    ClimbRig rig;
    eng::Transform* start = nullptr;
    eng::Transform* end = nullptr;
    Orvo::Zipline* zipline = nullptr;
};

TEST(Zipline, EachFrameOfUseMovesTheTrolleyByItsStepRule) {
    struct Case {
        const char* name;
        bool linear;
        float fixedStep;
        // Distance covered in `frames` frames of 0.02 s from 10 m away, at speed 2.
        float expected;
    };
    constexpr int frames = 5;
    const Case cases[] = {
        // Speed x the fixed step per frame, whatever the frame time.
        {"linear, fixed step as long as a frame", true, 0.02f, frames * 2.0f * 0.02f},
        {"linear, fixed step half a frame", true, 0.01f, frames * 2.0f * 0.01f},
        // The fraction speed x frame time of what is left, each frame.
        {"eased", false, 0.02f, 10.0f * (1.0f - std::pow(1.0f - 2.0f * 0.02f, static_cast<float>(frames)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cable cable(c.linear, c.fixedStep);
        const eng::Vec3 before = cable.Trolley();
        cable.rig.right->SetFeature(eng::XRFeature::Trigger, 1.0f);
        cable.rig.Step(frames);
        EXPECT_NEAR(cable.Trolley().x - before.x, c.expected, 1e-3f);
        EXPECT_NEAR(cable.Trolley().y, before.y, 1e-4f);
    }
}

TEST(Zipline, ATriggerUpToHalfLeavesTheTrolleyWhereItIs) {
    Cable cable(true);
    const eng::Vec3 before = cable.Trolley();
    cable.rig.right->SetFeature(eng::XRFeature::Trigger, 0.5f);
    cable.rig.Step(5);
    EXPECT_EQ(cable.Trolley(), before);
}

TEST(Zipline, TheFaceButtonsMoveItBothWaysFacingAwayFromTheStart) {
    Cable cable(true);
    cable.rig.right->SetFeature(eng::XRFeature::SecondaryButton, true);  // B: towards the end
    cable.rig.Step(10);
    cable.rig.right->SetFeature(eng::XRFeature::SecondaryButton, false);
    const eng::Vec3 out = cable.Trolley();
    EXPECT_NEAR(out.x - cable.start->GetPosition().x, 10 * 2.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(cable.zipline->GetTransform().GetForward().x, 1.0f, 1e-4f);

    cable.rig.right->SetFeature(eng::XRFeature::PrimaryButton, true);  // A: back towards the start
    cable.rig.Step(4);
    EXPECT_NEAR(out.x - cable.Trolley().x, 4 * 2.0f * 0.02f, 1e-3f);
    // Going back it still faces the end.
    EXPECT_NEAR(cable.zipline->GetTransform().GetForward().x, 1.0f, 1e-4f);
}

TEST(Zipline, ThePlayerHoldingTheTrolleyRidesAlong) {
    Cable cable(true);
    const eng::Vec3 bodyBefore = cable.rig.Body().GetPosition();
    const eng::Vec3 trolleyBefore = cable.Trolley();
    cable.rig.right->SetFeature(eng::XRFeature::Trigger, 1.0f);
    cable.rig.Step(25);
    const float travelled = cable.Trolley().x - trolleyBefore.x;
    ASSERT_NEAR(travelled, 25 * 2.0f * 0.02f, 1e-3f);
    // The body follows its hand's hold; in this rig the controller runs before the trolley moves
    // and measures the hold as the frame before left it, so it trails by two frames' moves.
    EXPECT_NEAR(cable.rig.Body().GetPosition().x - bodyBefore.x, travelled - 2 * 2.0f * 0.02f, 1e-3f);
    EXPECT_TRUE(cable.rig.player->GrippingClimbable);
}

} // namespace
