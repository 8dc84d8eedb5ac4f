#pragma once
// Poses a second humanoid as the player's reflection: it turns to face the camera (about the
// vertical only), and its head and hands take the same offsets from it that the tracked head and
// hands have from the player, through IK targets it makes at start.

#include "hands/IKPassSubscription.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Animator;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class IKDummy : public eng::Component {
public:
    eng::Ref<eng::Transform> PlayerTransform;  // the player's root
    eng::Ref<eng::Transform> HeadFollow;       // the tracked head and hands
    eng::Ref<eng::Transform> RightHandFollow;
    eng::Ref<eng::Transform> LeftHandFollow;
    eng::Vec3 HandRotationOffset;  // Euler degrees added to the left target, taken from the right

    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::Transform> headBone;
    eng::Ref<eng::Transform> leftHandDummy;
    eng::Ref<eng::Transform> rightHandDummy;
    eng::Ref<eng::Transform> lookatDummy;
    eng::Vec3 localPos;
    eng::Quat localRot;
    eng::Ref<eng::Transform> cam;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void Reflect(eng::TypeBuilder<IKDummy>& t);

private:
    // Puts `target` where `follow` is relative to the player, relative to this dummy instead.
    void MirrorOffset(eng::Transform& target, const eng::Transform& follow, const eng::Transform& player);
    void OnAnimatorIK(eng::Animator& body);

    IKPassSubscription ikPass;
};

} // namespace Orvo
