#pragma once
// The state of optical hand tracking, for a hand-tracking provider to fill: which grabbers and model
// holders belong to the tracked hands and how hard each index finger pinches. Nothing in the
// framework acts on it.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabber;

class HandTracking : public eng::Component {
public:
    eng::Ref<Grabber> LeftGrabber;
    eng::Ref<Grabber> RightGrabber;
    eng::Ref<eng::Transform> LeftModelHolder;
    eng::Ref<eng::Transform> RightModelHolder;
    bool IsHandTracking = false;
    bool IsLeftIndexPinching = false;
    float LeftIndexPinchStrength = 0.0f;
    bool IsRightIndexPinching = false;
    float RightIndexPinchStrength = 0.0f;
    eng::Vec3 RightIndexPosition;
    eng::Vec3 LeftIndexPosition;
    bool DoPinchToGrab = true;

    static void Reflect(eng::TypeBuilder<HandTracking>& t);
};

} // namespace Orvo
