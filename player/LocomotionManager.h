#pragma once
// Chooses between teleporting and smooth locomotion: at start from the settings store's
// "LocomotionSelection" (or a default), and on a toggle input afterwards, saving each switch.
// It sits on the player controller's object, beside PlayerTeleport.

#include "input/ControllerBinding.h"
#include "platform/scene/Component.h"
#include "player/LocomotionType.h"

#include <string_view>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class OrvoPlayerController;
class PlayerTeleport;

class LocomotionManager : public eng::Component {
public:
    // The settings-store key of the choice: 0 for teleport, 1 for anything else.
    static constexpr std::string_view SelectionKey = "LocomotionSelection";

    LocomotionType DefaultLocomotion = LocomotionType::Teleport;
    bool LoadLocomotionFromPrefs = true;  // load the choice at start and save it on each switch
    std::vector<ControllerBinding> locomotionToggleInput{ControllerBinding::None};
    bool LeftThumbstickToggleLocomotionOculus = true;  // a left stick click switches too, on Oculus devices

    void Start() override;
    void Update() override;

    void ChangeLocomotion(LocomotionType locomotionType, bool save);
    // Teleporting is enabled exactly while it is the selected type.
    void UpdateTeleportStatus();
    // A binding of locomotionToggleInput holds.
    bool CheckLocomotionTypeInput();

    static void Reflect(eng::TypeBuilder<LocomotionManager>& t);

private:
    LocomotionType Selected() const;

    eng::Ref<OrvoPlayerController> player;
    eng::Ref<PlayerTeleport> teleport;
};

} // namespace Orvo
