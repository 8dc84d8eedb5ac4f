// Platforms on waypoint chains, on real Bullet with gravity: their speed in each way of moving, the
// arrival at each stop however fast they go, the wait at every stop and the loop of a closed chain.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "scene/MoveToWaypoint.h"
#include "scene/Waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace eng;
using Orvo::MoveToWaypoint;
using Orvo::Waypoint;

// A 2 x 0.2 x 2 m platform with a dynamic body (the platform makes it kinematic) at the first of a
// chain of waypoints, heading for the second; `loop` points the last back to the first.
struct WaypointRig {
    WaypointRig(const std::vector<Vec3>& stops, bool loop) {
        scene.AddSystem<PhysicsWorld>().SetGravity({0, -9.81f, 0});
        for (std::size_t i = 0; i < stops.size(); ++i) {
            GameObject& go = scene.CreateObject("Waypoint" + std::to_string(i));
            go.GetTransform().SetPosition(stops[i]);
            waypoints.push_back(&go.AddComponent<Waypoint>());
        }
        for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) waypoints[i]->Destination = waypoints[i + 1];
        if (loop) waypoints.back()->Destination = waypoints.front();
        GameObject& go = scene.CreateObject("Platform");
        go.SetActive(false);
        go.GetTransform().SetPosition(stops.front());
        go.AddComponent<BoxCollider>().Size = {2, 0.2f, 2};
        body = &go.AddComponent<Rigidbody>();
        platform = &go.AddComponent<MoveToWaypoint>();
        platform->Destination = waypoints.size() > 1 ? waypoints[1] : waypoints[0];
        go.SetActive(true);
    }

    Vec3 Position() const { return platform->GetTransform().GetPosition(); }

    Scene scene;
    std::vector<Waypoint*> waypoints;
    Rigidbody* body = nullptr;
    MoveToWaypoint* platform = nullptr;
};

// Two seconds towards a stop 10 m away go 2 m whichever way it moves and whatever the frame rate; a
// frame's PositionDifference is that frame's move.
TEST(MoveToWaypoint, GoesAtMovementSpeedInEachWayOfMoving) {
    struct Case {
        const char* what;
        bool inUpdate, inFixedStep;
        float frameSeconds;
    };
    const Case cases[] = {{"defaults (both) at 72 Hz", true, true, 1.0f / 72.0f},
                          {"defaults (both) at 90 Hz", true, true, 1.0f / 90.0f},
                          {"frame update only at 72 Hz", true, false, 1.0f / 72.0f},
                          {"fixed step only at 72 Hz", false, true, 1.0f / 72.0f},
                          {"fixed step only at 30 Hz", false, true, 1.0f / 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaypointRig rig({{0, 1, 0}, {10, 1, 0}}, false);
        rig.platform->MoveInUpdate = c.inUpdate;
        rig.platform->MoveInFixedStep = c.inFixedStep;
        rig.platform->MovementSpeed = 1.0f;
        rig.scene.Step(c.frameSeconds);
        EXPECT_TRUE(rig.body->IsKinematic);
        const Vec3 start = rig.Position();
        const int frames = static_cast<int>(2.0f / c.frameSeconds + 0.5f);
        for (int i = 0; i < frames; ++i) rig.scene.Step(c.frameSeconds);
        const Vec3 end = rig.Position();
        EXPECT_NEAR(end.x - start.x, 2.0f, 0.025f);
        EXPECT_NEAR(end.y, 1.0f, 1e-5f) << "kinematic: gravity does not pull it";
        if (c.inUpdate) {
            EXPECT_NEAR(rig.platform->PositionDifference.x, c.frameSeconds, 1e-4f);
        }
    }
}

// However far a step would carry it, it stops on each waypoint: never past the corner at (1, 1, 0),
// never off the two legs, and it ends on the last stop.
TEST(MoveToWaypoint, ArrivesOnEveryStopWithoutOvershootAtHighSpeed) {
    struct Case {
        float speed;
        bool inUpdate;
    };
    const Case cases[] = {{1, true}, {5, true}, {20, true}, {40, true}, {20, false}, {80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, " << (c.inUpdate ? "frame update" : "fixed step"));
        WaypointRig rig({{0, 1, 0}, {1, 1, 0}, {1, 1, 1}}, false);
        rig.platform->MovementSpeed = c.speed;
        rig.platform->MoveInUpdate = c.inUpdate;
        bool turnedTheCorner = false;
        for (int frame = 0; frame < 4 * 72; ++frame) {
            rig.scene.Step(1.0f / 72.0f);
            const Vec3 p = rig.Position();
            ASSERT_LE(p.x, 1.0f + 1e-5f) << "past the corner, frame " << frame;
            ASSERT_GE(p.z, -1e-5f);
            ASSERT_LE(p.z, 1.0f + 1e-5f) << "past the end, frame " << frame;
            ASSERT_TRUE(p.z < 1e-5f || p.x > 1.0f - 1e-5f) << "off the legs, frame " << frame;
            turnedTheCorner = turnedTheCorner || p.z > 1e-5f;
        }
        EXPECT_TRUE(turnedTheCorner);
        EXPECT_LT(Vec3::Distance(rig.Position(), {1, 1, 1}), 1e-5f);
        EXPECT_TRUE(rig.platform->ReachedDestination);
        EXPECT_EQ(rig.platform->Destination.Get(), rig.waypoints[2]) << "the open chain ends on its last stop";
    }
}

// With StartDelay 2 on a loop of two stops 1 m apart at 1 m/s: it waits 2 s, travels 1 s, waits 2 s at
// the far stop, comes back, waits again, and so on for ever.
TEST(MoveToWaypoint, WaitsItsStartDelayAtTheStartAndAtEveryStopAndLoopsAClosedChain) {
    WaypointRig rig({{0, 1, 0}, {1, 1, 0}}, true);
    rig.platform->StartDelay = 2.0f;
    int frame = 0;
    auto xAt = [&rig, &frame](float seconds) {
        for (; frame < static_cast<int>(seconds * 72.0f + 0.5f); ++frame) rig.scene.Step(1.0f / 72.0f);
        return rig.Position().x;
    };
    const struct {
        float seconds, x;
    } timeline[] = {{1.9f, 0.0f}, {2.5f, 0.5f}, {3.1f, 1.0f}, {4.9f, 1.0f}, {5.5f, 0.5f},
                    {6.1f, 0.0f}, {7.9f, 0.0f}, {8.5f, 0.5f}, {9.1f, 1.0f}};
    for (const auto& t : timeline) {
        SCOPED_TRACE(testing::Message() << t.seconds << " s");
        EXPECT_NEAR(xAt(t.seconds), t.x, 0.03f);
    }
    // Half a minute on, a round trip still takes it from end to end.
    xAt(30.0f);
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 6 * 72; ++i) {
        rig.scene.Step(1.0f / 72.0f);
        lowest = std::min(lowest, rig.Position().x);
        highest = std::max(highest, rig.Position().x);
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
    EXPECT_FALSE(rig.platform->ReachedDestination);
}

TEST(MoveToWaypoint, StaysWhereItIsWhenInactiveOrWithNoDestination) {
    for (bool active : {false, true}) {
        SCOPED_TRACE(active);
        WaypointRig rig({{0, 1, 0}, {1, 1, 0}}, false);
        rig.platform->IsActive = active;
        if (active) rig.platform->Destination = nullptr;
        for (int i = 0; i < 72; ++i) rig.scene.Step(1.0f / 72.0f);
        EXPECT_EQ(rig.Position(), (Vec3{0, 1, 0}));
        EXPECT_EQ(rig.platform->PositionDifference, Vec3::Zero());
    }
}

} // namespace
