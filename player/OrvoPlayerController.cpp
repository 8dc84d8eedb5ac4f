#include "player/OrvoPlayerController.h"

#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

OrvoPlayerController::OrvoPlayerController() = default;
OrvoPlayerController::~OrvoPlayerController() = default;

void OrvoPlayerController::Reflect(eng::TypeBuilder<OrvoPlayerController>& t) {
    t.Field("ElevateCameraIfNoHMDPresent", &OrvoPlayerController::ElevateCameraIfNoHMDPresent)
        .Field("ElevateCameraHeight", &OrvoPlayerController::ElevateCameraHeight);
}

} // namespace Orvo
