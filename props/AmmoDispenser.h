#pragma once
// An ammunition box that shows while either hand holds a gun (a held object whose name holds
// "Shotgun", "Pistol" or "Rifle") and puts the right ammunition into a hand that reaches into it
// (GrabAmmo, bound in the scene to the box's grab action): shotgun shells while a shotgun is held,
// else a rifle magazine while a rifle is, else a pistol magazine.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class GameObject;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabber;

class AmmoDispenser : public eng::Component {
public:
    eng::Ref<Grabber> LeftGrabber;
    eng::Ref<Grabber> RightGrabber;
    eng::Ref<eng::GameObject> AmmoDispenserObject;  // shown while a gun is held
    eng::Ref<eng::GameObject> PistolClip;           // templates
    eng::Ref<eng::GameObject> ShotgunShell;
    eng::Ref<eng::GameObject> RifleClip;

    void Update() override;

    void GrabAmmo(Grabber* grabber);

    static void Reflect(eng::TypeBuilder<AmmoDispenser>& t);

private:
    bool holdsGun() const;
    eng::GameObject* ammunitionKind() const;
};

} // namespace Orvo
