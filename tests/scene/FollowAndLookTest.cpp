// The behaviours that place and turn an object after others: following, looking at, turning towards,
// keeping a body under the head and stretching between two points.

#include "platform/core/Mathf.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "scene/FollowRigidbody.h"
#include "scene/FollowTransform.h"
#include "scene/LookAtTransform.h"
#include "scene/RotateTowards.h"
#include "scene/RotateWithHMD.h"
#include "scene/ScaleBetweenPoints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace eng;

// Attaches one behaviour at a time to an object, steps the scene and compares the object's
// position, facing or scale with what its target demands. Place makes the objects, the component
// is given the address of its target, and Step advances time in frames of 1/72 s, so 72 frames are
// one second. Nothing moves between steps, so targets and settings are changed first and read back
// after the next step. Facing is judged by AngleOff, and roll by how level the right axis stays.
constexpr float kFrame = 1.0f / 72.0f;

// One NaN or infinite component is enough to fail. The circling test asks this before it measures
// angles, so a broken rotation is reported as such and not as a wrong direction.
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Degrees between the object's forward axis and the direction to `target` (to about 0.03 degrees:
// the arc cosine of a float near 1).
float AngleOff(const Transform& t, Vec3 target) { return Vec3::Angle(t.GetForward(), target - t.GetPosition()); }

// GoogleTest builds a new fixture for each test, so objects never pass from one test to the next.
// Within a test they pile up in the scene.
class FollowAndLook : public testing::Test {
protected:
    // The reference points at a transform belonging to an object of the scene, and components keep
    // its address, so it must be used only while the scene lives. Angles are in degrees.
    Transform& Place(const char* name, Vec3 position, Vec3 euler = {}) {
        Transform& t = scene.CreateObject(name).GetTransform();
        t.SetPosition(position);
        t.SetEulerAngles(euler);
        return t;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }

    Scene scene;
};

TEST_F(FollowAndLook, FollowTransformTakesThePositionAndOnlyWithMatchRotationTheRotation) {
    // The second pass adds another Target and Follower beside the first pair. The equal names do
    // no harm, because the follower is tied to its target by pointer.
    for (bool matchRotation : {true, false}) {
        SCOPED_TRACE(matchRotation);
        Transform& target = Place("Target", {1, 2, 3}, {0, 90, 0});
        Transform& follower = Place("Follower", {}, {10, 0, 0});
        auto& follow = follower.GetGameObject().AddComponent<Orvo::FollowTransform>();
        follow.FollowTarget = &target;
        follow.MatchRotation = matchRotation;
        Step();
        EXPECT_EQ(follower.GetPosition(), target.GetPosition());
        // The follower starts pitched by 10 degrees so that a rotation left alone can be told from
        // one reset to zero.
        EXPECT_LT(Quat::Angle(follower.GetRotation(), matchRotation ? target.GetRotation() : Quat::Euler(10, 0, 0)), 1e-3f);
    }
}

TEST_F(FollowAndLook, FollowRigidbodyMovesItsBodyOntoTheTargetEachFixedStep) {
    Transform& target = Place("Target", {0.5f, 1, 0});
    Transform& follower = Place("Follower", {});
    follower.GetGameObject().AddComponent<SphereCollider>().Radius = 0.1f;
    auto& body = follower.GetGameObject().AddComponent<Rigidbody>();
    body.IsKinematic = true;
    follower.GetGameObject().AddComponent<Orvo::FollowRigidbody>().FollowTransform = &target;
    // The steps are 0.02 s instead of kFrame because the body moves in the fixed step and the test
    // expects one in each call. A frame of 1/72 s, about 0.014 s, is shorter and could pass
    // without one.
    scene.Step(0.02f);  // starts, moves in the step
    scene.Step(0.02f);
    EXPECT_LT(Vec3::Distance(follower.GetPosition(), target.GetPosition()), 1e-5f);
    target.SetPosition({-1, 0.5f, 2});
    // A single step must bring the body all the way to the new place, so any smoothing or lag
    // would fail here.
    scene.Step(0.02f);
    EXPECT_LT(Vec3::Distance(follower.GetPosition(), target.GetPosition()), 1e-5f);
}

// Without easing the object faces the target at once, upright: a still target leaves the rotation as
// it is, and a target circling and bobbing stays in view with no roll building up.
TEST_F(FollowAndLook, LookAtWithoutEasingFacesTheTargetAtOnceAndStaysLevelAndStill) {
    // The direction needs both a turn and a tilt: atan(3/4) is about 37 degrees to the right and
    // atan(1/5) about 11 degrees up.
    Transform& target = Place("Target", {3, 1, 4});
    Transform& looker = Place("Looker", {});
    auto& look = looker.GetGameObject().AddComponent<Orvo::LookAtTransform>();
    look.LookAt = &target;
    look.UseLerp = false;
    Step();
    EXPECT_LT(AngleOff(looker, target.GetPosition()), 0.01f);
    EXPECT_LT(std::fabs(Vec3::Dot(looker.GetRight(), Vec3::Up())), 1e-4f) << "no roll from the look direction";
    const Quat settled = looker.GetRotation();
    Step(30);
    EXPECT_LT(Quat::Angle(looker.GetRotation(), settled), 1e-3f) << "a still target leaves it still";

    // 720 frames of 0.02 rad make 14.4 rad, a little over two rounds, while the height swings
    // between about 0 and 2 m. The target shifts by about a degree a frame as seen from the
    // looker, so being one frame late would break the 0.05 degree limit.
    for (int frame = 0; frame < 720; ++frame) {
        const float a = frame * 0.02f;
        target.SetPosition({3 * std::cos(a), 1 + std::sin(a * 0.3f), 3 * std::sin(a)});
        Step();
        ASSERT_TRUE(Finite(looker.GetRotation())) << frame;
        ASSERT_LT(AngleOff(looker, target.GetPosition()), 0.05f) << frame;
        ASSERT_LT(std::fabs(Vec3::Dot(looker.GetRight(), Vec3::Up())), 1e-4f) << "no roll, frame " << frame;
    }
}

TEST_F(FollowAndLook, LookAtStraightAlongItsOwnUpStaysFinite) {
    // Straight overhead the look direction is parallel to up, so their cross product is zero and
    // gives no right axis. Normalising it without a fallback would yield NaN.
    Transform& target = Place("Target", {0, 5, 0});
    Transform& looker = Place("Looker", {});
    auto& look = looker.GetGameObject().AddComponent<Orvo::LookAtTransform>();
    look.LookAt = &target;
    look.UseLerp = false;
    Step(3);
    EXPECT_TRUE(Finite(looker.GetRotation()));
    EXPECT_LT(AngleOff(looker, target.GetPosition()), 0.01f);
}

TEST_F(FollowAndLook, LookAtWithEasingClosesFrameTimeTimesSpeedOfTheTurnEachFrame) {
    Transform& target = Place("Target", {5, 0, 0});  // 90 degrees to the right
    Transform& looker = Place("Looker", {});
    auto& look = looker.GetGameObject().AddComponent<Orvo::LookAtTransform>();
    look.LookAt = &target;
    Step();
    // UseLerp and the speed keep their defaults, so the 20 here has to match the component's
    // default speed. The share closed in a frame is 20/72, about 0.278, which leaves 65 of the 90
    // degrees.
    EXPECT_NEAR(AngleOff(looker, target.GetPosition()), 90.0f * (1.0f - kFrame * 20.0f), 0.01f);
    Step(72);
    EXPECT_LT(AngleOff(looker, target.GetPosition()), 0.01f);
}

// One radian per second at most, and once it faces the target it stays: a quarter turn takes
// pi/2 s, a half turn pi s.
TEST_F(FollowAndLook, RotateTowardsTurnsAtOneRadianPerSecondAndSettlesFacingTheTarget) {
    struct Case {
        const char* what;
        Vec3 target;
        float degrees;
    };
    // With forward along +z, the last target lies 180 - 14.04, about 166 degrees away.
    const Case cases[] = {{"ten degrees", {std::sin(10 * Mathf::Deg2Rad), 0, std::cos(10 * Mathf::Deg2Rad)}, 10},
                          {"a quarter turn", {4, 0, 0}, 90},
                          {"behind and above", {0, 1, -4}, 180 - std::atan(0.25f) * Mathf::Rad2Deg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A scene of its own for each case, so that turners from earlier cases are not stepped
        // along.
        Scene local;
        Transform& target = local.CreateObject("Target").GetTransform();
        target.SetPosition(c.target);
        Transform& turner = local.CreateObject("Turner").GetTransform();
        turner.GetGameObject().AddComponent<Orvo::RotateTowards>().TargetTransform = &target;
        const float perFrame = kFrame * Mathf::Rad2Deg;
        // A frame turns 57.3/72, about 0.796 degrees. Ten degrees need 12.57 frames, rounded up to
        // 13; the loop below checks the 12 full ones, and the shorter last turn falls to the
        // settling loop.
        const int framesToFace = static_cast<int>(std::ceil(c.degrees / perFrame));
        float previous = AngleOff(turner, c.target);
        for (int frame = 1; frame < framesToFace; ++frame) {
            local.Step(kFrame);
            const float now = AngleOff(turner, c.target);
            ASSERT_NEAR(previous - now, perFrame, 0.02f) << frame;
            previous = now;
        }
        // The first of these frames covers the remainder. The rest, two seconds in all, would show
        // any overshoot or swinging about the target.
        for (int frame = 0; frame < 144; ++frame) {
            local.Step(kFrame);
            ASSERT_LT(AngleOff(turner, c.target), 0.1f) << "settled, frame " << frame;
        }
        // Pitching over the top towards the target behind would also end up facing it, but upside
        // down, which the angle checks alone cannot notice.
        EXPECT_GT(Vec3::Dot(turner.GetUp(), Vec3::Up()), 0.0f) << "upright";
    }
}

TEST_F(FollowAndLook, RotateWithHMDStandsUnderTheHeadAndTurnsGentlyToItsHeading) {
    GameObject& head = scene.CreateObject("Head");
    // The component is handed the capsule but not the head, so the tag and the Camera are what it
    // has to find the head by.
    head.SetTag("MainCamera");
    head.AddComponent<Camera>();
    head.GetTransform().SetPosition({1, 1.6f, 2});
    head.GetTransform().SetEulerAngles({30, 90, 10});  // looking down and tilted: only the heading counts
    Transform& character = Place("Character", {});
    auto& capsule = character.GetGameObject().AddComponent<CharacterController>();
    Transform& body = Place("Body", {});
    auto& rotate = body.GetGameObject().AddComponent<Orvo::RotateWithHMD>();
    rotate.Character = &capsule;

    Step();
    EXPECT_LT(Vec3::Distance(body.GetPosition(), {1, 1.85f, 2}), 1e-5f) << "0.25 m below the head, less the offset's -0.25";
    EXPECT_NEAR(body.GetEulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(body.GetEulerAngles().z, 0.0f, 1e-3f);
    // A share of 5/72 of 90 degrees is 6.25, inside the bounds of 0 and 10 below. After the 144
    // further frames the remainder is a few thousandths of a degree.
    const float firstTurn = body.GetEulerAngles().y;
    EXPECT_GT(firstTurn, 0.0f);
    EXPECT_LT(firstTurn, 10.0f) << "a share of frame time x 5 of the way, not all of it";
    Step(144);
    EXPECT_NEAR(body.GetEulerAngles().y, 90.0f, 0.1f);
}

TEST_F(FollowAndLook, ScaleBetweenPointsStretchesAcrossTheGapAndWithLookAtTargetFacesTheEnd) {
    for (bool lookAtTarget : {false, true}) {
        SCOPED_TRACE(lookAtTarget);
        Transform& begin = Place("Begin", {0, 1, 0});
        Transform& end = Place("End", {3, 1, 4});
        Transform& beam = Place("Beam", {}, {0, 0, 0});
        beam.SetLocalScale({0.1f, 0.2f, 1});
        auto& stretch = beam.GetGameObject().AddComponent<Orvo::ScaleBetweenPoints>();
        stretch.Begin = &begin;
        stretch.End = &end;
        stretch.LookAtTarget = lookAtTarget;
        Step();
        // The gap of (3, 0, 4) is 5 m long and goes into the z scale, while x and y keep the
        // thickness set above. The beam sits at the midpoint, so it reaches both ends.
        EXPECT_EQ(beam.GetLocalScale(), (Vec3{0.1f, 0.2f, 5}));
        EXPECT_LT(Vec3::Distance(beam.GetPosition(), {1.5f, 1, 2}), 1e-5f);
        if (lookAtTarget) {
            EXPECT_LT(AngleOff(beam, end.GetPosition()), 0.05f);
        } else {
            // Exact equality is meant: without LookAtTarget the rotation must not be written at
            // all.
            EXPECT_EQ(beam.GetRotation(), Quat::Identity());
        }
    }
}

} // namespace
