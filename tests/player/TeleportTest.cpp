// Teleporting on a real scene: the arc and where it lands, what makes a target valid, destinations,
// the facing chosen with the stick, the aiming thresholds, and teleports from code and triggers.

#include "grab/Grabbable.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/InvalidTeleportArea.h"
#include "player/TeleportDestination.h"
#include "player/TeleportPlayerOnEnter.h"
#include "player/TeleportRefusalLabel.h"
#include "tests/player/TeleportRig.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using testing_support::TeleportRig;

namespace {

// The yaw comes back as an Euler angle that may sit on either side of the 0/360 seam, so callers
// that compare it across the seam use std::remainder. A heading of 359.99 against an expected 0
// then gives -0.01 instead of 359.99.
float Heading(const TeleportRig& rig) { return rig.Body().GetEulerAngles().y; }

// Aims with B for a few frames, so the arc is traced and the marker placed.
void AimFor(TeleportRig& rig, int frames = 3) {
    // B stays held when this returns, so more steps keep the aim going. The teleport happens only
    // once Release lets go of the button.
    rig.HoldB(true);
    rig.Step(frames);
}

// One frame with B up is enough for both outcomes: a valid target moves the player, an invalid one
// just hides the arc. Tests read the body's position straight after this call.
void Release(TeleportRig& rig) {
    rig.HoldB(false);
    rig.Step();
}

} // namespace

// Follows one aim from start to landing: the sampled arc, the marker at its hit, then the player
// put on that same point when B goes up.
TEST(PlayerTeleport, TheArcCollapsesOntoItsHitAndTheMarkerShowsIt) {
    TeleportRig rig;
    rig.Step();
    AimFor(rig);
    ASSERT_TRUE(rig.teleport->IsValidTarget());
    ASSERT_TRUE(rig.line->GetEnabled());
    const std::vector<eng::Vec3>& points = rig.line->Positions;
    // Every sample stays in the list even after the hit. The unused tail is folded onto the hit
    // point, so the list keeps its 100 entries.
    ASSERT_EQ(points.size(), 100u);
    EXPECT_EQ(points[0], (eng::Vec3{0.0f, 1.5f, 0.0f}));
    // Find the first point on the floor: every later point is that same point.
    std::size_t hit = 1;
    while (hit < points.size() && points[hit].y > 1e-3f) ++hit;
    // If no sample came down to the floor, hit equals the size and points[hit] below would read
    // past the end, so the test has to stop here.
    ASSERT_LT(hit, points.size());
    // Compared exactly, not within a tolerance, because the tail has to repeat the hit point
    // itself and not further samples close to it.
    for (std::size_t i = hit; i < points.size(); ++i) EXPECT_EQ(points[i], points[hit]) << i;
    // The arc before the hit is sampled about half a metre apart and falls.
    for (std::size_t i = 1; i < hit; ++i) {
        EXPECT_NEAR(eng::Vec3::Distance(points[i], points[i - 1]), 0.5f, 0.02f) << i;
        EXPECT_LT(points[i].y, points[i - 1].y) << i;
    }
    EXPECT_TRUE(rig.marker->GetActiveSelf());
    EXPECT_NEAR(rig.marker->GetTransform().GetPosition().y, 0.0f, 1e-3f);
    // The marker and the end of the drawn arc must agree, or the player would land somewhere other
    // than where the line points.
    EXPECT_NEAR(rig.marker->GetTransform().GetPosition().z, points[hit].z, 1e-4f);
    EXPECT_TRUE(rig.player->RecentlyMoved());  // the aim refreshes the last teleport time
    // The clock's time is narrowed to float first, because LastTeleportTime is compared as a
    // float.
    EXPECT_FLOAT_EQ(rig.player->LastTeleportTime, static_cast<float>(rig.scene->GetClock().Time));

    Release(rig);
    // The bottom of the capsule is compared, not the body's origin, because the origin sits above
    // the feet.
    EXPECT_NEAR(rig.BodyBottom(), points[hit].y, 1e-5f);
    EXPECT_NEAR(rig.Body().GetPosition().z, points[hit].z, 1e-5f);
    EXPECT_FALSE(rig.line->GetEnabled());
    EXPECT_FALSE(rig.marker->GetActiveSelf());
    EXPECT_TRUE(rig.capsule->GetEnabled());  // off only while it was put there, to the frame's end
}

TEST(PlayerTeleport, TheSteepestValidSurfaceIsMaxSlope) {
    struct Case {
        float tilt;
        bool valid;
    };
    // 60 degrees still passes and 61 does not, which pins the limit between them with 60 included.
    // The -61 row shows that the angle counts whichever way the surface leans.
    const Case cases[] = {{0.0f, true}, {30.0f, true}, {60.0f, true}, {61.0f, false}, {-61.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt);
        TeleportRig rig;
        rig.Aim({0.0f, 1.5f, 0.0f}, 0.0f);
        // The ramp is turned about z, the direction of the arc, so it leans sideways and the arc
        // still meets it along its middle at every tilt. At 60 degrees the top surface at x = 0 is
        // 0.6 + 0.1 / cos 60° = 0.8 m high, well below the aim's 1.5 m.
        rig.AddBox("Ramp", {0.0f, 0.6f, 3.0f}, {3.0f, 0.2f, 4.0f}, {0.0f, 0.0f, c.tilt});
        rig.Step();
        AimFor(rig);
        EXPECT_EQ(rig.teleport->IsValidTarget(), c.valid);
        EXPECT_EQ(rig.marker->GetActiveSelf(), c.valid);
        // The reason is checked as well as the verdict, so a ramp refused for another cause, such
        // as lack of room, does not pass as too steep.
        EXPECT_EQ(rig.teleport->GetRefusal(), c.valid ? Orvo::TeleportRefusal::None : Orvo::TeleportRefusal::TooSteep);
        // The marker stands on the surface whatever its slope.
        const eng::Vec3 up = rig.marker->GetTransform().GetUp();
        // This holds for the refused 61 degree rows too, where the marker is hidden: its transform
        // is still turned to the surface that was hit.
        EXPECT_NEAR(eng::Vec3::Angle(up, eng::Vec3::Up()), std::abs(c.tilt), 0.01f);
    }
}

TEST(PlayerTeleport, WhatMakesATargetInvalid) {
    using Orvo::TeleportRefusal;
    // The lambdas capture nothing, so they convert to plain function pointers and work only on the
    // rig passed in.
    struct Case {
        const char* what;
        void (*arrange)(TeleportRig&);
        TeleportRefusal why;
    };
    // Most boxes are 0.1 m thick slabs centred at y = 0.05, so they lie on the floor and cover z
    // from 1 to 3, where the arc comes down. The last row instead aims 80 degrees upwards with 5
    // samples, about 2 m of arc at half a metre apart, so it ends in the air.
    const Case cases[] = {
        {"a forbidden area",
         [](TeleportRig& rig) { rig.AddBox("Rug", {0.0f, 0.05f, 2.0f}, {2.0f, 0.1f, 2.0f}).GetGameObject().AddComponent<Orvo::InvalidTeleportArea>(); },
         TeleportRefusal::NotAllowedHere},
        {"a layer outside the landing layers",
         [](TeleportRig& rig) {
             rig.AddBox("Other", {0.0f, 0.05f, 2.0f}, {2.0f, 0.1f, 2.0f}, {}, 5);
             // The mask becomes 1 + 32 = 33, so the arc stops at layer 5 as well as layer 0.
             // Without this bit it would pass through the box and land on the valid floor below.
             // ValidLayers is left alone, which is what makes the hit a refused one.
             rig.teleport->CollisionLayers = eng::LayerMask{1u | (1u << 5)};
         },
         TeleportRefusal::NotAFloor},
        {"a grabbable",
         [](TeleportRig& rig) {
             eng::GameObject& crate = rig.AddBox("Crate", {0.0f, 0.05f, 2.0f}, {2.0f, 0.1f, 2.0f}).GetGameObject();
             // Kinematic, so the crate stays under the arc instead of being moved by physics.
             crate.AddComponent<eng::Rigidbody>().IsKinematic = true;
             crate.AddComponent<Orvo::Grabbable>();
         },
         TeleportRefusal::NotAFloor},
        {"a part of a grabbable's body",
         [](TeleportRig& rig) {
             // The grabbable and the rigidbody sit on the parent while the collider is on the
             // child, so looking for a Grabbable on the hit object alone would not find it.
             eng::GameObject& board = rig.scene->CreateObject("Board");
             board.AddComponent<eng::Rigidbody>().IsKinematic = true;
             board.AddComponent<Orvo::Grabbable>();
             rig.AddBox("Plank", {0.0f, 0.05f, 2.0f}, {2.0f, 0.1f, 2.0f}).GetTransform().SetParent(&board.GetTransform());
         },
         TeleportRefusal::NotAFloor},
        {"no landing layers at all", [](TeleportRig& rig) { rig.teleport->ValidLayers = eng::LayerMask{0}; },
         TeleportRefusal::NotAFloor},
        {"no room for the capsule", [](TeleportRig& rig) { rig.AddBox("Shelf", {0.0f, 0.9f, 2.2f}, {2.0f, 0.1f, 0.5f}); },
         TeleportRefusal::TooCramped},
        {"nothing hit", [](TeleportRig& rig) { rig.Aim({0.0f, 1.5f, 0.0f}, -80.0f); rig.teleport->SegmentCount = 5; },
         TeleportRefusal::NothingInReach},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TeleportRig rig;
        // Arranged before the first step, so the components and masks are in place when the scene
        // starts.
        c.arrange(rig);
        rig.Step();
        // Taken after the first step, so any settling at the start is not counted as a teleport.
        const eng::Vec3 before = rig.Body().GetPosition();
        AimFor(rig, 3);
        EXPECT_FALSE(rig.teleport->IsValidTarget());
        EXPECT_EQ(rig.teleport->GetRefusal(), c.why);
        EXPECT_FALSE(rig.marker->GetActiveSelf());
        // Two invalid steps keep the valid colour (aiming starts in an update, after that frame's
        // fixed step); the third turns the arc red.
        EXPECT_EQ(rig.line->StartColor, (eng::Color{0, 1, 0, 1}));
        rig.Step();
        EXPECT_EQ(rig.line->StartColor, (eng::Color{1, 0, 0, 1}));
        // Only the alpha differs from the start colour, so the red arc fades out towards its far
        // end as well.
        EXPECT_EQ(rig.line->EndColor, (eng::Color{1, 0, 0, 0}));
        Release(rig);
        EXPECT_FALSE(rig.line->GetEnabled());
        EXPECT_NEAR(eng::Vec3::Distance(rig.Body().GetPosition(), before), 0.0f, 1e-4f);
    }
}

// Beside a refused spot a label says why, turned to the view, and goes a moment after the aim ends.
TEST(PlayerTeleport, ARefusedSpotSaysWhyForAMoment) {
    TeleportRig rig;
    rig.AddBox("Rug", {0.0f, 0.05f, 2.0f}, {2.0f, 0.1f, 2.0f}).GetGameObject().AddComponent<Orvo::InvalidTeleportArea>();
    eng::GameObject& eye = rig.scene->CreateObject("Eye");
    // The label has to find the viewer through this tag, since nothing here hands it the camera.
    eye.SetTag("MainCamera");
    eye.AddComponent<eng::Camera>();
    // The panel is a child of the player, yet its position is checked in world space below: it has
    // to stand at the refused spot and not at an offset from the body.
    eng::GameObject& panel = rig.scene->CreateObject("TeleportRefusal", &rig.player->GetTransform());
    panel.AddComponent<eng::Canvas>();
    auto& label = panel.AddComponent<Orvo::TeleportRefusalLabel>();
    auto& text = rig.scene->CreateObject("Text", &panel.GetTransform()).AddComponent<eng::Text>();
    label.Label = &text;
    rig.Step();
    EXPECT_FALSE(text.GetEnabled());

    // Four frames, the same count after which a refused arc has turned red.
    AimFor(rig, 4);
    EXPECT_TRUE(text.GetEnabled());
    EXPECT_EQ(text.GetText(), "Not allowed here");
    const eng::Vec3 spot = rig.teleport->GetTargetPoint();
    EXPECT_NEAR(spot.y, 0.1f, 1e-3f);  // the rug's top
    const eng::Vec3 shown = panel.GetTransform().GetPosition();
    // The label floats 0.35 m above the refused point, here at 0.1 + 0.35 = 0.45 m.
    EXPECT_NEAR(eng::Vec3::Distance(shown, spot + eng::Vec3(0.0f, 0.35f, 0.0f)), 0.0f, 1e-4f);
    // Forward points away from the eye, not towards it, since the canvas is read from behind its
    // forward axis.
    EXPECT_LT(eng::Vec3::Angle(panel.GetTransform().GetForward(), shown - eye.GetTransform().GetPosition()), 0.01f);

    Release(rig);
    EXPECT_TRUE(text.GetEnabled()) << "it stays a moment";
    // The release frame above and this wait bracket the delay: the text outlives the aim but is
    // gone within 1.6 s.
    rig.StepSeconds(1.6f);
    EXPECT_FALSE(text.GetEnabled());
}

TEST(PlayerTeleport, ADestinationOverridesSlopeLayerAndLanding) {
    struct Case {
        bool allowRotation;
        bool force;
        float heading;  // forcing the destination's rotation needs rotation allowed at all
    };
    // Only the last row turns the player. Forcing without permission, or permission without
    // forcing, leaves the heading at 0.
    const Case cases[] = {{false, false, 0.0f}, {false, true, 0.0f}, {true, false, 0.0f}, {true, true, 90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.allowRotation << ", forced " << c.force);
        TeleportRig rig;
        rig.teleport->ValidLayers = eng::LayerMask{0};  // only destinations can be reached
        // Layers 0 and 6, so the arc can hit the pad although no layer counts as landing ground.
        rig.teleport->CollisionLayers = eng::LayerMask{1u | (1u << 6)};
        // Tilted by 70 degrees, beyond the 60 that plain ground allows, and on a layer that
        // ValidLayers does not hold. Both checks would refuse it without the destination
        // component.
        eng::BoxCollider& pad = rig.AddBox("Pad", {0.0f, 0.6f, 1.9f}, {2.0f, 0.2f, 2.0f}, {-70.0f, 0.0f, 0.0f}, 6);
        auto& destination = pad.GetGameObject().AddComponent<Orvo::TeleportDestination>();
        eng::Transform& spot = rig.scene->CreateObject("Spot").GetTransform();
        spot.SetPositionAndRotation({1.5f, 1.25f, 4.0f}, eng::Quat::Euler(0.0f, 90.0f, 0.0f));
        destination.DestinationTransform = &spot;
        destination.ForcePlayerRotation = c.force;
        rig.teleport->AllowTeleportRotation = c.allowRotation;
        rig.Step();
        AimFor(rig);
        ASSERT_TRUE(rig.teleport->IsValidTarget());
        // The marker snaps to the pad's own position and rotation instead of the point the arc
        // hit, while the player goes to the separate spot checked below.
        EXPECT_NEAR(eng::Vec3::Distance(rig.marker->GetTransform().GetPosition(), pad.GetTransform().GetPosition()), 0.0f, 1e-5f);
        EXPECT_NEAR(eng::Quat::Angle(rig.marker->GetTransform().GetRotation(), pad.GetTransform().GetRotation()), 0.0f, 0.01f);
        Release(rig);
        EXPECT_NEAR(rig.Body().GetPosition().x, 1.5f, 1e-4f);
        EXPECT_NEAR(rig.Body().GetPosition().z, 4.0f, 1e-4f);
        // The spot is where the landing point goes, 1 m above the feet: 1.25 - 1 = 0.25.
        EXPECT_NEAR(rig.BodyBottom(), 0.25f, 1e-4f);
        EXPECT_NEAR(std::remainder(Heading(rig) - c.heading, 360.0f), 0.0f, 0.01f);
    }
}

TEST(PlayerTeleport, TheStickChoosesTheFacingAfterTheJump) {
    struct Case {
        eng::Vec2 stick;
        bool allowRotation;
        float heading;
    };
    // The heading is the stick's angle clockwise from straight up: (0.8, 0.8) gives 45 and (-0.8,
    // 0) gives 270. The last row pushes right with rotation switched off and must stay at 0.
    const Case cases[] = {
        {{0.0f, 1.0f}, true, 0.0f},   {{1.0f, 0.0f}, true, 90.0f},  {{0.0f, -1.0f}, true, 180.0f},
        {{-0.8f, 0.0f}, true, 270.0f}, {{0.8f, 0.8f}, true, 45.0f}, {{1.0f, 0.0f}, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y << ", rotation " << c.allowRotation);
        TeleportRig rig;
        rig.teleport->ControlType = Orvo::TeleportControls::ThumbstickRotate;
        rig.teleport->AllowTeleportRotation = c.allowRotation;
        rig.Step();
        rig.SetLeftStick(c.stick);
        rig.Step(3);
        ASSERT_TRUE(rig.teleport->IsAiming());
        ASSERT_TRUE(rig.teleport->IsValidTarget());
        EXPECT_EQ(rig.indicator->GetActiveSelf(), c.allowRotation);
        // Letting go centres the stick, which has no direction of its own, so the facing must be
        // the one held before this frame.
        rig.SetLeftStick({0.0f, 0.0f});
        rig.Step();
        EXPECT_FALSE(rig.teleport->IsAiming());
        // Without this, the rows that expect heading 0 would pass even if no teleport took place.
        EXPECT_GT(rig.Body().GetPosition().z, 1.0f);  // it went
        const float delta = std::remainder(Heading(rig) - c.heading, 360.0f);
        EXPECT_NEAR(delta, 0.0f, 0.05f);
    }
}

TEST(PlayerTeleport, TheFacingChosenOnADestinationIsTheSameWhicheverFrameTheStickIsLetGo) {
    // Frames of 1/72 s against fixed steps of 1/50 s: some frames have a step, some have none.
    constexpr float frame = 1.0f / 72.0f;
    // Four frames last 55.6 ms and hold at most three steps of 20 ms, so at least one of them has
    // none. Eight release frames in a row therefore cover letting go both with and without a fixed
    // step in that frame.
    for (int heldFrames = 10; heldFrames < 18; ++heldFrames) {
        SCOPED_TRACE(testing::Message() << "released after " << heldFrames << " frames");
        TeleportRig rig;
        rig.teleport->ControlType = Orvo::TeleportControls::ThumbstickRotate;
        rig.teleport->CollisionLayers = eng::LayerMask{1u | (1u << 6)};
        eng::BoxCollider& pad = rig.AddBox("Pad", {0.0f, 0.05f, 2.0f}, {2.0f, 0.1f, 2.0f}, {}, 6);
        pad.GetGameObject().AddComponent<Orvo::TeleportDestination>();
        rig.Step();
        rig.SetLeftStick({1.0f, 0.0f});  // aim, and face to the right
        // The scene is stepped directly, because the rig's own Step uses frames of 1/50 s, which
        // would give every frame a fixed step.
        for (int i = 0; i < heldFrames; ++i) rig.scene->Step(frame);
        ASSERT_TRUE(rig.teleport->IsValidTarget());
        rig.SetLeftStick({0.0f, 0.0f});
        rig.scene->Step(frame);
        ASSERT_FALSE(rig.teleport->IsAiming());
        // The destination has no DestinationTransform here, so the player goes to the pad's centre
        // at z = 2.
        EXPECT_NEAR(rig.Body().GetPosition().z, 2.0f, 1e-3f) << "it went to the pad";
        EXPECT_NEAR(std::remainder(Heading(rig) - 90.0f, 360.0f), 0.0f, 0.05f);
    }
}

TEST(PlayerTeleport, TheStickMustBePushedFarToAimAndNearlyCentredToStop) {
    struct Step {
        float y;
        bool aiming;
    };
    // The rows run in order on one rig, since each result depends on the state before it. 0.7 does
    // not start an aim but 0.8 does; 0.3 and 0.26 keep it and 0.2 ends it. The closing 0.7 shows
    // that a new aim needs the far push again.
    const Step steps[] = {{0.7f, false}, {0.5f, false}, {0.8f, true}, {0.3f, true}, {0.26f, true}, {0.2f, false}, {0.7f, false}};
    TeleportRig rig;
    rig.teleport->ControlType = Orvo::TeleportControls::ThumbstickRotate;
    rig.teleport->ValidLayers = eng::LayerMask{0};  // no target: the release only hides the arc
    rig.Step();
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "stick " << s.y);
        rig.SetLeftStick({0.0f, s.y});
        rig.Step();
        EXPECT_EQ(rig.teleport->IsAiming(), s.aiming);
        EXPECT_EQ(rig.line->GetEnabled(), s.aiming);
    }
}

TEST(PlayerTeleport, NoSegmentsMeansNoArcAndNoTeleport) {
    // A single point makes no segment, so 1 belongs with zero and the negative count. The line may
    // then hold that one point at most.
    for (int count : {0, -3, 1}) {
        SCOPED_TRACE(testing::Message() << "segments " << count);
        TeleportRig rig;
        rig.teleport->SegmentCount = count;
        rig.Step();
        const eng::Vec3 before = rig.Body().GetPosition();
        AimFor(rig);
        EXPECT_FALSE(rig.teleport->IsValidTarget());
        EXPECT_LE(rig.line->Positions.size(), 1u);
        Release(rig);
        EXPECT_NEAR(eng::Vec3::Distance(rig.Body().GetPosition(), before), 0.0f, 1e-4f);
    }
}

TEST(PlayerTeleport, DisablingWhileAimingHidesTheArcAndMarkerAtOnce) {
    TeleportRig rig;
    rig.Step();
    AimFor(rig);
    ASSERT_TRUE(rig.marker->GetActiveSelf());
    rig.teleport->DisableTeleportation();
    // Checked before any step, so the hiding has to happen inside DisableTeleportation itself and
    // not in a later update.
    EXPECT_FALSE(rig.line->GetEnabled());
    EXPECT_FALSE(rig.marker->GetActiveSelf());
    rig.Step(3);
    EXPECT_FALSE(rig.teleport->IsAiming());
    // B has been down the whole time, so enabling resumes the aim without a new press.
    rig.teleport->EnableTeleportation();
    rig.Step(2);
    EXPECT_TRUE(rig.teleport->IsAiming());
}

TEST(PlayerTeleport, TeleportsFromCodeAndTriggersRaiseTheEventsAndTakeTheHeading) {
    TeleportRig rig;
    std::string events;
    // The events are static and outlive this test, while the handlers hold a reference to a local
    // string. That is why the tokens are kept and removed further down.
    const auto beforeToken = Orvo::PlayerTeleport::OnBeforeTeleport.Add([&] { events += "before "; });
    const auto afterToken = Orvo::PlayerTeleport::OnAfterTeleport.Add([&] { events += "after "; });
    rig.teleport->AllowTeleportRotation = false;  // code teleports turn the player all the same
    rig.Step();
    // Only the yaw of 135 is taken; the 20 and 10 degrees of tilt are dropped so the player stays
    // upright. The position is the landing point, 1 m above the feet, so y = 1 puts the capsule's
    // bottom at 0. It takes effect within the call, with no step before the checks.
    rig.teleport->TeleportPlayer({3.0f, 1.0f, -2.0f}, eng::Quat::Euler(20.0f, 135.0f, 10.0f));
    EXPECT_NEAR(rig.Body().GetPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rig.BodyBottom(), 0.0f, 1e-4f);
    EXPECT_NEAR(Heading(rig), 135.0f, 0.01f);
    EXPECT_NEAR(rig.Body().GetEulerAngles().x, 0.0f, 0.01f);
    EXPECT_EQ(events, "after ");  // the move itself raises only the second

    AimFor(rig);
    Release(rig);
    // An aimed teleport raises the first event as well, before it moves the player.
    EXPECT_EQ(events, "after before after ");
    Orvo::PlayerTeleport::OnBeforeTeleport.Remove(beforeToken);
    Orvo::PlayerTeleport::OnAfterTeleport.Remove(afterToken);

    // A trigger volume in the player's way sends it to its destination.
    eng::BoxCollider& gate = rig.AddBox("Gate", rig.Body().GetPosition() + eng::Vec3{0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 0.2f});
    gate.IsTrigger = true;
    eng::Transform& exit = rig.scene->CreateObject("Exit").GetTransform();
    exit.SetPositionAndRotation({-4.0f, 1.0f, -4.0f}, eng::Quat::Euler(0.0f, 270.0f, 0.0f));
    gate.GetGameObject().AddComponent<Orvo::TeleportPlayerOnEnter>().TeleportDestination = &exit;
    // Lets the new trigger and its component start before the capsule reaches them.
    rig.Step(2);
    // The gate's centre is 1 m ahead, so this move ends inside it.
    rig.capsule->Move({0.0f, 0.0f, 1.0f});
    rig.Step(2);
    EXPECT_NEAR(rig.Body().GetPosition().x, -4.0f, 1e-4f);
    EXPECT_NEAR(rig.Body().GetPosition().z, -4.0f, 1e-4f);
    EXPECT_NEAR(Heading(rig), 270.0f, 0.01f);
}

TEST(PlayerTeleport, TeleportingIsTheModeThePlayerFallsAtAConstantSpeed) {
    TeleportRig rig;
    rig.Step();
    // The feet start 5 m above the floor, high enough for the ten measured frames to pass without
    // landing.
    rig.teleport->TeleportPlayer({0.0f, 6.0f, 0.0f}, eng::Quat::Identity());
    rig.Step(2);  // collision back on
    const float start = rig.BodyBottom();
    rig.Step(10);
    // GravityAmount acts as a speed here: ten frames of 1/50 s cover 0.2 times its value. A fall
    // that gathered speed would not match this product.
    EXPECT_NEAR(start - rig.BodyBottom(), rig.player->GravityAmount * 10 * TeleportRig::FrameSeconds, 1e-3f);
    rig.StepSeconds(2.0f);
    const float landed = rig.BodyBottom();
    rig.Step(5);
    EXPECT_EQ(rig.BodyBottom(), landed);  // and stops on the floor
    EXPECT_LT(landed, 0.2f);
}

TEST(PlayerTeleport, MissingSettingsAreCorrectedWithOneLineEach) {
    // Declared before the rig, so it is already listening when the rig is built and started.
    testing_support::LogCapture log;
    TeleportRig rig;
    // Cleared after the rig's constructor has set it and before the first step, which is when the
    // correction is made.
    rig.teleport->CollisionLayers = eng::LayerMask{0};
    rig.Step();
    EXPECT_EQ(log.Count("Teleport layer not set. Setting Default."), 1);
    EXPECT_EQ(rig.teleport->CollisionLayers.Value, 1u);
}

TEST(PlayerTeleport, ThePlayerLandsOnTheMarkerWithOrWithoutAHeadset) {
    // Without a headset the camera rig is raised above the capsule's feet; the landing is not.
    for (bool worn : {true, false}) {
        SCOPED_TRACE(worn ? "headset worn" : "no headset");
        TeleportRig rig;
        rig.WearHeadset(worn);
        rig.Step(3);
        // Confirms that the case is really set up: without a headset the camera rig must be raised
        // by more than 0.5 m. The -1 for the worn case is only a loose lower bound.
        ASSERT_GT(rig.cameraRig->GetLocalPosition().y, worn ? -1.0f : 0.5f);
        AimFor(rig);
        ASSERT_TRUE(rig.teleport->IsValidTarget());
        // Copied before the release, while the marker is still showing the chosen spot.
        const eng::Vec3 marker = rig.marker->GetTransform().GetPosition();
        Release(rig);
        EXPECT_NEAR(rig.BodyBottom(), marker.y, 1e-5f);
        rig.Step(10);
        EXPECT_NEAR(rig.BodyBottom(), marker.y, 0.01f);  // standing there, not falling through
    }
}
