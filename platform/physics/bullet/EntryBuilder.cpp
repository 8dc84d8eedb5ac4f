/*
 * Builds the Bullet objects behind colliders and rigid bodies, and rebuilds them after a change. A
 * collider with an object of its own becomes a static or kinematic collision object; the solids of
 * a body are merged into one shape on a btRigidBody. Both paths take the old object out of the
 * world, rebuild shapes, set flags, material and pose, and only then add it again. The link stored
 * as user pointer leads from a Bullet object back to its entry.
 */
#include "platform/physics/bullet/EntryBuilder.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/physics/bullet/ColliderEntry.h"
#include "platform/physics/bullet/JointEntry.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace eng::bullet {
namespace {

// Sleep once slower than this (m/s, rad/s) for two seconds.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

} // namespace

void EntryBuilder::BuildCollider(ColliderEntry& e) {
    e.dirty = false;
    // Comes before anything is freed: the world holds raw pointers to the object, and the object
    // one to its shape.
    world_.TakeOut(e);
    e.object.reset();
    e.childIndex = -1;
    e.RebuildShape(true);

    e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.shape.get());
    e.link.single = &e;
    e.link.body = e.body;
    e.link.trigger = e.trigger;
    e.link.alive = true;
    // The object points into the entry itself, so the entry must keep its address while the object
    // lives.
    o.setUserPointer(&e.link);
    int flags = o.getCollisionFlags();
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A collider tied to a character or a body can move, so it is kinematic rather than static,
    // and it is kept awake so that its pairs go on being examined.
    if (e.character || e.body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // A static solid sleeps, as Bullet's static bodies do, so that the pairs of the bodies resting
        // on it are not looked at while they sleep. A static trigger stays awake to notice sleeping
        // bodies that it is moved onto.
        if (!e.trigger) o.setActivationState(ISLAND_SLEEPING);
    }
    o.setCollisionFlags(flags);
    o.setFriction(e.material.Friction);
    o.setRestitution(e.material.Bounciness);
    // The pose must be set before the object is added, because its broadphase box is computed from
    // it.
    e.SyncObjectPose();
    world_.AddToWorld(o, false);
    e.inWorld = true;
    // Bodies asleep nearby would not notice a new static solid, since Bullet skips a pair when
    // both sides sleep.
    world_.WakeBodiesAround(o);
}

void EntryBuilder::BuildBody(BodyEntry& b) {
    b.dirty = false;
    Rigidbody& rb = b.rigidbody;
    const Transform& t = rb.GetTransform();
    world_.TakeOut(b);
    // Loops over a copy, so Destroy may change b.joints. The joints go because Bullet's constraint
    // frames are relative to the centre of mass, which the rebuild can shift.
    std::vector<JointEntry*> joints = b.joints;
    for (JointEntry* j : joints) j->Destroy();
    world_.MarkJointsDirty();

    b.motion = rb.IsKinematic ? Motion::Kinematic : Motion::Dynamic;
    bool allowTriangles = b.IsKinematic();
    b.hasTriangles = false;
    b.solidsOnChildren = false;
    for (ColliderEntry* e : b.solids) {
        b.solidsOnChildren = b.solidsOnChildren || &e->gameObject != &b.gameObject;
        e->RebuildShape(allowTriangles);
        e->dirty = false;
        e->poseVersion = e->gameObject.GetTransform().GetPoseVersion();
        b.hasTriangles = b.hasTriangles || e->shape.triangles;
        if (!allowTriangles && e->desc.ShapeKind == ColliderShape::Kind::TriangleMesh && e->desc.Mesh) {
            Log::Warning("MeshCollider on " + e->gameObject.GetPath() +
                         ": a dynamic body takes the convex hull of a triangle mesh");
        }
    }
    // Needs the solids' shapes rebuilt above, since it reads their volumes and stores pointers to
    // them.
    BuildBodyShape(b);
    b.thickness = 0.0f;
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        const float inner = b.solids[i]->shape.inner;
        // The thinnest solid decides: inner sizes 0.5 and 0.2 give 0.2. A body without solids
        // keeps 0.
        b.thickness = i == 0 ? inner : std::min(b.thickness, inner);
    }
    btCollisionShape* shape = b.compound ? b.compound.get()
                              : b.link.single ? b.link.single->shape.shape.get()
                                              : static_cast<btCollisionShape*>(&b.emptyShape);

    Vec3 position = t.GetPosition();
    Quat rotation = t.GetRotation();
    btTransform pose = b.BodyFromObject(position, rotation);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(1, 1, 1));
        info.m_startWorldTransform = pose;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setLinearVelocity(ToBt(rb.velocity_));
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    } else {
        // A rebuild reuses the btRigidBody, so its velocities carry on; those stored in the
        // Rigidbody are read only on the first build.
        b.body->setCollisionShape(shape);
        b.body->setCenterOfMassTransform(pose);
    }
    b.body->setUserPointer(&b.link);
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // The Bullet body has room for one material, so the first solid's is used: frictions 0.2 and
    // 0.9, in that order, give 0.2.
    const PhysicsMaterial material = b.solids.empty() ? PhysicsMaterial{} : b.solids[0]->material;
    b.body->setFriction(material.Friction);
    b.body->setRestitution(material.Bounciness);
    b.link.alive = true;
    b.settingsApplied = false;
    b.ApplySettings(world_.GetFixedStep());
    world_.AddToWorld(*b.body, true);
    b.inWorld = true;
    b.poseVersion = t.GetPoseVersion();
    // Both poses start equal, so blending between them does not drag the body in from where it was
    // before.
    b.previousPosition = b.latestPosition = position;
    b.previousRotation = b.latestRotation = rotation;
    b.wasActive = true;
}

void EntryBuilder::BuildBodyShape(BodyEntry& b) {
    const Transform& t = b.transform;
    Vec3 position = t.GetPosition();
    Quat inverse = Quat::Inverse(t.GetRotation());
    // On a rebuild the btRigidBody still points at the old compound until BuildBody sets the new
    // shape, so the body must be out of the world by now.
    b.compound.reset();
    b.children.clear();
    b.centerOfMass = Vec3::Zero();
    b.link.single = nullptr;
    // One solid that sits exactly at the body's own pose needs no compound. An offset centre, an
    // upright shape or a collider on another object needs a child transform and takes the longer
    // way.
    if (b.solids.size() == 1 && &b.solids[0]->gameObject == &b.gameObject && b.solids[0]->desc.Center == Vec3::Zero() &&
        !b.solids[0]->desc.Upright) {
        b.solids[0]->childIndex = -1;
        b.link.single = b.solids[0];
        b.children = b.solids;
        return;
    }
    if (b.solids.empty()) return;
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    std::vector<btTransform> local;
    local.reserve(b.solids.size());
    float totalVolume = 0.0f;
    Vec3 weighted;
    for (ColliderEntry* e : b.solids) {
        Vec3 p;
        Quat q;
        e->ShapePose(p, q);
        Vec3 rel = inverse * (p - position);
        local.push_back(ToBt(rel, inverse * q));
        // The floor keeps the division below from being by zero. If all volumes are 0, the centre
        // becomes the plain average of the solids' positions.
        float v = std::max(e->shape.volume, 1e-9f);
        weighted += rel * v;
        totalVolume += v;
    }
    // Volumes 1 at x = 0 and 3 at x = 2 give a centre at 6 / 4 = 1.5.
    b.centerOfMass = weighted / totalVolume;
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        btTransform child = local[i];
        // Bullet takes a body's origin as its centre of mass, so the children shift the other way:
        // in that example to -1.5 and 0.5.
        child.setOrigin(child.getOrigin() - ToBt(b.centerOfMass));
        b.compound->addChildShape(child, b.solids[i]->shape.shape.get());
        // Children are added in the order of solids, so this index matches both the compound's
        // child index and the place in b.children. Changing one order alone would credit contacts
        // to the wrong collider.
        b.solids[i]->childIndex = static_cast<int>(i);
    }
    b.children = b.solids;
}

} // namespace eng::bullet
