#pragma once
// The player rig's controller. For now it holds only the two settings the desktop emulator adjusts;
// movement, the capsule and the camera rig placement come with the player controller itself.

#include "platform/scene/Component.h"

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

    static void Reflect(eng::TypeBuilder<OrvoPlayerController>& t);
};

} // namespace Orvo
