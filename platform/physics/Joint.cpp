/*
 * Makes sure a joint's object has a rigid body, and adds the joint to the backend world on enable
 * and removes it on disable.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

#include <cmath>

namespace eng {

Rigidbody* Joint::GetRigidbody() const { return GetComponent<Rigidbody>(); }

Vec3 Joint::GetSecondaryAxis() const {
    // Picks an axis well away from Axis, since two parallel axes cannot fix a frame. The threshold
    // 0.9 is the cosine of about 26 degrees: Axis (1, 0, 0) has y = 0 and gets up, while (0, 1, 0)
    // gets forward.
    return std::fabs(Axis.Normalized().y) < 0.9f ? Vec3::Up() : Vec3::Forward();
}

void Joint::Awake() {
    if (!GetRigidbody()) GetGameObject().AddComponent<Rigidbody>();
}

void Joint::OnEnable() { PhysicsWorld::Of(GetScene()).Backend().AddJoint(*this); }

void Joint::OnDisable() {
    // Does nothing when the scene has no PhysicsWorld.
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) world->Backend().RemoveJoint(*this);
}

void Joint::Reflect(TypeBuilder<Joint>& t) {
    t.Field("ConnectedBody", &Joint::ConnectedBody);
    t.Field("Anchor", &Joint::Anchor);
    t.Field("Axis", &Joint::Axis);
    t.Field("AutoConfigureConnectedAnchor", &Joint::AutoConfigureConnectedAnchor);
    t.Field("ConnectedAnchor", &Joint::ConnectedAnchor);
    t.Field("BreakForce", &Joint::BreakForce);
    t.Field("BreakTorque", &Joint::BreakTorque);
    t.Field("EnableCollision", &Joint::EnableCollision);
}

} // namespace eng
