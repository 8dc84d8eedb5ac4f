#pragma once
// A label showing a gun's ammunition: "1" or "0" for the chamber, " / ", then the rounds left
// ("1 / 7"), refreshed after every frame's updates.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Text;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class RaycastWeapon;

class AmmoDisplay : public eng::Component {
public:
    eng::Ref<RaycastWeapon> Weapon;
    eng::Ref<eng::Text> AmmoLabel;

    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<AmmoDisplay>& t);
};

} // namespace Orvo
