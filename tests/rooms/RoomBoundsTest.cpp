// Nobody falls forever: in every room a player who falls off the world is back at the start within
// two seconds, behind a view that goes dark at the jump and clears; an object that falls off is put
// back where it started, at rest.

#include "player/ScreenFader.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "scene/ReturnWhenOutOfBounds.h"
#include "tests/rooms/RoomRig.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using testing_support::RoomRig;

float Across(eng::Vec3 a, eng::Vec3 b) { return eng::Vec3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z}); }

const char* const kRoomsWithAPlayer[] = {"command-room", "controls-room", "grab-room",      "hands-room", "locomotion-room",
                                         "reach-room",   "utilities-room", "range-room",    "archery-room"};

TEST(RoomBounds, APlayerWhoFallsOffTheWorldIsBackAtTheStartWithinTwoSecondsBehindTheFade) {
    for (const char* room : kRoomsWithAPlayer) {
        SCOPED_TRACE(room);
        testing_support::LogCapture log;
        RoomRig rig(room);
        rig.Step(36);  // the load's fade is over, the body stands
        eng::Transform& body = rig.Find("Player/PlayerCapsule").GetTransform();
        const auto& fader = rig.Get<Orvo::ScreenFader>("Player/PlayerCapsule/CameraRig/TrackingSpace/CenterEyeAnchor");
        ASSERT_EQ(fader.GetFadeLevel(), 0.0f);
        const eng::Vec3 start = body.GetPosition();

        // Out over the void, 60 m past the start: further than any floor reaches.
        body.SetPosition(start + eng::Vec3{60.0f, 0.0f, 0.0f});
        const double left = rig.GetTime();
        std::optional<double> back;
        while (!back && rig.GetTime() - left < 3.0) {
            rig.Step();
            if (Across(body.GetPosition(), start) < 0.01f) back = rig.GetTime() - left;
        }
        ASSERT_TRUE(back) << "still falling at " << body.GetPosition().y << " m";
        EXPECT_LE(*back, 2.0);
        EXPECT_NEAR(body.GetPosition().y, start.y, 0.1f);
        EXPECT_TRUE(log.Contains("Player out of bounds; Returning to initial position."));
        // Dark at the jump (clearing from the frame it happens in), clear again a moment later.
        EXPECT_GT(fader.GetFadeLevel(), 0.75f);
        rig.Step(36);
        EXPECT_EQ(fader.GetFadeLevel(), 0.0f);
        EXPECT_LT(Across(body.GetPosition(), start), 0.01f) << "it stays at the start";
    }
}

TEST(RoomBounds, ABallThatFallsOffTheWorldIsPutBackWhereItStartedAtRest) {
    testing_support::LogCapture log;
    RoomRig rig("grab-room");
    rig.Step(36);
    auto& ball = rig.Get<eng::Rigidbody>("FarBall");
    const eng::Vec3 start = ball.GetPosition();

    // Thrown from its post over the floor's side edge at the speed a hand reaches.
    ball.WakeUp();
    ball.SetVelocity({20.0f, 4.0f, 0.0f});
    const double thrown = rig.GetTime();
    bool wentOver = false;
    while (rig.GetTime() - thrown < 4.0 && !(wentOver && eng::Vec3::Distance(ball.GetPosition(), start) < 0.001f)) {
        rig.Step();
        wentOver = wentOver || ball.GetPosition().x > 5.0f;
    }
    ASSERT_TRUE(wentOver);
    EXPECT_LT(eng::Vec3::Distance(ball.GetPosition(), start), 0.001f) << "still away, at y " << ball.GetPosition().y;
    EXPECT_TRUE(log.Contains("FarBall out of bounds; returned to where it started."));
    EXPECT_LT(ball.GetVelocity().Magnitude(), 0.5f);
    // Back on its post, it stays there.
    rig.Step(72);
    EXPECT_LT(eng::Vec3::Distance(ball.GetPosition(), start), 0.01f);
}

TEST(RoomBounds, EveryLooseBodyOfEveryRoomComesBackFromBelowThePlayersBounds) {
    for (const char* room : kRoomsWithAPlayer) {
        SCOPED_TRACE(room);
        RoomRig rig(room);
        rig.Step();
        for (eng::Rigidbody* body : rig.scene.FindObjectsOfType<eng::Rigidbody>(true)) {
            const eng::GameObject& object = body->GetGameObject();
            // Bodies held by a joint, kinematic bodies (hands, grabbers) and floating ones go nowhere.
            if (body->IsKinematic || !body->UseGravity || object.GetComponent<eng::Joint>()) continue;
            const auto* back = object.GetComponent<Orvo::ReturnWhenOutOfBounds>();
            EXPECT_NE(back, nullptr) << object.GetName();
            if (!back) continue;
            EXPECT_GE(back->MinElevation, -3.0f) << object.GetName();
        }
    }
}

} // namespace
