#include "player/OrvoPlayerController.h"

#include "input/InputBridge.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

OrvoPlayerController::OrvoPlayerController() = default;
OrvoPlayerController::~OrvoPlayerController() = default;

void OrvoPlayerController::Update() {
    if (!CameraRig) return;
    InputBridge* bridge = InputBridge::Instance();
    bool raise = ElevateCameraIfNoHMDPresent && !(bridge && bridge->HMDActive);
    eng::Vec3 p = CameraRig->GetLocalPosition();
    CameraRig->SetLocalPosition({p.x, raise ? ElevateCameraHeight : 0.0f, p.z});
}

void OrvoPlayerController::Reflect(eng::TypeBuilder<OrvoPlayerController>& t) {
    t.Field("ElevateCameraIfNoHMDPresent", &OrvoPlayerController::ElevateCameraIfNoHMDPresent)
        .Field("ElevateCameraHeight", &OrvoPlayerController::ElevateCameraHeight)
        .Field("CameraRig", &OrvoPlayerController::CameraRig);
}

} // namespace Orvo
