/*
 * Poses a humanoid body from tracked targets in two separate passes. Start finds the animator and
 * its bones and subscribes to the IK pass; from then on OnAnimatorIK sets goals and weights
 * whenever the animator runs that pass, while Update scales bones to hide or show them. The two
 * share only the animator's skeleton, so hiding works even with IKActive off. A missing target or
 * bone is skipped on its own and does not stop the rest.
 */
#include "hands/CharacterIK.h"

#include "platform/anim/Animator.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Orvo {

namespace {

const eng::Vec3 kHidden = eng::Vec3::Zero();
const eng::Vec3 kShown = eng::Vec3::One();

// Writes the scale in both cases, so clearing a flag brings the bone back at the next Update. The
// shown scale is one, whatever scale the bone had before.
void Shrink(eng::Transform* bone, bool hide, eng::Vec3 hiddenScale) {
    if (bone) bone->SetLocalScale(hide ? hiddenScale : kShown);
}

void FollowHand(eng::Animator& body, eng::AvatarIKGoal goal, const eng::Transform* target) {
    if (!target) return;
    body.SetIKPositionWeight(goal, 1.0f);
    body.SetIKRotationWeight(goal, 1.0f);
    body.SetIKPosition(goal, target->GetPosition());
    body.SetIKRotation(goal, target->GetRotation());
}

// The foot takes X and Z from its target and the height from the caller: a target at (0.3, 0.9,
// 1.2) with height 0 gives (0.3, 0, 1.2). When inactive, a weight of zero hands the foot back to
// the animation.
void PlaceFoot(eng::Animator& body, eng::AvatarIKGoal goal, const eng::Transform* target, bool active, float height) {
    if (!target) return;
    body.SetIKPositionWeight(goal, active ? 1.0f : 0.0f);
    if (active) {
        const eng::Vec3 p = target->GetPosition();
        body.SetIKPosition(goal, {p.x, height, p.z});
    }
}

} // namespace

void CharacterIK::Reflect(eng::TypeBuilder<CharacterIK>& t) {
    t.Field("FollowLeftController", &CharacterIK::FollowLeftController)
        .Field("FollowRightController", &CharacterIK::FollowRightController)
        .Field("FollowLeftFoot", &CharacterIK::FollowLeftFoot)
        .Field("FollowRightFoot", &CharacterIK::FollowRightFoot)
        .Field("FollowHead", &CharacterIK::FollowHead)
        .Field("FootYPosition", &CharacterIK::FootYPosition)
        .Field("IKActive", &CharacterIK::IKActive)
        .Field("IKFeetActive", &CharacterIK::IKFeetActive)
        .Field("HideHead", &CharacterIK::HideHead)
        .Field("HideLeftArm", &CharacterIK::HideLeftArm)
        .Field("HideRightArm", &CharacterIK::HideRightArm)
        .Field("HideLeftHand", &CharacterIK::HideLeftHand)
        .Field("HideRightHand", &CharacterIK::HideRightHand)
        .Field("HideLegs", &CharacterIK::HideLegs)
        .Field("HipsJoint", &CharacterIK::HipsJoint)
        .State("headBone", &CharacterIK::headBone)
        .State("leftShoulderJoint", &CharacterIK::leftShoulderJoint)
        .State("rightShoulderJoint", &CharacterIK::rightShoulderJoint)
        .State("leftHandJoint", &CharacterIK::leftHandJoint)
        .State("rightHandJoint", &CharacterIK::rightHandJoint)
        .State("animator", &CharacterIK::animator)
        .Field("hideBoneScale", &CharacterIK::hideBoneScale);
}

void CharacterIK::Start() {
    animator = GetComponentInChildren<eng::Animator>();
    eng::Animator* body = animator.Get();
    // Without an animator the bone references stay as they were and no IK pass is subscribed.
    if (!body) return;
    headBone = body->GetBoneTransform(eng::HumanBodyBones::Head);
    leftHandJoint = body->GetBoneTransform(eng::HumanBodyBones::LeftHand);
    rightHandJoint = body->GetBoneTransform(eng::HumanBodyBones::RightHand);
    leftShoulderJoint = body->GetBoneTransform(eng::HumanBodyBones::LeftShoulder);
    rightShoulderJoint = body->GetBoneTransform(eng::HumanBodyBones::RightShoulder);
    ikPass.Listen(*body, [this](eng::Animator& a) { OnAnimatorIK(a); });
}

// The callback captures this component, so the subscription must end before the component is gone.
void CharacterIK::OnDestroy() { ikPass.Reset(); }

void CharacterIK::Update() {
    Shrink(headBone.Get(), HideHead, kHidden);
    // Arms are hidden from the shoulder with the adjustable hideBoneScale, whereas head, hands and
    // legs go to exactly zero.
    Shrink(leftShoulderJoint.Get(), HideLeftArm, hideBoneScale);
    Shrink(rightShoulderJoint.Get(), HideRightArm, hideBoneScale);
    Shrink(leftHandJoint.Get(), HideLeftHand, kHidden);
    Shrink(rightHandJoint.Get(), HideRightHand, kHidden);
    Shrink(HipsJoint.Get(), HideLegs, kHidden);
}

void CharacterIK::OnAnimatorIK(eng::Animator& body) {
    using eng::AvatarIKGoal;
    // Weights set in earlier passes are taken back explicitly for the hands and the head, so they
    // return to the animation.
    if (!IKActive) {
        for (AvatarIKGoal hand : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
            body.SetIKPositionWeight(hand, 0.0f);
            body.SetIKRotationWeight(hand, 0.0f);
        }
        body.SetLookAtWeight(0.0f);
        return;
    }
    if (const eng::Transform* head = FollowHead.Get()) {
        body.SetLookAtWeight(1.0f);
        body.SetLookAtPosition(head->GetPosition());
    }
    FollowHand(body, AvatarIKGoal::LeftHand, FollowLeftController.Get());
    FollowHand(body, AvatarIKGoal::RightHand, FollowRightController.Get());
    PlaceFoot(body, AvatarIKGoal::LeftFoot, FollowLeftFoot.Get(), IKFeetActive, FootYPosition);
    PlaceFoot(body, AvatarIKGoal::RightFoot, FollowRightFoot.Get(), IKFeetActive, FootYPosition);
}

} // namespace Orvo
