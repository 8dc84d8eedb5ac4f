/*
 * Answers questions about the other party and the contact, fetching points and impulses from the
 * contact tracker on demand instead of storing them.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/ContactTracker.h"
#include "platform/scene/GameObject.h"

namespace eng {

GameObject& Collision::GetGameObject() const {
    return otherBody_ ? otherBody_->GetGameObject() : other_->GetGameObject();
}

Transform& Collision::GetTransform() const { return GetGameObject().GetTransform(); }

int Collision::GetContactCount() const { return contacts_ ? contacts_->CountContacts(firstRecord_) : 0; }

ContactPoint Collision::GetContact(int index) const {
    // Without a tracker, or with a negative index, the caller gets a default ContactPoint.
    if (!contacts_ || index < 0) return {};
    // The tracker is told which side asks, because the normal's direction depends on it.
    return contacts_->GetContact(firstRecord_, index, thisIsLower_);
}

Vec3 Collision::GetImpulse() const { return contacts_ ? contacts_->TotalImpulse(firstRecord_, thisIsLower_) : Vec3::Zero(); }

} // namespace eng
