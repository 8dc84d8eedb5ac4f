/*
 * Applies a locomotion type to the player controller and to the teleport component on the same
 * object. Start looks both up and applies the stored or default type without saving it, and Update
 * switches type on an input. Both go through ChangeLocomotion, which tells the controller first,
 * saves if asked, and last sets the teleport component from the type the controller reports.
 */
#include "player/LocomotionManager.h"

#include "input/InputBridge.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "player/OrvoPlayerController.h"
#include "player/PlayerTeleport.h"

namespace Orvo {

void LocomotionManager::Start() {
    player = GetComponent<OrvoPlayerController>();
    teleport = GetComponent<PlayerTeleport>();
    if (LoadLocomotionFromPrefs) {
        const eng::SettingsStore* settings = GetScene().GetSystem<eng::SettingsStore>();
        // With no settings store this reads 0, so teleporting is chosen and DefaultLocomotion is
        // not consulted in this branch. A stored 1, or another nonzero number, gives smooth
        // locomotion.
        const int stored = settings ? settings->GetInt(SelectionKey, 0) : 0;
        ChangeLocomotion(stored == 0 ? LocomotionType::Teleport : LocomotionType::SmoothLocomotion, false);
    } else {
        ChangeLocomotion(DefaultLocomotion, false);
    }
}

void LocomotionManager::Update() {
    const InputBridge* bridge = InputBridge::Instance();
    const bool oculusClick =
        LeftThumbstickToggleLocomotionOculus && bridge && bridge->LeftThumbstickDown && bridge->IsOculusDevice();
    if (CheckLocomotionTypeInput() || oculusClick) {
        // The switch starts from the type in force, so None goes to SmoothLocomotion. It is saved
        // only when Start would read it back.
        ChangeLocomotion(Selected() == LocomotionType::SmoothLocomotion ? LocomotionType::Teleport
                                                                        : LocomotionType::SmoothLocomotion,
                         LoadLocomotionFromPrefs);
    }
}

LocomotionType LocomotionManager::Selected() const {
    const OrvoPlayerController* p = player.Get();
    return p ? p->SelectedLocomotion() : DefaultLocomotion;
}

void LocomotionManager::ChangeLocomotion(LocomotionType locomotionType, bool save) {
    // The controller must have the new type before UpdateTeleportStatus runs, because that reads
    // it back through Selected().
    if (OrvoPlayerController* p = player.Get()) p->ChangeLocomotionType(locomotionType);
    if (save) {
        // The choice must outlive a killed application, so it is on disk before this returns.
        if (eng::SettingsStore* settings = GetScene().GetSystem<eng::SettingsStore>()) {
            settings->SetInt(SelectionKey, locomotionType == LocomotionType::Teleport ? 0 : 1,
                             eng::SettingsStore::Durability::Flush);
        }
    }
    UpdateTeleportStatus();
}

void LocomotionManager::UpdateTeleportStatus() {
    if (PlayerTeleport* t = teleport.Get()) t->SetEnabled(Selected() == LocomotionType::Teleport);
}

bool LocomotionManager::CheckLocomotionTypeInput() {
    const InputBridge* bridge = InputBridge::Instance();
    if (!bridge) return false;
    for (ControllerBinding binding : locomotionToggleInput) {
        if (bridge->GetControllerBindingValue(binding)) return true;
    }
    return false;
}

void LocomotionManager::Reflect(eng::TypeBuilder<LocomotionManager>& t) {
    using M = LocomotionManager;
    t.Field("DefaultLocomotion", &M::DefaultLocomotion)
        .Field("LoadLocomotionFromPrefs", &M::LoadLocomotionFromPrefs)
        .Field("locomotionToggleInput", &M::locomotionToggleInput)
        .Field("LeftThumbstickToggleLocomotionOculus", &M::LeftThumbstickToggleLocomotionOculus);
}

} // namespace Orvo
