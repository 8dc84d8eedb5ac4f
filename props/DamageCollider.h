#pragma once
// Turns hard physical impacts into damage: a contact whose impulse reaches MinForce deals Damage to
// the Damageable of what was hit or, when that has none and TakeCollisionDamage is set, takes
// CollisionDamage itself.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
struct Collision;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Damageable;

class DamageCollider : public eng::Component {
public:
    float Damage = 25.0f;
    eng::Ref<eng::Rigidbody> ColliderRigidbody;  // own body when not set
    float MinForce = 0.1f;                      // contact impulse (N·s) below which nothing happens
    float LastRelativeVelocity = 0.0f;          // the last contact's relative speed
    float LastDamageForce = 0.0f;               // the last contact's impulse magnitude
    bool TakeCollisionDamage = false;
    float CollisionDamage = 5.0f;

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    virtual void OnCollisionEvent(const eng::Collision& collision);

    static void Reflect(eng::TypeBuilder<DamageCollider>& t);

private:
    eng::Ref<Damageable> thisDamageable;
};

} // namespace Orvo
