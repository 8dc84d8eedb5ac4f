#pragma once
// Animates one hand model from its controller: the grip closes the hand ("Flex"), the trigger and
// its touch sensor stretch the index finger (layer 2) and the thumb's touch sensor rests or lifts the
// thumb (layer 1). While the hand's Grabber holds an object, the hand takes the object's pose
// ("Pose" = its CustomHandPose) with the finger layers cleared, or bounded by the active grab point.
// It sits on the hand object, which it moves below its HandAnchor at creation.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Animator;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabber;
class InputBridge;

class HandController : public eng::Component {
public:
    // The hand model's animator layers over its base: the lifted thumb and the extended index finger.
    static constexpr int ThumbLayer = 1;
    static constexpr int IndexLayer = 2;

    eng::Ref<eng::Transform> HandAnchor;  // the object the hand follows; the hand becomes its child
    bool ResetHandAnchorPosition = true;  // then put the hand at the anchor's origin, unturned
    eng::Ref<eng::Animator> HandAnimator; // looked up among the children when missing or inactive
    eng::Ref<Grabber> grabber;            // looked up among the children when missing or inactive

    float GripAmount = 0.0f;   // this frame's grip target: 0 open, 1 fist
    float PointAmount = 0.0f;  // this frame's index target: 1 straight out
    float ThumbAmount = 0.0f;  // this frame's thumb target: 1 lifted off the controller
    int PoseId = 0;            // the pose number last sent while holding
    float HandAnimationSpeed = 20.0f;  // smoothing rate per second

    eng::Ref<InputBridge> input;

    void Awake() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<HandController>& t);

private:
    void readInputs(const Grabber& hand);
    void updateAnimimationStates();

    float prevGrip = 0.0f;   // the smoothed values the animator receives
    float prevPoint = 0.0f;
    float prevThumb = 0.0f;
};

} // namespace Orvo
