#pragma once
// A trigger volume on a gun that loads loose cartridges one at a time: a Grabbable whose name holds
// AcceptBulletName pushed into it, while the gun holds fewer rounds than its MaxInternalAmmo, is
// taken out of the hand and the world and becomes one more Bullet under the gun.

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <string>

namespace eng {
class Collider;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class RaycastWeapon;

class BulletInsert : public eng::Component {
public:
    eng::Ref<RaycastWeapon> Weapon;
    std::string AcceptBulletName = "Bullet";
    std::shared_ptr<const eng::AudioClip> InsertSound;

    void OnTriggerEnter(eng::Collider& other) override;

    static void Reflect(eng::TypeBuilder<BulletInsert>& t);
};

} // namespace Orvo
