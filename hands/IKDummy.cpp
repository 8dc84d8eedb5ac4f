/*
 * Makes a humanoid model copy the player's head and hand poses while it faces the camera. Start
 * creates three target objects under this one and listens for the animator's IK pass; LateUpdate
 * copies each followed transform's pose relative to the player onto its target; OnAnimatorIK aims
 * the head and hands at the targets' world poses. Because the targets are children, they turn with
 * the body.
 */
#include "hands/IKDummy.h"

#include "platform/anim/Animator.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void IKDummy::Reflect(eng::TypeBuilder<IKDummy>& t) {
    t.Field("PlayerTransform", &IKDummy::PlayerTransform)
        .Field("HeadFollow", &IKDummy::HeadFollow)
        .Field("RightHandFollow", &IKDummy::RightHandFollow)
        .Field("LeftHandFollow", &IKDummy::LeftHandFollow)
        .Field("HandRotationOffset", &IKDummy::HandRotationOffset)
        .State("animator", &IKDummy::animator)
        .State("headBone", &IKDummy::headBone)
        .State("leftHandDummy", &IKDummy::leftHandDummy)
        .State("rightHandDummy", &IKDummy::rightHandDummy)
        .State("lookatDummy", &IKDummy::lookatDummy)
        .State("localPos", &IKDummy::localPos)
        .State("localRot", &IKDummy::localRot)
        .State("cam", &IKDummy::cam);
}

void IKDummy::Start() {
    // Without a main camera at start, cam is not set here and LateUpdate leaves the body's heading
    // alone.
    if (eng::Camera* main = eng::Camera::Main(GetScene())) cam = &main->GetTransform();
    animator = GetComponentInChildren<eng::Animator>();
    if (eng::Animator* body = animator.Get()) {
        headBone = body->GetBoneTransform(eng::HumanBodyBones::Head);
        // The callback captures this, so OnDestroy resets ikPass before the object goes away.
        ikPass.Listen(*body, [this](eng::Animator& a) { OnAnimatorIK(a); });
    }
    auto makeTarget = [this](const char* name) {
        eng::Transform& target = GetScene().CreateObject(name).GetTransform();
        target.SetParent(&GetTransform(), false);
        return eng::Ref<eng::Transform>(&target);
    };
    leftHandDummy = makeTarget("LeftHandDummy");
    rightHandDummy = makeTarget("RightHandDummy");
    lookatDummy = makeTarget("LookAtDummy");
}

void IKDummy::OnDestroy() { ikPass.Reset(); }

// Carries the pose over unflipped: a hand 0.3 to the player's right and 1.2 up lands 0.3 to the
// right and 1.2 up in this object's own frame, given that target is its child. localPos and
// localRot hold just the latest call's result.
void IKDummy::MirrorOffset(eng::Transform& target, const eng::Transform& follow, const eng::Transform& player) {
    localPos = player.InverseTransformPoint(follow.GetPosition());
    localRot = eng::Quat::Inverse(player.GetRotation()) * follow.GetRotation();
    target.SetLocalPosition(localPos);
    target.SetLocalRotation(localRot);
}

void IKDummy::LateUpdate() {
    eng::Transform& self = GetTransform();
    if (const eng::Transform* camera = cam.Get()) {
        self.LookAt(camera->GetPosition());
        // Keeps only the yaw, so a camera above or below does not tip the body.
        self.SetEulerAngles({0.0f, self.GetEulerAngles().y, 0.0f});
    }
    const eng::Transform* player = PlayerTransform.Get();
    if (!player) return;
    if (eng::Transform* target = lookatDummy.Get(); target && HeadFollow) MirrorOffset(*target, *HeadFollow, *player);
    if (eng::Transform* target = leftHandDummy.Get(); target && LeftHandFollow) {
        MirrorOffset(*target, *LeftHandFollow, *player);
        // MirrorOffset has just rewritten the rotation, so the offset does not pile up from frame
        // to frame. The right hand subtracts it instead: an offset of 20 on one axis adds 20
        // degrees to the left hand's angle and takes 20 from the right's.
        target->SetLocalEulerAngles(target->GetLocalEulerAngles() + HandRotationOffset);
    }
    if (eng::Transform* target = rightHandDummy.Get(); target && RightHandFollow) {
        MirrorOffset(*target, *RightHandFollow, *player);
        target->SetLocalEulerAngles(target->GetLocalEulerAngles() - HandRotationOffset);
    }
}

void IKDummy::OnAnimatorIK(eng::Animator& body) {
    using eng::AvatarIKGoal;
    body.SetLookAtWeight(1.0f);
    if (const eng::Transform* target = lookatDummy.Get()) body.SetLookAtPosition(target->GetPosition());
    const std::pair<AvatarIKGoal, const eng::Transform*> hands[] = {{AvatarIKGoal::LeftHand, leftHandDummy.Get()},
                                                                    {AvatarIKGoal::RightHand, rightHandDummy.Get()}};
    for (const auto& [goal, target] : hands) {
        body.SetIKPositionWeight(goal, 1.0f);
        body.SetIKRotationWeight(goal, 1.0f);
        if (!target) continue;
        body.SetIKPosition(goal, target->GetPosition());
        body.SetIKRotation(goal, target->GetRotation());
    }
}

} // namespace Orvo
