/*
 * Owns the Bullet world and the entries that tie colliders, bodies and joints to it. Adding or
 * changing a component marks entries dirty, and Flush later builds them in order: colliders,
 * bodies, joints, then the pair rules. Step brings settings and poses in, simulates, writes poses
 * back and then delivers the notifications. While a delivery runs, removals from Bullet, building
 * and the freeing of collider and body entries are put off until the outermost EndDelivery,
 * because a notification may add or remove components while contacts are still being walked.
 */
#include "platform/physics/bullet/BulletWorld.h"

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace eng::bullet {
namespace {

// The geometric mean: 0.4 and 0.9 give sqrt(0.36) = 0.6. The max keeps a negative product away
// from the square root.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::sqrt(std::max(a->getFriction() * b->getFriction(), btScalar(0)));
}
btScalar CombinedBounciness(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

template <class T> void EraseValue(std::vector<T*>& list, T* value) { std::erase(list, value); }

constexpr btScalar kAllowedSweepPenetration = 1e-4f;  // metres

// Wakes the dynamic bodies among the proxies it is shown.
class BodyWaker : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        if (btRigidBody* body = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
            body && !body->isStaticOrKinematicObject()) {
            body->activate();
        }
        return true;
    }
};

} // namespace

BulletWorld::BulletWorld() {
    // Bullet keeps these callbacks in globals, so they apply to every Bullet world in the process.
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedBounciness;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&rules_);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<EngineDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                      configuration_.get());
    dynamics_->setGravity(ToBt(gravity_));
    // The step then refreshes the bounds of active objects only; code that moves an inactive one
    // must update its bounds itself, as BodyEntry::Teleport does.
    dynamics_->setForceUpdateAllAabbs(false);
    // A fast body's sweep counts every hit it moves into; Bullet's default lets a body that goes 4 cm
    // into a surface in one step through unswept, which is more than a small body is thick.
    dynamics_->getDispatchInfo().m_allowedCcdPenetration = kAllowedSweepPenetration;
}

BulletWorld::~BulletWorld() {
    // Components normally leave before the world; whatever is left goes without notifications.
    BeginDelivery();
    // Joints go first, while the bodies their constraints use still exist. Clearing entry_ keeps
    // components that outlive the world from reaching freed entries.
    for (auto& j : joints_) {
        j->Destroy();
        j->joint.entry_ = nullptr;
    }
    for (auto& c : colliders_) c->collider.entry_ = nullptr;
    for (auto& b : bodies_) b->rigidbody.entry_ = nullptr;
    joints_.clear();
    for (int i = dynamics_->getNumCollisionObjects() - 1; i >= 0; --i) {
        dynamics_->removeCollisionObject(dynamics_->getCollisionObjectArray()[i]);
    }
    // Freed while dynamics_ still exists, because ~BodyEntry lowers its counts there.
    bodies_.clear();
    colliders_.clear();
    retiredBodies_.clear();
    retiredColliders_.clear();
}

// ---- settings ----------------------------------------------------------------------------------

void BulletWorld::SetGravity(Vec3 gravity) {
    gravity_ = gravity;
    dynamics_->setGravity(ToBt(gravity));
    for (auto& b : bodies_) {
        if (b->body) b->body->activate(true);
    }
}

void BulletWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!rules_.SetLayerCollision(a, b, collide)) return;
    for (auto& e : colliders_) rules_.MarkChanged(*e);
}

// ---- membership --------------------------------------------------------------------------------

BodyEntry* BulletWorld::FindBodyFor(const Collider& collider) const {
    // The search begins at the collider's own object. A Rigidbody that is not in the world has no
    // entry and is passed over, so the collider falls to the next one above.
    for (const GameObject* go = &collider.GetGameObject(); go; go = go->GetParentObject()) {
        if (Rigidbody* rb = go->GetComponent<Rigidbody>(); rb && rb->entry_) return rb->entry_;
    }
    return nullptr;
}

void BulletWorld::MarkDirty(ColliderEntry& entry) {
    entry.dirty = true;
    // `queued` keeps the entry from being listed twice; `dirty` says whether it still needs
    // building when Flush reaches it.
    if (entry.queued) return;
    entry.queued = true;
    dirtyColliders_.push_back(&entry);
}

void BulletWorld::MarkDirty(BodyEntry& entry) {
    entry.dirty = true;
    if (entry.queued) return;
    entry.queued = true;
    dirtyBodies_.push_back(&entry);
}

void BulletWorld::Detach(ColliderEntry& entry) {
    BodyEntry* body = entry.body;
    if (!body) return;
    // Solids make up the body's shape, so losing one calls for a rebuild; losing a trigger does
    // not. entry.body is left as it was, for the caller to replace.
    if (std::find(body->solids.begin(), body->solids.end(), &entry) != body->solids.end()) {
        EraseValue(body->solids, &entry);
        MarkDirty(*body);
    }
    EraseValue(body->triggers, &entry);
}

void BulletWorld::Attach(ColliderEntry& entry, BodyEntry* body) {
    Detach(entry);
    // A character never counts as a trigger and never belongs to a body, even when one sits above
    // it in the hierarchy.
    entry.trigger = entry.collider.IsTrigger && !entry.character;
    entry.body = entry.character ? nullptr : body;
    entry.link.body = entry.body;
    if (entry.body) {
        if (entry.trigger) {
            entry.body->triggers.push_back(&entry);
        } else {
            entry.body->solids.push_back(&entry);
            MarkDirty(*entry.body);
        }
    }
    MarkDirty(entry);
}

void BulletWorld::AddCollider(Collider& collider) {
    if (collider.entry_) return;
    bool character = dynamic_cast<CharacterController*>(&collider) != nullptr;
    auto entry = std::make_unique<ColliderEntry>(*this, collider, character);
    ColliderEntry& e = *entry;
    collider.entry_ = &e;
    colliders_.push_back(std::move(entry));
    e.layer = collider.GetGameObject().GetLayer();
    e.ignoresPairs = collider.ignoredPairs_ > 0;
    Attach(e, FindBodyFor(collider));
}

void BulletWorld::ReattachCollider(Collider& collider) {
    ColliderEntry* e = collider.entry_;
    if (!e) return;
    BodyEntry* body = e->character ? nullptr : FindBodyFor(collider);
    if (body != e->body) Attach(*e, body);
}

void BulletWorld::RemoveCollider(Collider& collider) {
    ColliderEntry* e = collider.entry_;
    if (!e) return;
    if (e->livePairs > 0) {
        BeginDelivery();
        delivery_.DeliverExits(*e);
        EndDelivery();
    }
    e->link.alive = false;
    Detach(*e);
    TakeOut(*e);
    collider.entry_ = nullptr;
    EraseValue(dirtyColliders_, e);
    Retire(colliders_, e, retiredColliders_);
}

void BulletWorld::AddBody(Rigidbody& rigidbody) {
    if (rigidbody.entry_) return;
    auto entry = std::make_unique<BodyEntry>(*this, rigidbody);
    BodyEntry& b = *entry;
    rigidbody.entry_ = &b;
    b.motion = rigidbody.IsKinematic ? Motion::Kinematic : Motion::Dynamic;
    bodies_.push_back(std::move(entry));
    // Takes over colliders that belonged to a body further up, which Detach marks for rebuilding
    // if it loses a solid. rigidbody.entry_ is already set, so FindBodyFor can find this body;
    // colliders with a nearer one keep it.
    for (Collider* c : rigidbody.GetGameObject().GetComponentsInChildren<Collider>()) {
        if (c->entry_ && !c->entry_->character && FindBodyFor(*c) == &b) Attach(*c->entry_, &b);
    }
    MarkDirty(b);
    jointsDirty_ = true;
}

void BulletWorld::RemoveBody(Rigidbody& rigidbody) {
    BodyEntry* b = rigidbody.entry_;
    if (!b) return;
    b->KeepVelocities();
    // Cleared before the colliders are attached again, so that FindBodyFor passes over this body
    // and finds the next one above, or none.
    rigidbody.entry_ = nullptr;
    b->link.alive = false;
    std::vector<JointEntry*> joints = b->joints;
    for (JointEntry* j : joints) j->Destroy();
    jointsDirty_ = true;
    std::vector<ColliderEntry*> members = b->solids;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    b->solids.clear();
    b->triggers.clear();
    for (ColliderEntry* e : members) {
        // With no body set, the Detach inside Attach does nothing, and so does not queue the
        // leaving body for a rebuild.
        e->body = nullptr;
        Attach(*e, FindBodyFor(e->collider));
    }
    TakeOut(*b);
    EraseValue(dirtyBodies_, b);
    Retire(bodies_, b, retiredBodies_);
}

void BulletWorld::AddJoint(Joint& joint) {
    if (joint.entry_) return;
    auto entry = std::make_unique<JointEntry>(*this, joint);
    joint.entry_ = entry.get();
    joints_.push_back(std::move(entry));
    jointsDirty_ = true;
}

void BulletWorld::RemoveJoint(Joint& joint) {
    JointEntry* j = joint.entry_;
    if (!j) return;
    joint.entry_ = nullptr;
    std::erase_if(joints_, [&](const auto& p) { return p.get() == j; });
}

// ---- lifetimes ---------------------------------------------------------------------------------

void BulletWorld::AddToWorld(btCollisionObject& object, bool rigidBody) {
    auto [group, mask] = rules_.FilterOf(*ObjectLink::Of(&object));
    if (rigidBody) {
        dynamics_->addRigidBody(static_cast<btRigidBody*>(&object), group, mask);
    } else {
        dynamics_->addCollisionObject(&object, group, mask);
    }
}

void BulletWorld::RemoveFromWorld(btCollisionObject& object, bool rigidBody) {
    // Contacts being delivered may still refer to the object. It waits for EndDelivery, and the
    // retired entry that owns it is kept until then.
    if (delivering_ > 0) {
        pendingRemovals_.emplace_back(&object, rigidBody);
        return;
    }
    RemoveNow(object, rigidBody);
}

void BulletWorld::RemoveNow(btCollisionObject& object, bool rigidBody) {
    if (rigidBody) {
        dynamics_->removeRigidBody(static_cast<btRigidBody*>(&object));
    } else {
        dynamics_->removeCollisionObject(&object);
    }
}

void BulletWorld::TakeOut(ColliderEntry& e) {
    if (e.object && e.inWorld) {
        WakeBodiesAround(*e.object);
        RemoveFromWorld(*e.object, false);
    }
    e.inWorld = false;
}

void BulletWorld::WakeBodiesAround(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy || !object.isStaticObject() || !object.hasContactResponse()) return;
    BodyWaker waker;
    broadphase_->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, waker);
}

void BulletWorld::TakeOut(BodyEntry& b) {
    if (b.body && b.inWorld) RemoveFromWorld(*b.body, true);
    b.inWorld = false;
}

template <class Entry>
void BulletWorld::Retire(std::vector<std::unique_ptr<Entry>>& from, Entry* entry,
                         std::vector<std::unique_ptr<Entry>>& retired) {
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == entry; });
    retired.push_back(std::move(*it));
    from.erase(it);
    // Outside a delivery the entry is freed at once, but after a Flush, which rebuilds the bodies
    // that lost it. During one it stays in `retired` until the outermost EndDelivery.
    if (delivering_ == 0) {
        Flush();
        retired.clear();
    }
}

void BulletWorld::EndDelivery() {
    if (--delivering_ > 0) return;
    // The order matters: objects leave the world, then Flush builds what the notifications
    // changed, and only then are the retired entries that own those objects freed.
    for (auto [object, rigid] : pendingRemovals_) RemoveNow(*object, rigid);
    pendingRemovals_.clear();
    Flush();
    retiredColliders_.clear();
    retiredBodies_.clear();
}

// ---- building ----------------------------------------------------------------------------------

void BulletWorld::Flush() {
    if (delivering_ > 0) return;
    // Loops by index because Attach and MarkDirty can append to the list while it is walked.
    // Colliders come before bodies because handling one can mark its body dirty.
    for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
        ColliderEntry& e = *dirtyColliders_[i];
        e.queued = false;
        if (!e.dirty) continue;
        if ((e.collider.IsTrigger && !e.character) != e.trigger) {
            Attach(e, e.body);  // lists it again, in the right place
            continue;
        }
        // A collider without an object of its own is part of its body's shape: its old object goes
        // and the body is rebuilt.
        if (e.OwnsObject()) {
            builder_.BuildCollider(e);
        } else {
            TakeOut(e);
            e.object.reset();
            MarkDirty(*e.body);
        }
    }
    dirtyColliders_.clear();
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        BodyEntry& b = *dirtyBodies_[i];
        b.queued = false;
        if (b.dirty) builder_.BuildBody(b);
    }
    dirtyBodies_.clear();
    if (jointsDirty_) {
        jointsDirty_ = false;
        for (auto& j : joints_) {
            if (!j->constraint && !j->broken) j->Build(fixedStep_);
        }
    }
    rules_.Apply(colliders_, bodies_, *broadphase_, *dispatcher_);
}

// ---- the step ----------------------------------------------------------------------------------

void BulletWorld::Interpolate(const Clock& clock) { poses_.Interpolate(clock); }

void BulletWorld::SyncTransforms() {
    // Settings come first because applying them can mark entries dirty, as a body with triangles
    // does when it turns kinematic. Poses come last, so that they reach entries already rebuilt.
    poses_.RefreshSettings();
    Flush();
    poses_.SyncPoses();
}

void BulletWorld::Step(float dt) {
    fixedStep_ = dt;
    SyncTransforms();
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        JointEntry& j = *joints_[i];
        j.Update(dt);
        // A joint without a constraint, such as one whose body was removed, is handed to the Flush
        // below, before the simulation runs.
        if (!j.constraint && !j.broken) jointsDirty_ = true;
    }
    Flush();
    dynamics_->ForgetPredictive();
    delivery_.ForgetTriggerPoints(*dispatcher_);
    // With 0 substeps Bullet advances by exactly dt in a single step and keeps no remainder for
    // the next call.
    dynamics_->stepSimulation(dt, 0, dt);
    // Poses are written before anything is delivered, so notifications see the objects where this
    // step left them.
    poses_.WriteBack();
    RemoveBrokenJoints();
    delivery_.Collect(*dispatcher_, *dynamics_);
    BeginDelivery();
    DeliverJointBreaks();
    delivery_.DeliverAll();
    EndDelivery();
}

void BulletWorld::RemoveBrokenJoints() {
    brokenJoints_.clear();
    for (auto& j : joints_) {
        if (!j->IsBroken()) continue;
        // The force is read before Destroy takes the constraint away, and `broken` then keeps Step
        // and Flush from building it again.
        brokenJoints_.push_back({&j->joint, j->BreakingForce(fixedStep_)});
        j->Destroy();
        j->broken = true;
        j->joint.GetScene().Destroy(&j->joint);
    }
}

void BulletWorld::DeliverJointBreaks() {
    for (const BrokenJoint& broken : brokenJoints_) {
        Joint* joint = broken.joint.Get();
        if (!joint) continue;  // destroyed by an earlier notification
        GameObject& go = joint->GetGameObject();
        // An earlier notification may also have switched the object off.
        if (!go.GetActiveInHierarchy()) continue;
        // Index loop and a weak handle: a notification may add components or destroy the object.
        Ref<GameObject> alive = &go;
        for (std::size_t i = 0; alive && i < go.GetComponentList().size(); ++i) {
            Component& c = *go.GetComponentList()[i];
            if (c.IsActiveAndEnabled()) c.OnJointBreak(broken.force);
        }
    }
    brokenJoints_.clear();
}

} // namespace eng::bullet
