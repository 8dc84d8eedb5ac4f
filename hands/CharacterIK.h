#pragma once
// Drives a humanoid body model from the tracked head and controllers through its animator's IK
// pass: the hands reach for their controllers (position and rotation), the feet stand on the floor
// under their targets, the head looks at FollowHead. Each frame it also shrinks to nothing the bones
// that would block the player's own view (the head by default; arms, hands and legs on request).

#include "hands/IKPassSubscription.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Animator;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class CharacterIK : public eng::Component {
public:
    eng::Ref<eng::Transform> FollowLeftController;
    eng::Ref<eng::Transform> FollowRightController;
    eng::Ref<eng::Transform> FollowLeftFoot;   // X and Z only; the height is FootYPosition
    eng::Ref<eng::Transform> FollowRightFoot;
    eng::Ref<eng::Transform> FollowHead;       // the point the head looks at
    float FootYPosition = 0.0f;
    bool IKActive = true;
    bool IKFeetActive = true;
    bool HideHead = true;
    bool HideLeftArm = false;   // shrink the shoulder to hideBoneScale
    bool HideRightArm = false;
    bool HideLeftHand = false;
    bool HideRightHand = false;
    bool HideLegs = false;
    eng::Ref<eng::Transform> HipsJoint;  // shrunk by HideLegs

    eng::Ref<eng::Transform> headBone;
    eng::Ref<eng::Transform> leftShoulderJoint;
    eng::Ref<eng::Transform> rightShoulderJoint;
    eng::Ref<eng::Transform> leftHandJoint;
    eng::Ref<eng::Transform> rightHandJoint;
    eng::Ref<eng::Animator> animator;
    eng::Vec3 hideBoneScale{0.0001f, 0.0001f, 0.0001f};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(eng::TypeBuilder<CharacterIK>& t);

private:
    void OnAnimatorIK(eng::Animator& body);

    IKPassSubscription ikPass;
};

} // namespace Orvo
