#pragma once
// The player rig's controller. So far it places the camera rig: raised by ElevateCameraHeight while
// no headset is worn (so a desktop run sees the room from standing height), on the floor otherwise.
// Movement and the capsule body come with the rest of the player controller.

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class OrvoPlayerController : public eng::Component {
public:
    OrvoPlayerController();
    ~OrvoPlayerController() override;

    bool ElevateCameraIfNoHMDPresent = true;  // raise the camera rig when no headset is active
    float ElevateCameraHeight = 1.65f;         // how far, metres
    eng::Ref<eng::Transform> CameraRig;        // the rig holding the tracking space

    void Update() override;

    static void Reflect(eng::TypeBuilder<OrvoPlayerController>& t);
};

} // namespace Orvo
