/*
 * Ties the prop components, and two enums they use, to the text names by which the type registry
 * knows them. A single call to RegisterPropTypes fills the registry it is given; nothing is kept
 * here between calls. The members of a component are described in its own class, so a new field on
 * Marker, for example, goes into Marker::Reflect and not here.
 */
#include "props/PropTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "props/AmmoDispenser.h"
#include "props/AmmoDisplay.h"
#include "props/Arrow.h"
#include "props/ArrowGrabArea.h"
#include "props/Blast.h"
#include "props/Bow.h"
#include "props/BowArm.h"
#include "props/BowString.h"
#include "props/Bullet.h"
#include "props/BulletHole.h"
#include "props/BulletInsert.h"
#include "props/DamageCollider.h"
#include "props/Damageable.h"
#include "props/DetachableLimb.h"
#include "props/Explosive.h"
#include "props/Flashlight.h"
#include "props/LaserSword.h"
#include "props/MagazineSlide.h"
#include "props/Marker.h"
#include "props/Projectile.h"
#include "props/ProjectileLauncher.h"
#include "props/RagdollHelper.h"
#include "props/RaycastWeapon.h"
#include "props/WeaponSlide.h"

namespace Orvo {

void RegisterPropTypes(eng::TypeRegistry& registry) {
    // These are the types of RaycastWeapon's FiringMethod and ReloadMethod. The pairs are written
    // by hand, so a new enumerator has no name in the registry until it is added to its list.
    registry.RegisterEnum<FiringType>("FiringType", {{"Semi", FiringType::Semi}, {"Automatic", FiringType::Automatic}});
    registry.RegisterEnum<ReloadType>("ReloadType",
                                      {{"InfiniteAmmo", ReloadType::InfiniteAmmo}, {"ManualClip", ReloadType::ManualClip}});
    // The name is a separate string, here equal to the class name. Renaming a class does not
    // change it, and changing the string breaks data that still uses the old one.
    registry.Register<Damageable>("Damageable");
    registry.Register<DamageCollider>("DamageCollider");
    registry.Register<Projectile>("Projectile");
    registry.Register<ProjectileLauncher>("ProjectileLauncher");
    registry.Register<Explosive>("Explosive");
    registry.Register<Blast>("Blast");
    registry.Register<BulletHole>("BulletHole");
    registry.Register<DetachableLimb>("DetachableLimb");
    registry.Register<RagdollHelper>("RagdollHelper");
    registry.Register<Bullet>("Bullet");
    registry.Register<RaycastWeapon>("RaycastWeapon");
    registry.Register<WeaponSlide>("WeaponSlide");
    registry.Register<MagazineSlide>("MagazineSlide");
    registry.Register<BulletInsert>("BulletInsert");
    registry.Register<AmmoDispenser>("AmmoDispenser");
    registry.Register<AmmoDisplay>("AmmoDisplay");
    registry.Register<Bow>("Bow");
    registry.Register<BowArm>("BowArm");
    registry.Register<BowString>("BowString");
    registry.Register<ArrowGrabArea>("ArrowGrabArea");
    registry.Register<Arrow>("Arrow");
    registry.Register<LaserSword>("LaserSword");
    registry.Register<Flashlight>("Flashlight");
    registry.Register<Marker>("Marker");
}

} // namespace Orvo
