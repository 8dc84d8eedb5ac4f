/*
 * Loads a weapon by hand: a loose round that enters the trigger is dropped from its grabber and
 * destroyed, and a bare Bullet marker is put under the weapon in its place, which raises the
 * ammunition count.
 */
#include "props/BulletInsert.h"

#include "grab/Grabbable.h"
#include "platform/audio/AudioFields.h"
#include "platform/core/Strings.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "props/Bullet.h"
#include "props/PropSound.h"
#include "props/RaycastWeapon.h"

namespace Orvo {

void BulletInsert::OnTriggerEnter(eng::Collider& other) {
    RaycastWeapon* weapon = Weapon.Get();
    auto* round = other.GetComponent<Grabbable>();
    if (!weapon || !round || !round->GetEnabled() || !eng::Strings::Contains(round->GetGameObject().GetName(), AcceptBulletName)) return;
    // A full weapon leaves the round untouched: with room for 10, the tenth goes in at a count of
    // 9 and the next is refused.
    if (static_cast<float>(weapon->GetBulletCount()) >= weapon->MaxInternalAmmo) return;
    // Let go first, so the hand is not left holding an object about to be destroyed.
    round->DropItem(round->GetPrimaryGrabber(), false, true);
    eng::GameObject& loose = round->GetGameObject();
    loose.GetTransform().SetParent(nullptr);
    // Its grab goes at once, so that it is not taken in again while it waits for the end of the frame.
    round->SetEnabled(false);
    GetScene().Destroy(&loose);
    eng::GameObject& loaded = GetScene().CreateObject("Bullet", &weapon->GetTransform());
    loaded.AddComponent<Bullet>();
    if (InsertSound) PlaySoundAt(InsertSound, GetTransform().GetPosition(), 1.0f, 0.5f);
}

void BulletInsert::Reflect(eng::TypeBuilder<BulletInsert>& t) {
    using C = BulletInsert;
    t.Field("Weapon", &C::Weapon).Field("AcceptBulletName", &C::AcceptBulletName).Field("InsertSound", &C::InsertSound);
}

} // namespace Orvo
