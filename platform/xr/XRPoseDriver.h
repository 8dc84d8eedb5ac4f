#pragma once
// Places the head and hand anchors from the devices' poses: each anchor takes the pose its device
// reports, read as a pose in the tracking space (so an anchor that is a child of the tracking space
// gets the reported pose as its local pose). The XR system moves the anchors in the poll phase,
// before any Update, so every behaviour of the frame sees this frame's poses. A pose that cannot be
// read (no device, no tracking) leaves its anchor where it is; with RestHandsWithoutPose, a hand
// whose controller reports no position rests instead in front of the body: at its rest position
// from the head, turned with the head's heading (so a desktop run or a lost controller still shows
// the hands, and the right hand's ray points where the player faces).

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {

class Transform;
class XRSystem;
template <class T> class TypeBuilder;

class XRPoseDriver : public Component {
public:
    Ref<Transform> TrackingSpace;    // the space device poses are given in; none: the anchor's parent space
    Ref<Transform> HeadAnchor;       // follows the first head-mounted device
    Ref<Transform> LeftHandAnchor;   // the first left controller held in hand
    Ref<Transform> RightHandAnchor;  // the first right controller held in hand
    bool RestHandsWithoutPose = false;
    // From the head, in the tracking space, before the head's heading turns it.
    Vec3 LeftHandRestPosition{-0.2f, -0.26f, 0.55f};
    Vec3 RightHandRestPosition{0.2f, -0.26f, 0.55f};

    void OnEnable() override;
    void OnDisable() override;

    // Moves the anchors to the current device poses.
    void ApplyPoses(const XRSystem& xr);

    static void Reflect(TypeBuilder<XRPoseDriver>& t);

private:
    void Rest(Transform& hand, Vec3 restPosition) const;
};

} // namespace eng
