#pragma once
// A physical bullet or arrow: on its first contact fast enough to count (MinForceHit forward speed,
// as the two met) it shows its impact effect, pushes a hit body, damages a hit Damageable and, unless it sticks,
// is destroyed. A projectile fired only because time runs slow is marked as a ray bullet: as soon
// as time is back to normal speed it finishes its flight at once, as a ray up to 25 m ahead, with
// the same effect, push and damage, and goes.
//
// It holds only weak references to what it hit or was fired by; a disabled projectile hears no
// contacts and so deals no damage, and does not turn into a ray.

#include "platform/core/LayerMask.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/EventList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
class GameObject;
class Rigidbody;
struct Collision;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Projectile : public eng::Component {
public:
    static constexpr float RaycastRange = 25.0f;  // metres, the converted flight

    eng::Ref<eng::GameObject> HitFXTemplate;  // impact effect, usually with a BulletHole
    bool _checkRaycast = false;  // waiting to be turned into a ray when time is back to normal
    float Damage = 25.0f;
    float AddRigidForce = 5.0f;  // speed change (m/s) pushed into a hit body
    eng::LayerMask ValidLayers = eng::PhysicsWorld::DefaultRaycastLayers;  // for the converted ray
    bool StickToObject = false;  // kept after a hit (arrows); otherwise destroyed on the first
    float MinForceHit = 0.02f;   // forward speed (m/s) a contact needs to count; 0: any contact
    eng::EventList<> onDealtDamageEvent;

    void OnCollisionEnter(const eng::Collision& collision) override;

    virtual void OnCollisionEvent(const eng::Collision& collision);
    virtual void DoHitFX(eng::Vec3 pos, eng::Quat rot, eng::Collider* col);
    virtual void MarkAsRaycastBullet();
    virtual void DoRayCastProjectile();

    static void Reflect(eng::TypeBuilder<Projectile>& t);

private:
    eng::Routine checkForRaycast();
    // Deals Damage to the Damageable on the hit collider's own object, if there is one.
    void damage(eng::Collider& hit);
    void vanish();
};

} // namespace Orvo
