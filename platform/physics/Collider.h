#pragma once
// The base of every collider: a shape through which a scene object takes part in the physics.
//
// A collider moves with the nearest rigid body at or above its object (its attached rigid body); with
// none it is static and follows its transform when moved. Several colliders of one body form one
// compound shape. A trigger collider (IsTrigger) only reports what enters and leaves it.
//
// Notifications: OnCollisionEnter/Stay/Exit and OnTriggerEnter/Stay/Exit are delivered in the fixed
// step, right after the physics step, to the components of the collider's own object and of its
// attached rigid body's object. Only components that are active and enabled at that moment receive
// them; disabled components and objects being destroyed receive nothing. Stay is not sent while every
// body of the pair sleeps. When a collider leaves the world (disabled, deactivated or destroyed) the
// exits of its open contacts are delivered at once, from within its OnDisable.
//
// Settings (fields) are read by the world at the next fixed step or SyncTransforms(); enabling and
// disabling takes effect at once.

#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/scene/Component.h"

namespace eng {

class Rigidbody;
template <class T> class TypeBuilder;
namespace bullet {
class BulletWorld;
class ContactDelivery;
class PairRules;
struct ColliderEntry;
} // namespace bullet

class Collider : public Component {
public:
    bool IsTrigger = false;
    PhysicsMaterial Material;   // a compound body uses the material of its first collider

    ~Collider() override;

    // The rigid body this collider moves with, or nullptr while it is static or out of the world.
    Rigidbody* GetAttachedRigidbody() const;
    // The geometry this collider stands for, in its object's local space.
    virtual ColliderShape DescribeShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    static void Reflect(TypeBuilder<Collider>& t);

protected:
    bullet::ColliderEntry* entry_ = nullptr;  // set while the collider is in the world

private:
    friend class bullet::BulletWorld;
    friend class bullet::ContactDelivery;
    friend class bullet::PairRules;

    int ignoredPairs_ = 0;                    // pairs ignored through PhysicsWorld::IgnoreCollision
};

} // namespace eng
