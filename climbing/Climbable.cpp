#include "climbing/Climbable.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {

void Climbable::Awake() {
    Grabbable::Awake();
    OnTakeHold.Add([this](Grabber& grabber) {
        if (OrvoPlayerController* player = playerController()) player->AddClimber(this, &grabber);
    });
    OnLetGo.Add([this](Grabber* grabber) {
        OrvoPlayerController* player = grabber ? playerController() : nullptr;
        if (player) player->RemoveClimber(grabber);
    });
}

void Climbable::Start() {
    GrabPhysics = Orvo::GrabPhysics::None;
    SecondaryGrabBehavior = OtherGrabBehavior::DualGrab;
    CanBeSnappedToSnapZone = false;
    if (BreakDistance == 1.0f) BreakDistance = 0.0f;
}

OrvoPlayerController* Climbable::playerController() {
    if (OrvoPlayerController* found = controller.Get()) return found;
    OrvoPlayerController* found = nullptr;
    if (eng::GameObject* tagged = GetScene().FindWithTag("Player")) found = tagged->GetComponentInChildren<OrvoPlayerController>();
    if (!found) found = GetScene().FindObjectOfType<OrvoPlayerController>();
    controller = found;
    return found;
}

void Climbable::Reflect(eng::TypeBuilder<Climbable>& t) { t.Base<Grabbable>(); }

} // namespace Orvo
