// The humanoid body posed by IK in real scenes: CharacterIK reaches the controllers, looks where the
// head looks, places the feet and shrinks the bones that would block the view; IKDummy mirrors the
// player's head and hand offsets on a second body that faces the camera.

#include "hands/CharacterIK.h"
#include "hands/IKDummy.h"
#include "platform/anim/AnimModelFile.h"
#include "platform/anim/Animator.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

using eng::HumanBodyBones;
using eng::Vec3;

namespace {

// Simulated seconds passed to each scene step here. A single step is enough for a direct target to
// take effect, and the mirror's hand and head tests need two.
constexpr float kFrame = 0.02f;

// Makes a root object to serve as a tracked target. The scene owns it, so the returned reference,
// whose address the tests hand to the IK components, is good only while that scene lives.
eng::Transform& Target(eng::Scene& scene, const char* name, Vec3 position, Vec3 euler = {}) {
    eng::Transform& t = scene.CreateObject(name).GetTransform();
    t.SetPosition(position);
    t.SetEulerAngles(euler);
    return t;
}

// The body model standing at the origin, facing +z, with its IK driver on the same object.
struct BodyScene {
    // The object stays inactive until the animator has its model and the IK driver has been added
    // after it. Activating it last means that whatever the components do on waking finds a
    // complete body.
    BodyScene() {
        eng::GameObject& go = scene.CreateObject("Body");
        go.SetActive(false);
        animator = &go.AddComponent<eng::Animator>();
        animator->Model = eng::AnimModelFile::Get(store, "UpperBody");
        ik = &go.AddComponent<Orvo::CharacterIK>();
        go.SetActive(true);
    }
    // The tests dereference the result without a check, so the model has to map each role they ask
    // for.
    eng::Transform* Bone(HumanBodyBones role) const { return animator->GetBoneTransform(role); }
    // Members are destroyed in reverse order, so the scene with its animator goes before the store
    // its model came from. Keep the store declared first. The two pointers below are borrowed from
    // the scene.
    eng::ResourceStore store{eng::ResourceStore::DefaultAssetsRoot()};
    eng::Scene scene{"body-ik"};
    eng::Animator* animator = nullptr;
    Orvo::CharacterIK* ik = nullptr;
};

TEST(CharacterIK, TheHandsReachTheirControllersWithinAMillimetreAndTakeTheirRotation) {
    struct Case {
        const char* name;
        Vec3 left, right;
        Vec3 euler;
    };
    // The targets have to lie within reach of the model's arms, because the hands must arrive to
    // within 0.001 m. A case placed farther out would meet the stretched-arm behaviour of the next
    // test and fail here.
    const Case cases[] = {
        {"held forward at chest height", {-0.2f, 1.3f, 0.35f}, {0.2f, 1.3f, 0.35f}, {0, 0, 0}},
        {"raised and turned", {-0.3f, 1.6f, 0.25f}, {0.25f, 1.7f, 0.3f}, {-40, 20, 10}},
        {"low at the sides", {-0.3f, 1.05f, 0.1f}, {0.3f, 1.0f, 0.05f}, {60, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh body per case, so no pose or goal carries over from the case before.
        BodyScene t;
        t.ik->FollowLeftController = &Target(t.scene, "LeftController", c.left, c.euler);
        t.ik->FollowRightController = &Target(t.scene, "RightController", c.right, c.euler);
        t.scene.Step(kFrame);
        EXPECT_LT(Vec3::Distance(t.Bone(HumanBodyBones::LeftHand)->GetPosition(), c.left), 0.001f);
        EXPECT_LT(Vec3::Distance(t.Bone(HumanBodyBones::RightHand)->GetPosition(), c.right), 0.001f);
        // Rotations are compared by the angle between them, not by component, because a quaternion
        // and its negative stand for the same rotation.
        EXPECT_LT(eng::Quat::Angle(t.Bone(HumanBodyBones::RightHand)->GetRotation(), eng::Quat::Euler(c.euler)), 0.5f);
    }
}

// The target is 2.5 m out from the body's origin in plan (1.5 across, 2.0 ahead), far past an
// arm's length. Both arm segments must point along the line from shoulder to target, which
// together means a straight elbow. A NaN in any of the joints also fails, since a comparison with
// NaN is false.
TEST(CharacterIK, AGoalBeyondReachStretchesTheArmStraightAtItWithoutNaN) {
    BodyScene t;
    const Vec3 far{1.5f, 1.4f, 2.0f};
    t.ik->FollowRightController = &Target(t.scene, "RightController", far);
    t.scene.Step(kFrame);
    const Vec3 shoulder = t.Bone(HumanBodyBones::RightUpperArm)->GetPosition();
    const Vec3 elbow = t.Bone(HumanBodyBones::RightLowerArm)->GetPosition();
    const Vec3 hand = t.Bone(HumanBodyBones::RightHand)->GetPosition();
    // Measured from the shoulder as posed by the step, so it has to be computed afterwards. The
    // 0.999 bounds below allow about 2.6 degrees of error.
    const Vec3 towards = (far - shoulder).Normalized();
    EXPECT_GT(Vec3::Dot((elbow - shoulder).Normalized(), towards), 0.999f);
    EXPECT_GT(Vec3::Dot((hand - elbow).Normalized(), towards), 0.999f);
}

TEST(CharacterIK, TheHeadTurnsToLookAtTheHeadTarget) {
    BodyScene t;
    // Seen from the body's origin this lies 45 degrees to the side of +z, so a head that kept
    // facing straight ahead would score only about 0.7 against the 0.999 asked for.
    const Vec3 looked{1.0f, 1.7f, 1.0f};
    t.ik->FollowHead = &Target(t.scene, "LookTarget", looked);
    t.scene.Step(kFrame);
    const eng::Transform* head = t.Bone(HumanBodyBones::Head);
    EXPECT_GT(Vec3::Dot(head->GetForward(), (looked - head->GetPosition()).Normalized()), 0.999f);
}

TEST(CharacterIK, ShrinksTheBonesThatWouldBlockTheViewAndShowsThemAgain) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop switch a different flag for each row.
        bool Orvo::CharacterIK::*flag;
        HumanBodyBones bone;
        Vec3 hiddenScale;
    };
    // The arm flags are expected to leave a tiny scale on the shoulder, whereas the head, hand and
    // leg flags take their bones to zero.
    const Vec3 arm{0.0001f, 0.0001f, 0.0001f};
    const Case cases[] = {
        {"the head, hidden by default", &Orvo::CharacterIK::HideHead, HumanBodyBones::Head, Vec3::Zero()},
        {"the left arm at its shoulder", &Orvo::CharacterIK::HideLeftArm, HumanBodyBones::LeftShoulder, arm},
        {"the right arm at its shoulder", &Orvo::CharacterIK::HideRightArm, HumanBodyBones::RightShoulder, arm},
        {"the left hand", &Orvo::CharacterIK::HideLeftHand, HumanBodyBones::LeftHand, Vec3::Zero()},
        {"the right hand", &Orvo::CharacterIK::HideRightHand, HumanBodyBones::RightHand, Vec3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyScene t;
        // HideHead starts switched on, so it is cleared to leave the row's flag as the one in
        // force. This must come before the next line, which sets it again in the head's own row.
        t.ik->HideHead = false;
        t.ik->*c.flag = true;
        t.scene.Step(kFrame);
        EXPECT_EQ(t.Bone(c.bone)->GetLocalScale(), c.hiddenScale);
        // Cleared on the same body, so the scale of one has to be restored by the driver and is
        // not just the bone's starting value.
        t.ik->*c.flag = false;
        t.scene.Step(kFrame);
        EXPECT_EQ(t.Bone(c.bone)->GetLocalScale(), Vec3::One());
    }
    // The legs are tested apart because the hips are handed over through HipsJoint, which the
    // table has no column for. Local scales are read, so the head's zero is its own and not
    // inherited from the shrunken hips.
    BodyScene legs;
    legs.ik->HipsJoint = legs.Bone(HumanBodyBones::Hips);
    legs.ik->HideLegs = true;
    legs.scene.Step(kFrame);
    EXPECT_EQ(legs.Bone(HumanBodyBones::Hips)->GetLocalScale(), Vec3::Zero());
    EXPECT_EQ(legs.Bone(HumanBodyBones::Head)->GetLocalScale(), Vec3::Zero()) << "HideHead is on by default";
}

TEST(CharacterIK, SwitchedOffItLetsGoOfTheHandsAndTheHead) {
    BodyScene t;
    t.scene.Step(kFrame);
    // The hand's place with no targets set. It must be read before the controller is assigned, and
    // the step with IK on that follows is what moves the hand away; without it the final distance
    // check would prove nothing.
    const Vec3 rest = t.Bone(HumanBodyBones::RightHand)->GetPosition();
    t.ik->FollowRightController = &Target(t.scene, "RightController", {0.2f, 1.3f, 0.35f});
    t.ik->FollowHead = &Target(t.scene, "LookTarget", {1, 1.7f, 1});
    t.scene.Step(kFrame);
    t.ik->IKActive = false;
    t.scene.Step(kFrame);
    EXPECT_LT(Vec3::Distance(t.Bone(HumanBodyBones::RightHand)->GetPosition(), rest), 1e-4f);
    // Zero weights show that the goal itself was released, not merely that the hand happens to be
    // back at its resting place.
    EXPECT_EQ(t.animator->GetIKGoal(eng::AvatarIKGoal::RightHand).PositionWeight, 0.0f);
    EXPECT_EQ(t.animator->GetIKGoal(eng::AvatarIKGoal::RightHand).RotationWeight, 0.0f);
}

TEST(CharacterIK, FeetGoalsStandAtTheFootHeightWhateverTheirTargetsHeight) {
    BodyScene t;
    t.ik->FootYPosition = 0.05f;
    // One target is above the foot height and one below the ground. Both goals must come out at y
    // = 0.05 with x and z kept: 0.7 is lowered to it and -0.3 raised to it.
    t.ik->FollowLeftFoot = &Target(t.scene, "LeftFootTarget", {-0.1f, 0.7f, 0.2f});
    t.ik->FollowRightFoot = &Target(t.scene, "RightFootTarget", {0.1f, -0.3f, -0.1f});
    t.scene.Step(kFrame);
    const auto& left = t.animator->GetIKGoal(eng::AvatarIKGoal::LeftFoot);
    const auto& right = t.animator->GetIKGoal(eng::AvatarIKGoal::RightFoot);
    EXPECT_EQ(left.PositionWeight, 1.0f);
    EXPECT_EQ(left.Position, Vec3(-0.1f, 0.05f, 0.2f));
    EXPECT_EQ(right.Position, Vec3(0.1f, 0.05f, -0.1f));
    // The feet have a switch of their own: IKActive is left alone here and the foot weights still
    // drop to zero.
    t.ik->IKFeetActive = false;
    t.scene.Step(kFrame);
    EXPECT_EQ(t.animator->GetIKGoal(eng::AvatarIKGoal::LeftFoot).PositionWeight, 0.0f);
    EXPECT_EQ(t.animator->GetIKGoal(eng::AvatarIKGoal::RightFoot).PositionWeight, 0.0f);
}

// A player standing at `player`, turned `yaw` degrees, with its head and hands tracked, and a mirror
// body two metres away that the camera looks at.
struct MirrorScene : BodyScene {
    // The base constructor has already built the first body, so its scene and model can be shared.
    // The mirror stays inactive until the tracked transforms are wired to the dummy. Its body is a
    // child object, so turning the mirror turns the body with it.
    MirrorScene() {
        eng::GameObject& go = scene.CreateObject("Mirror");
        go.GetTransform().SetPosition({0, 0, 2});
        go.SetActive(false);
        eng::GameObject& body = scene.CreateObject("Body", &go.GetTransform());
        mirrorAnimator = &body.AddComponent<eng::Animator>();
        mirrorAnimator->Model = animator->Model;
        dummy = &go.AddComponent<Orvo::IKDummy>();
        player = &Target(scene, "Player", {0.5f, 0, -1}, {0, 30, 0});
        head = &scene.CreateObject("Head", player).GetTransform();
        head->SetLocalPosition({0.05f, 1.6f, 0.1f});
        // The camera sits at the head's own origin, which lets the facing test use the head's
        // position as the camera's.
        eng::GameObject& eye = scene.CreateObject("Eye", head);
        eye.SetTag("MainCamera");
        eye.AddComponent<eng::Camera>();
        left = &scene.CreateObject("LeftHand", player).GetTransform();
        left->SetLocalPosition({-0.25f, 1.25f, 0.3f});
        left->SetLocalEulerAngles({10, 0, 0});
        right = &scene.CreateObject("RightHand", player).GetTransform();
        right->SetLocalPosition({0.2f, 1.35f, 0.35f});
        right->SetLocalEulerAngles({-20, 15, 0});
        dummy->PlayerTransform = player;
        dummy->HeadFollow = head;
        dummy->LeftHandFollow = left;
        dummy->RightHandFollow = right;
        go.SetActive(true);
    }
    eng::Transform* MirrorBone(HumanBodyBones role) const { return mirrorAnimator->GetBoneTransform(role); }
    eng::Animator* mirrorAnimator = nullptr;
    Orvo::IKDummy* dummy = nullptr;
    eng::Transform* player = nullptr;
    eng::Transform* head = nullptr;
    eng::Transform* left = nullptr;
    eng::Transform* right = nullptr;
};

// The camera is about 1.6 m above the mirror's origin and 3 m away in plan, so aiming straight at
// it would pitch the body by some 28 degrees. Dropping y gives the expected heading, and the up
// vector shows there is no tilt.
TEST(IKDummy, FacesTheCameraTurnedAboutTheVerticalOnly) {
    MirrorScene t;
    t.scene.Step(kFrame);
    const eng::Transform& mirror = t.dummy->GetTransform();
    const Vec3 toCamera = t.head->GetPosition() - mirror.GetPosition();
    const Vec3 flat = Vec3(toCamera.x, 0, toCamera.z).Normalized();
    EXPECT_GT(Vec3::Dot(mirror.GetForward(), flat), 0.9999f);
    EXPECT_NEAR(mirror.GetUp().y, 1.0f, 1e-5f);
}

TEST(IKDummy, TheMirrorsHandsAndHeadTakeThePlayersOffsetsFromItself) {
    MirrorScene t;
    t.scene.Step(kFrame);
    t.scene.Step(kFrame);  // the targets placed after the first frame's updates drive the second's IK pass
    const eng::Transform& mirror = t.dummy->GetTransform();
    // Takes a tracked point into the player's space and places the same offset in the mirror's.
    // Nothing is reflected: the left hand at (-0.25, 1.25, 0.3) from the player belongs at (-0.25,
    // 1.25, 0.3) from the mirror, on its left hand.
    const auto mirrored = [&](const eng::Transform& tracked) { return mirror.TransformPoint(t.player->InverseTransformPoint(tracked.GetPosition())); };
    EXPECT_LT(Vec3::Distance(t.MirrorBone(HumanBodyBones::LeftHand)->GetPosition(), mirrored(*t.left)), 0.001f);
    EXPECT_LT(Vec3::Distance(t.MirrorBone(HumanBodyBones::RightHand)->GetPosition(), mirrored(*t.right)), 0.001f);
    const eng::Transform* mirrorHead = t.MirrorBone(HumanBodyBones::Head);
    EXPECT_GT(Vec3::Dot(mirrorHead->GetForward(), (mirrored(*t.head) - mirrorHead->GetPosition()).Normalized()), 0.999f);
    // The hand's rotation relative to the player, relative to the mirror instead.
    const eng::Quat expected = mirror.GetRotation() * eng::Quat::Inverse(t.player->GetRotation()) * t.right->GetRotation();
    EXPECT_LT(eng::Quat::Angle(t.MirrorBone(HumanBodyBones::RightHand)->GetRotation(), expected), 0.5f);
}

TEST(IKDummy, TheHandRotationOffsetTurnsTheLeftHandOneWayAndTheRightTheOther) {
    MirrorScene t;
    t.dummy->HandRotationOffset = {0, 30, 0};
    t.scene.Step(kFrame);
    t.scene.Step(kFrame);
    const eng::Transform& mirror = t.dummy->GetTransform();
    const auto relative = [&](const eng::Transform& tracked) { return (eng::Quat::Inverse(t.player->GetRotation()) * tracked.GetRotation()).EulerAngles(); };
    const auto local = [&](HumanBodyBones bone) { return (eng::Quat::Inverse(mirror.GetRotation()) * t.MirrorBone(bone)->GetRotation()); };
    // The offset is added to the Euler angles, not composed as a rotation. The left hand goes from
    // (10, 0, 0) to (10, 30, 0), and the right, where it is subtracted, from (-20, 15, 0) to (-20,
    // -15, 0).
    EXPECT_LT(eng::Quat::Angle(local(HumanBodyBones::LeftHand), eng::Quat::Euler(relative(*t.left) + Vec3(0, 30, 0))), 0.5f);
    EXPECT_LT(eng::Quat::Angle(local(HumanBodyBones::RightHand), eng::Quat::Euler(relative(*t.right) - Vec3(0, 30, 0))), 0.5f);
}

} // namespace
