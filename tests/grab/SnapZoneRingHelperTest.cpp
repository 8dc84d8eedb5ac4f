// The ring beside a snap zone: larger and bright while the empty zone has an object it could take,
// back to rest once the zone holds one.

#include "tests/grab/GrabRig.h"

#include "grab/SnapZone.h"
#include "grab/SnapZoneRingHelper.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using testing_support::GrabRig;

namespace {

const eng::Vec3 kZoneAt{0.5f, 1.0f, 0.5f};

struct RingRig : GrabRig {
    RingRig() {
        eng::GameObject& go = scene->CreateObject("Zone");
        go.SetActive(false);
        go.GetTransform().SetPosition(kZoneAt);
        go.AddComponent<eng::Rigidbody>().IsKinematic = true;
        auto& volume = go.AddComponent<eng::BoxCollider>();
        volume.IsTrigger = true;
        volume.Size = eng::Vec3::One() * 0.3f;
        go.AddComponent<Orvo::GrabbablesInTrigger>();
        zone = &go.AddComponent<Orvo::SnapZone>();
        go.SetActive(true);

        eng::GameObject& marker = scene->CreateObject("Ring", &go.GetTransform());
        marker.SetActive(false);
        scaler = &marker.AddComponent<eng::CanvasScaler>();
        scaler->DynamicPixelsPerUnit = 1000.0f;
        text = &marker.AddComponent<eng::Text>();
        ring = &marker.AddComponent<Orvo::SnapZoneRingHelper>();
        ring->Snap = zone;
        ring->ScaleSpeed = 10.0f;  // a fifth of the way each 0.02 s frame
        marker.SetActive(true);
        Step();
    }
    // The right hand holds a cube over the zone.
    Orvo::Grabbable& HoldCubeOverZone() {
        Orvo::Grabbable& cube = AddCube("Cube", right.controller->GetPosition(),
                                        [](eng::GameObject&, Orvo::Grabbable& g) { g.GrabPhysics = Orvo::GrabPhysics::Kinematic; });
        Step();
        SetGrip(right, 1.0f);
        Step();
        MoveHand(right, kZoneAt, 5);
        return cube;
    }

    Orvo::SnapZone* zone = nullptr;
    eng::CanvasScaler* scaler = nullptr;
    eng::Text* text = nullptr;
    Orvo::SnapZoneRingHelper* ring = nullptr;
};

TEST(SnapZoneRing, RestsWhileNothingCanBeSnapped) {
    RingRig rig;
    rig.Step(5);
    EXPECT_FLOAT_EQ(rig.scaler->DynamicPixelsPerUnit, 1000.0f);
    EXPECT_EQ(rig.text->Color, (eng::Color{0.5f, 0.5f, 0.5f, 1.0f}));
}

TEST(SnapZoneRing, GrowsAndBrightensWhileAHandHoldsSomethingOverTheEmptyZone) {
    RingRig rig;
    Orvo::Grabbable& cube = rig.HoldCubeOverZone();
    ASSERT_TRUE(cube.BeingHeld());
    ASSERT_EQ(rig.zone->ClosestGrabbable.Get(), &cube);
    rig.scaler->DynamicPixelsPerUnit = 1000.0f;
    rig.Step();
    EXPECT_NEAR(rig.scaler->DynamicPixelsPerUnit, 1000.0f - 0.2f * 200.0f, 1e-2f);
    EXPECT_EQ(rig.text->Color, eng::Color::White());
    rig.Step(40);
    EXPECT_NEAR(rig.scaler->DynamicPixelsPerUnit, 800.0f, 0.1f);

    // Let go: the zone takes the cube and the ring goes back to rest.
    rig.SetGrip(rig.right, 0.0f);
    rig.Step(2);
    ASSERT_EQ(rig.zone->HeldItem.Get(), &cube);
    rig.Step(40);
    EXPECT_NEAR(rig.scaler->DynamicPixelsPerUnit, 1000.0f, 0.1f);
    EXPECT_EQ(rig.text->Color, (eng::Color{0.5f, 0.5f, 0.5f, 1.0f}));
}

} // namespace
