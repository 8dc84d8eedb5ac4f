#pragma once
// What a contact notification tells a component: the other collider and its body, the contact points
// and the relative velocity, seen from the receiving side ("this" collider). A Collision is valid only
// during the call that receives it; copy what you need to keep.

#include "platform/core/Vec3.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
namespace bullet {
class ContactDelivery;
class ContactTracker;
} // namespace bullet

struct ContactPoint {
    Vec3 Point;              // world position, midway between the two surfaces
    Vec3 Normal;             // unit, from the other collider towards this one
    float Separation = 0.0f; // distance between the surfaces, negative while they overlap
    float Impulse = 0.0f;    // impulse the last step applied along the normal, N·s
};

struct Collision {
public:
    // The other party.
    Collider& GetCollider() const { return *other_; }
    Rigidbody* GetRigidbody() const { return otherBody_; }
    // The other party's body object when it has a body, else its collider's object.
    GameObject& GetGameObject() const;
    Transform& GetTransform() const;
    // The receiving side's collider (a child collider when the body's object receives).
    Collider& GetThisCollider() const { return *this_; }

    // Velocity of this side minus that of the other, as they met (before the step resolved the contact).
    Vec3 GetRelativeVelocity() const { return relativeVelocity_; }
    int GetContactCount() const;
    ContactPoint GetContact(int index) const;
    // Total impulse the last step applied to this side through the contact.
    Vec3 GetImpulse() const;

private:
    friend class bullet::ContactDelivery;

    Collider* this_ = nullptr;
    Collider* other_ = nullptr;
    Rigidbody* otherBody_ = nullptr;
    Vec3 relativeVelocity_;
    const bullet::ContactTracker* contacts_ = nullptr;  // null: no contact points (exits)
    int firstRecord_ = -1;
    bool thisIsLower_ = true;  // this side is the pair's first collider
};

} // namespace eng
