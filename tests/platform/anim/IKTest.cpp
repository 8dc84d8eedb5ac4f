// The IK pass on a humanoid arm and head in a real scene: goals set from the pass's listeners reach
// where they can, stretch towards where they cannot, bend towards the hint, and never make NaN.

#include "tests/platform/anim/AnimTestModels.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

// Drives the animator's IK on a model with one arm and a head, and compares the solved joints with
// positions worked out from the bone lengths. ArmScene builds the body and keeps its three arm
// joints; Reach sets a hand goal with its weight and evaluates once. Goals, hints and weights stay
// on the animator until changed, so some tests change only a weight and evaluate again. Each
// evaluation starts from the animated pose, so results do not build up from one call to the next.
bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

struct ArmScene {
    // The default lengths give a reach of 0.3 + 0.25 = 0.55 m, and many expected positions below
    // are written from these numbers.
    explicit ArmScene(float upper = 0.3f, float lower = 0.25f) {
        GameObject& go = scene.CreateObject("Body");
        // Off the world origin, so a goal taken in the body's space instead of world space would
        // miss.
        go.GetTransform().SetPosition({1, 1.4f, 2});
        animator = &go.AddComponent<Animator>();
        animator->Model = anim_test::ArmModel(upper, lower);
        // Comes before the lookups below, which fetch the bone transforms once and keep them for
        // the whole test.
        animator->Evaluate(0.0f);
        shoulder = animator->GetBoneTransform(HumanBodyBones::RightUpperArm);
        elbow = animator->GetBoneTransform(HumanBodyBones::RightLowerArm);
        wrist = animator->GetBoneTransform(HumanBodyBones::RightHand);
    }
    // The goal is in world space. Hint weights are left alone, so a hint set earlier still steers
    // the elbow.
    void Reach(Vec3 goal, float weight = 1.0f) {
        animator->SetIKPosition(AvatarIKGoal::RightHand, goal);
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
        animator->Evaluate(0.02f);
    }
    Scene scene{"ik-test"};
    Animator* animator = nullptr;
    Transform* shoulder = nullptr;
    Transform* elbow = nullptr;
    Transform* wrist = nullptr;
};

TEST(IKPass, TheHandReachesEveryReachableGoalWithinAMillimetreAndKeepsItsBoneLengths) {
    ArmScene t;
    const Vec3 s = t.shoulder->GetPosition();
    // The wrist can be between 0.3 - 0.25 = 0.05 m and 0.55 m from the shoulder. The goals at 0.54
    // and 0.06 lie 1 cm inside those two ends, where the elbow is almost straight or almost fully
    // folded.
    const Vec3 goals[] = {
        s + Vec3(0, -0.4f, 0.1f), s + Vec3(0.2f, 0.1f, 0.3f), s + Vec3(-0.1f, 0, 0.1f),
        s + Vec3(0, 0.54f, 0),   // nearly straight up
        s + Vec3(0, -0.06f, 0),  // folded: the shortest span the arm has
        s + Vec3(0.3f, -0.3f, -0.2f),
    };
    for (const Vec3& goal : goals) {
        t.Reach(goal);
        EXPECT_LT(Vec3::Distance(t.wrist->GetPosition(), goal), 0.001f) << "goal " << goal.x << ", " << goal.y << ", " << goal.z;
        // Reaching the goal is not enough: moving the wrist without turning the joints would also
        // get there, but would change these lengths.
        EXPECT_NEAR(Vec3::Distance(t.shoulder->GetPosition(), t.elbow->GetPosition()), 0.3f, 1e-4f);
        EXPECT_NEAR(Vec3::Distance(t.elbow->GetPosition(), t.wrist->GetPosition()), 0.25f, 1e-4f);
    }
}

TEST(IKPass, AGoalBeyondReachStretchesTheArmStraightAtIt) {
    ArmScene t;
    const Vec3 s = t.shoulder->GetPosition();
    // The last goal is 0.56 m away, only 1 cm out of reach, and lies along the arm as it already
    // hangs.
    for (Vec3 goal : {s + Vec3(2, 0.5f, 1), s + Vec3(0, 0, -5), s + Vec3(0, -0.56f, 0)}) {
        t.Reach(goal);
        const Vec3 direction = (goal - s).Normalized();
        EXPECT_LT(Vec3::Distance(t.wrist->GetPosition(), s + direction * 0.55f), 1e-4f);
        EXPECT_LT(Vec3::Distance(t.elbow->GetPosition(), s + direction * 0.3f), 1e-4f);
    }
}

TEST(IKPass, TheElbowBendsTowardsTheHintAndAHalfWeightGoesHalfWay) {
    ArmScene t;
    const Vec3 s = t.shoulder->GetPosition();
    const Vec3 goal = s + Vec3(0, -0.3f, 0.2f);
    for (float side : {1.0f, -1.0f}) {
        // The goal has the shoulder's x, so any sideways offset of the elbow comes from the hint.
        // At this distance, about 0.36 m, the elbow can stand some 0.2 m off the line from
        // shoulder to goal. Multiplying by the side lets one check serve both directions.
        t.animator->SetIKHintPosition(AvatarIKHint::RightElbow, s + Vec3(side, -0.2f, 0));
        t.animator->SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
        t.Reach(goal);
        EXPECT_LT(Vec3::Distance(t.wrist->GetPosition(), goal), 0.001f);
        EXPECT_GT((t.elbow->GetPosition() - s).x * side, 0.05f) << "hint side " << side;
    }
    // Turned off because the hint would otherwise stay in force for the weight checks that follow.
    t.animator->SetIKHintPositionWeight(AvatarIKHint::RightElbow, 0.0f);
    const Vec3 rest = s + Vec3(0, -0.55f, 0);  // where the bind pose holds the wrist
    t.Reach(s + Vec3(0, -0.55f, 0.3f), 0.0f);
    EXPECT_LT(Vec3::Distance(t.wrist->GetPosition(), rest), 1e-4f) << "weight 0 leaves the pose";
    // Half weight aims midway between the animated wrist and the goal: from (0, -0.55, 0) and (0,
    // -0.25, 0.3) to (0, -0.4, 0.15), all relative to the shoulder.
    t.Reach(s + Vec3(0, -0.25f, 0.3f), 0.5f);
    EXPECT_LT(Vec3::Distance(t.wrist->GetPosition(), s + Vec3(0, -0.4f, 0.15f)), 0.001f);
}

TEST(IKPass, TheGoalRotationTurnsTheHandByItsWeight) {
    ArmScene t;
    const Quat goal = Quat::Euler(0, 90, 0);
    t.animator->SetIKRotation(AvatarIKGoal::RightHand, goal);
    t.animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    t.animator->Evaluate(0.02f);
    EXPECT_LT(Quat::Angle(t.wrist->GetRotation(), goal), 0.05f);
    t.animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.5f);
    t.animator->Evaluate(0.02f);
    // Half of the 90 degree turn remains. Had the second step started from the hand already
    // turned, the angle would be 0.
    EXPECT_NEAR(Quat::Angle(t.wrist->GetRotation(), goal), 45.0f, 0.05f);
}

TEST(IKPass, DegenerateLimbsAndGoalsStayFiniteAndPointAtTheGoal) {
    struct Case {
        const char* Name;
        float Upper, Lower;
        Vec3 GoalFromShoulder;
    };
    // Each case removes something a solver might divide by or take a direction from: a bone's
    // length, the distance to the goal, or the bend plane when arm and goal lie on one line.
    const Case cases[] = {
        {"zero-length upper bone", 0.0f, 0.25f, {0.3f, 0.2f, 0.4f}},
        {"zero-length lower bone", 0.3f, 0.0f, {0.3f, 0.2f, 0.4f}},
        {"both bones zero", 0.0f, 0.0f, {0.3f, 0.2f, 0.4f}},
        {"goal on the shoulder", 0.3f, 0.3f, {0, 0, 0}},
        {"goal on the shoulder, bones unequal", 0.3f, 0.25f, {0, 0, 0}},
        {"goal straight along the limb", 0.3f, 0.25f, {0, -0.2f, 0}},
    };
    for (const Case& c : cases) {
        ArmScene t(c.Upper, c.Lower);
        const Vec3 s = t.shoulder->GetPosition();
        t.Reach(s + c.GoalFromShoulder);
        for (Transform* bone : {t.shoulder, t.elbow, t.wrist}) {
            EXPECT_TRUE(IsFinite(bone->GetPosition())) << c.Name;
            EXPECT_TRUE(IsFinite(bone->GetRotation())) << c.Name;
        }
        const float reach = c.Upper + c.Lower;
        // Only a goal beyond reach has one exact answer. (0.3, 0.2, 0.4) is about 0.54 m away, so
        // the two cases with a single zero bone are checked; with both bones zero there is no
        // reach to measure, and the other goals are nearer than the arm is long.
        if (reach > 0.0f && c.GoalFromShoulder.Magnitude() > reach) {
            EXPECT_LT(Vec3::Distance(t.wrist->GetPosition(), s + c.GoalFromShoulder.Normalized() * reach), 1e-4f) << c.Name;
        }
    }
    // For goals that are not finite the test asks only for a finite wrist, not for a particular
    // pose.
    ArmScene t;
    t.Reach({NAN, 0, 0});
    t.Reach({INFINITY, 1, 0});
    EXPECT_TRUE(IsFinite(t.wrist->GetPosition()));
}

TEST(IKPass, TheLookAtGoalTurnsTheHeadTowardsItByWeight) {
    ArmScene t;
    Transform* head = t.animator->GetBoneTransform(HumanBodyBones::Head);
    ASSERT_NE(head, nullptr);
    const Vec3 target = head->GetPosition() + Vec3(1, 0.5f, 1);
    t.animator->SetLookAtPosition(target);
    t.animator->SetLookAtWeight(1.0f);
    t.animator->Evaluate(0.02f);
    EXPECT_LT(Vec3::Angle(head->GetForward(), target - head->GetPosition()), 0.05f);

    // The head faces world forward when nothing turns it. The target's offset (1, 0.5, 1) has
    // length 1.5, so the full angle is acos(1 / 1.5), about 48 degrees, and half weight should
    // leave about 24.
    const float full = Vec3::Angle(Vec3::Forward(), target - head->GetPosition());
    t.animator->SetLookAtWeight(0.5f);
    t.animator->Evaluate(0.02f);
    EXPECT_NEAR(Vec3::Angle(head->GetForward(), Vec3::Forward()), full / 2, 0.05f);

    t.animator->SetLookAtWeight(0.0f);
    t.animator->Evaluate(0.02f);
    EXPECT_LT(Vec3::Angle(head->GetForward(), Vec3::Forward()), 0.01f) << "each step starts again from the animated pose";
}

TEST(IKPass, ListenersSetTheGoalsDuringThePassAfterThePoseIsWritten) {
    ArmScene t;
    const Vec3 goal = t.shoulder->GetPosition() + Vec3(0.2f, -0.3f, 0.1f);
    Vec3 wristSeenByListener;
    auto token = t.animator->OnAnimatorIK.Add([&](Animator& a) {
        wristSeenByListener = a.GetBoneTransform(HumanBodyBones::RightHand)->GetPosition();
        a.SetIKPosition(AvatarIKGoal::RightHand, goal);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    });
    // Two steps are needed. Before the first nothing has been solved, so only the second could
    // show the listener a wrist left over from the previous solve; it overwrites the recorded
    // position each time.
    t.scene.Step(0.02f);
    t.scene.Step(0.02f);
    EXPECT_LT(Vec3::Distance(wristSeenByListener, t.shoulder->GetPosition() + Vec3(0, -0.55f, 0)), 1e-4f)
        << "the listener sees the animated pose, not last frame's solved one";
    EXPECT_LT(Vec3::Distance(t.wrist->GetPosition(), goal), 0.001f);
    // The listener holds references to locals that are destroyed before the scene, so it is
    // removed while they still exist.
    t.animator->OnAnimatorIK.Remove(token);
}

} // namespace
