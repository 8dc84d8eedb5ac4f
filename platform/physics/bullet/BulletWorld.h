#pragma once
// The Bullet backend of PhysicsWorld: owns the dynamics world and every entry, takes components in and
// out of it, and runs the fixed step through its parts: PairRules (which pairs meet), EntryBuilder
// (Bullet objects from components), PoseSync (settings and poses in and out around the step) and
// ContactDelivery (notifications after it).
//
// While notifications run, user code may disable or destroy colliders and bodies. Their Bullet objects
// then stay in the dynamics world, marked dead, until the delivery ends, so that the contact manifolds a
// Collision reads stay valid; rebuilds wait for the next step.

#include "platform/core/Vec3.h"
#include "platform/physics/Joint.h"
#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/ColliderEntry.h"
#include "platform/physics/bullet/ContactDelivery.h"
#include "platform/physics/bullet/EngineDynamicsWorld.h"
#include "platform/physics/bullet/EntryBuilder.h"
#include "platform/physics/bullet/JointEntry.h"
#include "platform/physics/bullet/PairRules.h"
#include "platform/physics/bullet/PoseSync.h"

#include <memory>
#include <utility>
#include <vector>

namespace eng {
struct Clock;
} // namespace eng

namespace eng::bullet {

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Membership, driven by the components' OnEnable/OnDisable and re-parenting.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ReattachCollider(Collider& collider);
    void AddBody(Rigidbody& rigidbody);
    void RemoveBody(Rigidbody& rigidbody);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    // Moves a collider to `body` (or none) as a solid or a trigger, as its IsTrigger now says.
    void Attach(ColliderEntry& entry, BodyEntry* body);
    void MarkDirty(ColliderEntry& entry);
    void MarkDirty(BodyEntry& entry);
    void MarkJointsDirty() { jointsDirty_ = true; }

    // The frame loop.
    void Step(float fixedDeltaTime);
    void Interpolate(const Clock& clock);
    // Applies changed settings, rebuilds what changed and takes moved transforms.
    void SyncTransforms();
    // Rebuilds what was marked dirty (not while notifications run).
    void Flush();

    Vec3 GetGravity() const { return gravity_; }
    void SetGravity(Vec3 gravity);
    void SetLayerCollision(int a, int b, bool collide);
    void SetIgnored(Collider& a, Collider& b, bool ignore) { rules_.SetIgnored(a, b, ignore); }

    PairRules& Rules() { return rules_; }
    EngineDynamicsWorld& Dynamics() { return *dynamics_; }
    const std::vector<std::unique_ptr<ColliderEntry>>& Colliders() const { return colliders_; }
    const std::vector<std::unique_ptr<BodyEntry>>& Bodies() const { return bodies_; }
    float GetFixedStep() const { return fixedStep_; }

    // Bullet objects enter and leave the dynamics world through these (removals wait while delivering).
    void AddToWorld(btCollisionObject& object, bool rigidBody);
    void RemoveFromWorld(btCollisionObject& object, bool rigidBody);
    // Takes an entry's own Bullet object out of the dynamics world; the object itself is kept.
    void TakeOut(ColliderEntry& entry);
    void TakeOut(BodyEntry& entry);
    // Bodies asleep on a static solid do not notice it move, change or go: this wakes those within its
    // bounds (call it before and after such a change). Other objects wake no one.
    void WakeBodiesAround(const btCollisionObject& object);

private:
    BodyEntry* FindBodyFor(const Collider& collider) const;
    // Takes a collider off its body's lists; the body's shape is rebuilt when it was a solid part.
    void Detach(ColliderEntry& entry);
    void RemoveNow(btCollisionObject& object, bool rigidBody);
    // Takes out the joints that broke in the step; their objects hear of it with the contacts.
    void RemoveBrokenJoints();
    void DeliverJointBreaks();
    void BeginDelivery() { ++delivering_; }
    void EndDelivery();
    // Keeps a removed entry until delivery ends (its Bullet objects may still be read).
    template <class Entry> void Retire(std::vector<std::unique_ptr<Entry>>& from, Entry* entry,
                                       std::vector<std::unique_ptr<Entry>>& retired);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    PairRules rules_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<EngineDynamicsWorld> dynamics_;
    EntryBuilder builder_{*this};
    PoseSync poses_{*this};
    ContactDelivery delivery_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<JointEntry>> joints_;
    std::vector<ColliderEntry*> dirtyColliders_;
    std::vector<BodyEntry*> dirtyBodies_;
    bool jointsDirty_ = false;

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    float fixedStep_ = 0.02f;

    struct BrokenJoint {
        Ref<Joint> joint;
        float force;
    };
    std::vector<BrokenJoint> brokenJoints_;

    int delivering_ = 0;
    std::vector<std::pair<btCollisionObject*, bool>> pendingRemovals_;
    std::vector<std::unique_ptr<ColliderEntry>> retiredColliders_;
    std::vector<std::unique_ptr<BodyEntry>> retiredBodies_;
};

} // namespace eng::bullet
