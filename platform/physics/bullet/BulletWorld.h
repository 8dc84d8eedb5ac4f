#pragma once
// The Bullet backend of PhysicsWorld: owns the dynamics world and every entry, keeps them in step with
// the scene, filters pairs (layer matrix, ignored pairs, which kinds of objects meet), runs the step and
// delivers the notifications.
//
// Pairs are filtered when the broadphase makes them: each object's broadphase proxy carries its layer
// as its filter group and the layers that layer meets as its mask, and the pair filter adds the rules
// that need more than that. Stepping itself runs no filter. When a rule changes (a layer, the layer
// matrix, an ignore, a kinematic flag) the pairs are sorted out again before the next step.
//
// While notifications run, user code may disable or destroy colliders and bodies. Their Bullet objects
// then stay in the dynamics world, marked dead, until the delivery ends, so that the contact manifolds a
// Collision reads stay valid; rebuilds wait for the next step.

#include "platform/core/LayerMask.h"
#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/ColliderEntry.h"
#include "platform/physics/bullet/ContactTracker.h"
#include "platform/physics/bullet/JointEntry.h"

#include <array>
#include <memory>
#include <map>
#include <utility>
#include <vector>

namespace eng {
class Scene;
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
    void MarkDirty(ColliderEntry& entry);
    void MarkDirty(BodyEntry& entry);
    // A pair rule of the collider changed: its pairs are filtered again before the next step.
    void MarkPairRulesChanged(ColliderEntry& entry);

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
    bool LayersCollide(int a, int b) const { return (layerMasks_[static_cast<std::size_t>(a)] >> b) & 1u; }
    void SetIgnored(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    void ForgetIgnores(Collider& collider);

    // Pair rules. Objects: static with static never meet; triggers meet anything non-static; solids
    // meet when one side is dynamic; parts of one body never meet; ignored pairs never meet (the layer
    // matrix is left to the broadphase proxies). Colliders: the layer matrix and ignored pairs.
    bool ObjectsMeet(const ObjectLink& a, const ObjectLink& b) const;
    bool CollidersMeet(const ColliderEntry& a, const ColliderEntry& b) const;
    // The collider a manifold point or query result names: the object's own, or a compound child.
    static ColliderEntry* Resolve(const ObjectLink& link, int childIndex);
    static const ObjectLink* LinkOf(const btCollisionObject* object);

    btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
    float GetFixedStep() const { return fixedStep_; }
    bool IsDelivering() const { return delivering_ > 0; }

    // Bullet objects enter and leave the dynamics world through these (removals wait while delivering).
    void AddToWorld(btCollisionObject& object, bool rigidBody);
    void RemoveFromWorld(btCollisionObject& object, bool rigidBody);

private:
    class PairFilter;
    class PairSweep;

    static bool ChildPairCallback(const btCollisionShape* a, const btCollisionShape* b);
    bool Ignored(const ColliderEntry& a, const ColliderEntry& b) const;
    void ClearFilteredChildren(btBroadphasePair& pair);
    // The broadphase filter group and mask of an object: its collider's layer and the layers it meets,
    // or everything for a compound body (whose children are filtered one by one).
    std::pair<int, int> FilterOf(const ObjectLink& link) const;
    void ApplyPairRules();

    BodyEntry* FindBodyFor(const Collider& collider) const;
    void Attach(ColliderEntry& entry, BodyEntry* body);
    void BuildCollider(ColliderEntry& entry);
    void BuildBody(BodyEntry& entry);
    void RefreshSettings();
    void SyncPoses();
    void WriteBack();
    // After the body's transform was set from the physics: its colliders have not moved against it.
    static void TookPose(BodyEntry& body);
    void RemoveBrokenJoints();
    void CollectContacts();
    void Deliver(const ContactTracker::Event& event);
    void DeliverExits(ColliderEntry& entry);
    void Retire(std::unique_ptr<ColliderEntry> entry);
    void Retire(std::unique_ptr<BodyEntry> entry);
    void EndDelivery();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<PairFilter> pairFilter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<JointEntry>> joints_;
    std::vector<ColliderEntry*> dirtyColliders_;
    std::vector<BodyEntry*> dirtyBodies_;
    bool jointsDirty_ = false;

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> layerMasks_;
    // Ignored pairs by their colliders' instance ids (lower first).
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<Collider*, Collider*>> ignoredPairs_;
    float fixedStep_ = 0.02f;
    bool pairRulesChanged_ = false;  // some collider is marked to be filtered again

    ContactTracker tracker_;
    std::vector<ContactTracker::Event> events_;
    btManifoldArray manifoldScratch_;
    std::vector<const btPersistentManifold*> predictive_;  // this step's continuous-collision manifolds, sorted
    int delivering_ = 0;
    std::vector<std::pair<btCollisionObject*, bool>> pendingRemovals_;
    std::vector<std::unique_ptr<ColliderEntry>> retiredColliders_;
    std::vector<std::unique_ptr<BodyEntry>> retiredBodies_;
};

} // namespace eng::bullet
