#pragma once
// Holds a hand model in one pose, for a room that shows what the hands can do: every frame it gives
// the model's animator the grip ("Flex"), the held-object pose ("Pose") and the weights of the
// lifted thumb and the extended index finger, as the hand controller would with a controller in
// hand. It sits on the hand model's object, or names the animator.

#include "grab/HandPoseId.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Animator;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class HandPoseDisplay : public eng::Component {
public:
    eng::Ref<eng::Animator> HandAnimator;  // none: the animator on this object
    HandPoseId Pose = HandPoseId::Default;
    float Flex = 0.0f;        // 0 open, 1 fist (the Default pose's blend)
    float ThumbUp = 0.0f;     // 1: the thumb lifted off
    float IndexPoint = 0.0f;  // 1: the index finger straight out

    void Awake() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<HandPoseDisplay>& t);
};

} // namespace Orvo
