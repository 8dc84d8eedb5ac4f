#include "platform/physics/bullet/BulletWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/scene/Clock.h"
#include "platform/scene/Scene.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace eng::bullet {
namespace {

// Sleep once slower than this (m/s, rad/s) for two seconds.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// How many entries ahead the per-step sweeps ask for the memory they will read.
constexpr int kPrefetchAhead = 8;

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::sqrt(std::max(a->getFriction() * b->getFriction(), btScalar(0)));
}
btScalar CombinedBounciness(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

template <class T> void EraseValue(std::vector<T*>& list, T* value) { std::erase(list, value); }

// Exposes the manifolds the solver made for continuous collision, which stand for no real contact.
class EngineDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Lists them, sorted, for binary search.
    void ListPredictive(std::vector<const btPersistentManifold*>& out) const {
        out.clear();
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) out.push_back(m_predictiveManifolds[i]);
        std::sort(out.begin(), out.end());
    }
};

Motion MotionOf(const ObjectLink& link) { return link.body ? link.body->motion : link.ownMotion; }

// The per-step sweeps read each entry and then what it names, all over memory: ask for the entry two
// strides ahead and, through `named`, for what it names one stride ahead.
template <class T, class F> void PrefetchAhead(const std::vector<std::unique_ptr<T>>& list, std::size_t i, F&& named) {
    if (i + 2 * kPrefetchAhead < list.size()) __builtin_prefetch(list[i + 2 * kPrefetchAhead].get());
    if (i + kPrefetchAhead < list.size()) named(*list[i + kPrefetchAhead]);
}

// Delivery reads the colliders of each event, then the objects and bodies they name, all over memory:
// ask for the colliders two strides ahead and for what they name one stride ahead.
void PrefetchForDelivery(const std::vector<ContactTracker::Event>& events, std::size_t i) {
    if (i + 2 * kPrefetchAhead < events.size()) {
        __builtin_prefetch(events[i + 2 * kPrefetchAhead].a);
        __builtin_prefetch(events[i + 2 * kPrefetchAhead].b);
    }
    if (i + kPrefetchAhead < events.size()) {
        for (const ColliderEntry* e : {events[i + kPrefetchAhead].a, events[i + kPrefetchAhead].b}) {
            __builtin_prefetch(&e->gameObject);
            if (e->body) __builtin_prefetch(e->body->body.get());
        }
    }
}

bool Awake(const ColliderEntry& e) {
    if (e.body) return e.body->body && e.body->body->isActive();
    return e.link.ownMotion == Motion::Kinematic;
}

} // namespace

// Decides whether the broadphase makes a pair: the layers first, from the proxies alone, then the
// rules of ObjectsMeet.
class BulletWorld::PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const BulletWorld& owner) : world(owner) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const ObjectLink* a = LinkOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectLink* b = LinkOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return !a || !b || world.ObjectsMeet(*a, *b);
    }
    const BulletWorld& world;
};

// Goes over the broadphase's pairs after a rule changed: drops those that no longer meet and clears
// the contacts that compound children made before their pair was filtered out.
class BulletWorld::PairSweep : public btOverlapCallback {
public:
    explicit PairSweep(BulletWorld& owner) : world(owner) {}
    bool processOverlap(btBroadphasePair& pair) override {
        if (!world.pairFilter_->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1)) return true;
        auto compound = [](const btBroadphaseProxy* p) {
            return static_cast<const btCollisionObject*>(p->m_clientObject)->getCollisionShape()->isCompound();
        };
        if (compound(pair.m_pProxy0) || compound(pair.m_pProxy1)) world.ClearFilteredChildren(pair);
        return false;
    }
    BulletWorld& world;
};

namespace {

// Offers the pair cache every proxy whose bounds meet one proxy's; the pair filter decides.
class PairFinder : public btBroadphaseAabbCallback {
public:
    PairFinder(btOverlappingPairCache& pairs, btBroadphaseProxy& proxy) : pairs_(pairs), proxy_(proxy) {}
    bool process(const btBroadphaseProxy* other) override {
        if (other != &proxy_) pairs_.addOverlappingPair(&proxy_, const_cast<btBroadphaseProxy*>(other));
        return true;
    }

private:
    btOverlappingPairCache& pairs_;
    btBroadphaseProxy& proxy_;
};

} // namespace

BulletWorld::BulletWorld() {
    gCompoundChildShapePairCallback = &ChildPairCallback;
    gCompoundCompoundChildShapePairCallback = &ChildPairCallback;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedBounciness;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    pairFilter_ = std::make_unique<PairFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<EngineDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                      configuration_.get());
    dynamics_->setGravity(ToBt(gravity_));
    dynamics_->setForceUpdateAllAabbs(false);
    layerMasks_.fill(0xFFFFFFFFu);
}

BulletWorld::~BulletWorld() {
    // Components normally leave before the world; whatever is left goes without notifications.
    ++delivering_;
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
    bodies_.clear();
    colliders_.clear();
    retiredBodies_.clear();
    retiredColliders_.clear();
}

// ---- pair rules --------------------------------------------------------------------------------

const ObjectLink* BulletWorld::LinkOf(const btCollisionObject* object) {
    return object ? static_cast<const ObjectLink*>(object->getUserPointer()) : nullptr;
}

ColliderEntry* BulletWorld::Resolve(const ObjectLink& link, int childIndex) {
    if (link.single) return link.single;
    if (!link.body || link.body->children.empty()) return nullptr;
    const auto& children = link.body->children;
    return childIndex >= 0 && childIndex < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(childIndex)]
                                                                             : children.front();
}

bool BulletWorld::ObjectsMeet(const ObjectLink& a, const ObjectLink& b) const {
    if (!a.alive || !b.alive) return false;
    if (a.body && a.body == b.body) return false;
    Motion ma = MotionOf(a);
    Motion mb = MotionOf(b);
    if (a.trigger || b.trigger) {
        if (ma == Motion::Static && mb == Motion::Static) return false;
    } else if (ma != Motion::Dynamic && mb != Motion::Dynamic) {
        return false;
    }
    return !(a.single && b.single && Ignored(*a.single, *b.single));
}

bool BulletWorld::CollidersMeet(const ColliderEntry& a, const ColliderEntry& b) const {
    return LayersCollide(a.layer, b.layer) && !Ignored(a, b);
}

bool BulletWorld::Ignored(const ColliderEntry& a, const ColliderEntry& b) const {
    return !ignoredPairs_.empty() && a.ignoresPairs && b.ignoresPairs && IsIgnored(a.collider, b.collider);
}

bool BulletWorld::ChildPairCallback(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
    const auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
    if (!ea || !eb) return true;
    return ea->world.CollidersMeet(*ea, *eb);
}

void BulletWorld::ClearFilteredChildren(btBroadphasePair& pair) {
    if (!pair.m_algorithm) return;
    manifoldScratch_.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifoldScratch_);
    for (int i = 0; i < manifoldScratch_.size(); ++i) {
        btPersistentManifold* m = manifoldScratch_[i];
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& p = m->getContactPoint(0);
        const ColliderEntry* c0 = Resolve(*LinkOf(m->getBody0()), p.m_index0);
        const ColliderEntry* c1 = Resolve(*LinkOf(m->getBody1()), p.m_index1);
        if (c0 && c1 && !CollidersMeet(*c0, *c1)) m->clearManifold();
    }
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
    auto set = [&](int x, int y) {
        std::uint32_t bit = 1u << y;
        layerMasks_[static_cast<std::size_t>(x)] = collide ? layerMasks_[static_cast<std::size_t>(x)] | bit
                                                           : layerMasks_[static_cast<std::size_t>(x)] & ~bit;
    };
    const auto before = layerMasks_;
    set(a, b);
    set(b, a);
    if (layerMasks_ == before) return;
    for (auto& e : colliders_) MarkPairRulesChanged(*e);
}

void BulletWorld::SetIgnored(Collider& a, Collider& b, bool ignore) {
    bool aFirst = a.GetInstanceId() < b.GetInstanceId();
    std::pair<std::uint64_t, std::uint64_t> key{std::min(a.GetInstanceId(), b.GetInstanceId()),
                                                std::max(a.GetInstanceId(), b.GetInstanceId())};
    auto it = ignoredPairs_.find(key);
    if (ignore && it == ignoredPairs_.end()) {
        ignoredPairs_.emplace(key, aFirst ? std::make_pair(&a, &b) : std::make_pair(&b, &a));
        ++a.ignoredPairs_;
        ++b.ignoredPairs_;
    } else if (!ignore && it != ignoredPairs_.end()) {
        ignoredPairs_.erase(it);
        --a.ignoredPairs_;
        --b.ignoredPairs_;
    } else {
        return;
    }
    for (Collider* c : {&a, &b}) {
        if (!c->entry_) continue;
        c->entry_->ignoresPairs = c->ignoredPairs_ > 0;
        MarkPairRulesChanged(*c->entry_);
        if (c->entry_->body && c->entry_->body->body) c->entry_->body->body->activate(true);
    }
}

bool BulletWorld::IsIgnored(const Collider& a, const Collider& b) const {
    if (a.ignoredPairs_ == 0 || b.ignoredPairs_ == 0) return false;
    return ignoredPairs_.count({std::min(a.GetInstanceId(), b.GetInstanceId()), std::max(a.GetInstanceId(), b.GetInstanceId())}) > 0;
}

void BulletWorld::ForgetIgnores(Collider& collider) {
    for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end() && collider.ignoredPairs_ > 0;) {
        auto [first, second] = it->second;
        if (first != &collider && second != &collider) {
            ++it;
            continue;
        }
        --first->ignoredPairs_;
        --second->ignoredPairs_;
        for (Collider* c : {first, second}) {
            if (c->entry_) c->entry_->ignoresPairs = c->ignoredPairs_ > 0;
        }
        it = ignoredPairs_.erase(it);
    }
}

// ---- membership --------------------------------------------------------------------------------

BodyEntry* BulletWorld::FindBodyFor(const Collider& collider) const {
    for (const GameObject* go = &collider.GetGameObject(); go; go = go->GetParentObject()) {
        if (Rigidbody* rb = go->GetComponent<Rigidbody>(); rb && rb->entry_) return rb->entry_;
    }
    return nullptr;
}

void BulletWorld::MarkDirty(ColliderEntry& entry) {
    entry.dirty = true;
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

void BulletWorld::MarkPairRulesChanged(ColliderEntry& entry) {
    entry.pairRulesChanged = true;
    pairRulesChanged_ = true;
}

std::pair<int, int> BulletWorld::FilterOf(const ObjectLink& link) const {
    constexpr int kAll = -1;
    if (!link.single) return {kAll, kAll};
    const auto layer = static_cast<std::size_t>(link.single->layer);
    return {static_cast<int>(1u << layer), static_cast<int>(layerMasks_[layer])};
}

void BulletWorld::ApplyPairRules() {
    if (!pairRulesChanged_ || delivering_ > 0) return;
    pairRulesChanged_ = false;
    auto refreshFilter = [&](btCollisionObject* object) {
        btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
        if (!proxy) return;
        std::tie(proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask) = FilterOf(*LinkOf(object));
    };
    for (auto& e : colliders_) refreshFilter(e->object.get());
    for (auto& b : bodies_) refreshFilter(b->body.get());
    btOverlappingPairCache& pairs = *broadphase_->getOverlappingPairCache();
    PairSweep sweep(*this);
    pairs.processAllOverlappingPairs(&sweep, dispatcher_.get());
    // Pairs that the old rules kept out: the broadphase looks for new pairs only around objects that
    // move, so look around each collider concerned.
    for (auto& up : colliders_) {
        ColliderEntry& e = *up;
        if (!e.pairRulesChanged) continue;
        e.pairRulesChanged = false;
        btCollisionObject* object = e.OwnsObject() ? e.object.get() : e.body->body.get();
        auto* proxy = object ? static_cast<btDbvtProxy*>(object->getBroadphaseHandle()) : nullptr;
        if (!proxy) continue;
        PairFinder finder(pairs, *proxy);
        broadphase_->aabbTest(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), finder);
    }
}

void BulletWorld::Attach(ColliderEntry& entry, BodyEntry* body) {
    if (BodyEntry* old = entry.body) {
        if (std::find(old->solids.begin(), old->solids.end(), &entry) != old->solids.end()) {
            EraseValue(old->solids, &entry);
            MarkDirty(*old);
        }
        EraseValue(old->triggers, &entry);
    }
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

void BulletWorld::DeliverExits(ColliderEntry& entry) {
    if (entry.livePairs == 0) return;
    std::vector<ContactTracker::Event> exits;
    tracker_.Forget(entry, exits);
    ++delivering_;
    for (const auto& event : exits) Deliver(event);
    EndDelivery();
}

void BulletWorld::RemoveCollider(Collider& collider) {
    ColliderEntry* e = collider.entry_;
    if (!e) return;
    DeliverExits(*e);
    e->link.alive = false;
    if (BodyEntry* body = e->body) {
        if (std::find(body->solids.begin(), body->solids.end(), e) != body->solids.end()) {
            EraseValue(body->solids, e);
            MarkDirty(*body);
        }
        EraseValue(body->triggers, e);
    }
    if (e->object && e->inWorld) RemoveFromWorld(*e->object, false);
    e->inWorld = false;
    collider.entry_ = nullptr;
    EraseValue(dirtyColliders_, e);
    auto it = std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& p) { return p.get() == e; });
    std::unique_ptr<ColliderEntry> owned = std::move(*it);
    colliders_.erase(it);
    Retire(std::move(owned));
}

void BulletWorld::AddBody(Rigidbody& rigidbody) {
    if (rigidbody.entry_) return;
    auto entry = std::make_unique<BodyEntry>(*this, rigidbody);
    BodyEntry& b = *entry;
    rigidbody.entry_ = &b;
    b.motion = rigidbody.IsKinematic ? Motion::Kinematic : Motion::Dynamic;
    bodies_.push_back(std::move(entry));
    for (Collider* c : rigidbody.GetGameObject().GetComponentsInChildren<Collider>()) {
        if (c->entry_ && !c->entry_->character && FindBodyFor(*c) == &b) Attach(*c->entry_, &b);
    }
    MarkDirty(b);
    jointsDirty_ = true;
}

void BulletWorld::RemoveBody(Rigidbody& rigidbody) {
    BodyEntry* b = rigidbody.entry_;
    if (!b) return;
    if (b->body) {
        rigidbody.velocity_ = ToVec3(b->body->getLinearVelocity());
        rigidbody.angularVelocity_ = ToVec3(b->body->getAngularVelocity());
    }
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
        e->body = nullptr;
        Attach(*e, FindBodyFor(e->collider));
    }
    if (b->body && b->inWorld) RemoveFromWorld(*b->body, true);
    b->inWorld = false;
    EraseValue(dirtyBodies_, b);
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& p) { return p.get() == b; });
    std::unique_ptr<BodyEntry> owned = std::move(*it);
    bodies_.erase(it);
    Retire(std::move(owned));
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

void BulletWorld::AddToWorld(btCollisionObject& object, bool rigidBody) {
    auto [group, mask] = FilterOf(*LinkOf(&object));
    if (rigidBody) {
        dynamics_->addRigidBody(static_cast<btRigidBody*>(&object), group, mask);
    } else {
        dynamics_->addCollisionObject(&object, group, mask);
    }
}

void BulletWorld::RemoveFromWorld(btCollisionObject& object, bool rigidBody) {
    if (delivering_ > 0) {
        pendingRemovals_.emplace_back(&object, rigidBody);
        return;
    }
    if (rigidBody) {
        dynamics_->removeRigidBody(static_cast<btRigidBody*>(&object));
    } else {
        dynamics_->removeCollisionObject(&object);
    }
}

void BulletWorld::Retire(std::unique_ptr<ColliderEntry> entry) {
    retiredColliders_.push_back(std::move(entry));
    if (delivering_ == 0) {
        Flush();
        retiredColliders_.clear();
    }
}

void BulletWorld::Retire(std::unique_ptr<BodyEntry> entry) {
    retiredBodies_.push_back(std::move(entry));
    if (delivering_ == 0) {
        Flush();
        retiredBodies_.clear();
    }
}

void BulletWorld::EndDelivery() {
    if (--delivering_ > 0) return;
    for (auto [object, rigid] : pendingRemovals_) {
        if (rigid) {
            dynamics_->removeRigidBody(static_cast<btRigidBody*>(object));
        } else {
            dynamics_->removeCollisionObject(object);
        }
    }
    pendingRemovals_.clear();
    Flush();
    retiredColliders_.clear();
    retiredBodies_.clear();
}

// ---- building ----------------------------------------------------------------------------------

void BulletWorld::Flush() {
    if (delivering_ > 0) return;
    for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
        ColliderEntry& e = *dirtyColliders_[i];
        e.queued = false;
        if (!e.dirty) continue;
        if ((e.collider.IsTrigger && !e.character) != e.trigger) {
            Attach(e, e.body);  // lists it again, in the right place
            continue;
        }
        if (e.OwnsObject()) {
            BuildCollider(e);
        } else {
            if (e.object) {
                if (e.inWorld) RemoveFromWorld(*e.object, false);
                e.inWorld = false;
                e.object.reset();
            }
            MarkDirty(*e.body);
        }
    }
    dirtyColliders_.clear();
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        BodyEntry& b = *dirtyBodies_[i];
        b.queued = false;
        if (b.dirty) BuildBody(b);
    }
    dirtyBodies_.clear();
    if (jointsDirty_) {
        jointsDirty_ = false;
        for (auto& j : joints_) {
            if (!j->constraint && !j->broken) j->Build(fixedStep_);
        }
    }
    ApplyPairRules();
}

void BulletWorld::BuildCollider(ColliderEntry& e) {
    e.dirty = false;
    Collider& c = e.collider;
    e.desc = c.DescribeShape();
    e.scale = c.GetTransform().GetLossyScale();
    e.material = c.Material;
    e.layer = c.GetGameObject().GetLayer();
    if (e.object && e.inWorld) RemoveFromWorld(*e.object, false);
    e.inWorld = false;
    e.object.reset();
    e.childIndex = -1;
    e.shape = BuildShape(e.desc, e.scale, true);
    e.shape.shape->setUserPointer(&e);

    e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.shape.get());
    e.link.single = &e;
    e.link.body = e.body;
    e.link.trigger = e.trigger;
    e.link.alive = true;
    o.setUserPointer(&e.link);
    int flags = o.getCollisionFlags();
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (e.character || e.body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    o.setCollisionFlags(flags);
    o.setFriction(e.material.Friction);
    o.setRestitution(e.material.Bounciness);
    e.SyncObjectPose();
    AddToWorld(o, false);
    e.inWorld = true;
}

void BulletWorld::BuildBody(BodyEntry& b) {
    b.dirty = false;
    Rigidbody& rb = b.rigidbody;
    const Transform& t = rb.GetTransform();
    if (b.body && b.inWorld) RemoveFromWorld(*b.body, true);
    b.inWorld = false;
    std::vector<JointEntry*> joints = b.joints;
    for (JointEntry* j : joints) j->Destroy();
    jointsDirty_ = true;

    b.motion = rb.IsKinematic ? Motion::Kinematic : Motion::Dynamic;
    bool allowTriangles = b.IsKinematic();
    b.hasTriangles = false;
    b.solidsOnChildren = false;
    for (ColliderEntry* e : b.solids) {
        b.solidsOnChildren = b.solidsOnChildren || &e->gameObject != &b.gameObject;
        Collider& c = e->collider;
        e->desc = c.DescribeShape();
        e->scale = c.GetTransform().GetLossyScale();
        e->material = c.Material;
        e->layer = c.GetGameObject().GetLayer();
        e->shape = BuildShape(e->desc, e->scale, allowTriangles);
        e->shape.shape->setUserPointer(e);
        e->dirty = false;
        e->poseVersion = c.GetTransform().GetPoseVersion();
        b.hasTriangles = b.hasTriangles || e->shape.triangles;
        if (!allowTriangles && e->desc.ShapeKind == ColliderShape::Kind::TriangleMesh && e->desc.Mesh) {
            Log::Warning("MeshCollider on " + c.GetGameObject().GetPath() +
                         ": a dynamic body takes the convex hull of a triangle mesh");
        }
    }

    Vec3 position = t.GetPosition();
    Quat rotation = t.GetRotation();
    Quat inverse = Quat::Inverse(rotation);
    btCollisionShape* shape = &b.emptyShape;
    b.compound.reset();
    b.children.clear();
    b.centerOfMass = Vec3::Zero();
    b.link.single = nullptr;
    if (b.solids.size() == 1 && &b.solids[0]->collider.GetGameObject() == &rb.GetGameObject() &&
        b.solids[0]->desc.Center == Vec3::Zero() && !b.solids[0]->desc.Upright) {
        shape = b.solids[0]->shape.shape.get();
        b.solids[0]->childIndex = -1;
        b.link.single = b.solids[0];
    } else if (!b.solids.empty()) {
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
            float v = std::max(e->shape.volume, 1e-9f);
            weighted += rel * v;
            totalVolume += v;
        }
        b.centerOfMass = weighted / totalVolume;
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            btTransform child = local[i];
            child.setOrigin(child.getOrigin() - ToBt(b.centerOfMass));
            b.compound->addChildShape(child, b.solids[i]->shape.shape.get());
            b.solids[i]->childIndex = static_cast<int>(i);
        }
        b.children = b.solids;
        shape = b.compound.get();
    }
    if (b.link.single) b.children = b.solids;

    btTransform pose = b.BodyFromObject(position, rotation);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(1, 1, 1));
        info.m_startWorldTransform = pose;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setLinearVelocity(ToBt(rb.velocity_));
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setCenterOfMassTransform(pose);
    }
    b.body->setUserPointer(&b.link);
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    const PhysicsMaterial material = b.solids.empty() ? PhysicsMaterial{} : b.solids[0]->material;
    b.body->setFriction(material.Friction);
    b.body->setRestitution(material.Bounciness);
    b.link.alive = true;
    b.settingsApplied = false;
    b.ApplySettings(fixedStep_);
    AddToWorld(*b.body, true);
    b.inWorld = true;
    b.poseVersion = t.GetPoseVersion();
    b.previousPosition = b.latestPosition = position;
    b.previousRotation = b.latestRotation = rotation;
    b.wasActive = true;
}

// ---- the step ----------------------------------------------------------------------------------

void BulletWorld::RefreshSettings() {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        PrefetchAhead(bodies_, i, [](const BodyEntry& b) { __builtin_prefetch(&b.rigidbody); });
        BodyEntry& b = *bodies_[i];
        if (b.body) b.ApplySettings(fixedStep_);
    }
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        PrefetchAhead(colliders_, i, [](const ColliderEntry& e) {
            __builtin_prefetch(&e.collider);
            __builtin_prefetch(&e.gameObject);
        });
        ColliderEntry& e = *colliders_[i];
        Collider& c = e.collider;
        if (int layer = e.gameObject.GetLayer(); layer != e.layer) {
            e.layer = layer;
            MarkPairRulesChanged(e);
        }
        if (e.dirty) continue;
        const Transform& t = e.gameObject.GetTransform();
        std::uint64_t version = t.GetPoseVersion();
        bool changed = !(c.DescribeShape() == e.desc) || !(c.Material == e.material);
        if ((c.IsTrigger && !e.character) != e.trigger) {
            Attach(e, e.body);
            continue;
        }
        if (version != e.poseVersion) {
            changed = changed || !(t.GetLossyScale() == e.scale);
            if (!e.OwnsObject()) {
                // A compound child moved against its body: the body's shape changes.
                if (!changed && e.childIndex >= 0 && e.body->compound) {
                    Vec3 p;
                    Quat q;
                    e.ShapePose(p, q);
                    const Transform& bt = e.body->transform;
                    Quat inverse = Quat::Inverse(bt.GetRotation());
                    btTransform now = ToBt(inverse * (p - bt.GetPosition()) - e.body->centerOfMass, inverse * q);
                    const btTransform& built = e.body->compound->getChildTransform(e.childIndex);
                    bool moved = (now.getOrigin() - built.getOrigin()).length2() > 1e-10f ||
                                 std::fabs(std::fabs(now.getRotation().dot(built.getRotation())) - 1.0f) > 1e-6f;
                    if (moved) MarkDirty(*e.body);
                }
                e.poseVersion = version;
            }
        }
        if (changed) MarkDirty(e);
    }
}

void BulletWorld::SyncPoses() {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        PrefetchAhead(bodies_, i, [](const BodyEntry& b) {
            __builtin_prefetch(&b.transform);
            __builtin_prefetch(b.body.get());
        });
        BodyEntry& b = *bodies_[i];
        if (!b.body || !b.inWorld) continue;
        const Transform& t = b.transform;
        std::uint64_t version = t.GetPoseVersion();
        bool moved = b.moveToPosition || b.moveToRotation;
        if (moved) {
            Vec3 p;
            Quat q;
            b.ObjectFromBody(b.body->getWorldTransform(), p, q);
            if (version != b.poseVersion) {
                p = t.GetPosition();
                q = t.GetRotation();
            }
            if (b.moveToPosition) p = b.movePosition;
            if (b.moveToRotation) q = b.moveRotation.Normalized();
            if (b.IsKinematic()) {
                b.kinematicTarget.target = b.BodyFromObject(p, q);
            } else {
                b.Teleport(p, q);
                b.moveToPosition = b.moveToRotation = false;
            }
        } else if (version != b.poseVersion) {
            b.Teleport(t.GetPosition(), t.GetRotation());
            b.poseVersion = version;
        }
        b.preStepVelocity = ToVec3(b.body->getLinearVelocity());
    }
    for (auto& up : colliders_) {
        ColliderEntry& e = *up;
        if (e.object && e.inWorld && e.gameObject.GetTransform().GetPoseVersion() != e.poseVersion) e.SyncObjectPose();
    }
}

void BulletWorld::WriteBack() {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        PrefetchAhead(bodies_, i, [](const BodyEntry& b) {
            __builtin_prefetch(&b.transform);
            __builtin_prefetch(b.body.get());
        });
        BodyEntry& b = *bodies_[i];
        if (!b.body || !b.inWorld) continue;
        if (b.IsKinematic()) {
            if (!b.moveToPosition && !b.moveToRotation) continue;
            b.moveToPosition = b.moveToRotation = false;
        } else {
            bool active = b.body->isActive();
            if (!active && !b.wasActive) continue;
            b.wasActive = active;
        }
        Vec3 p;
        Quat q;
        b.ObjectFromBody(b.body->getWorldTransform(), p, q);
        b.transform.SetPositionAndRotation(p, q);
        b.previousPosition = b.latestPosition;
        b.previousRotation = b.latestRotation;
        b.latestPosition = p;
        b.latestRotation = q;
        TookPose(b);
    }
}

void BulletWorld::TookPose(BodyEntry& b) {
    b.poseVersion = b.transform.GetPoseVersion();
    // The body's own move is no change of its colliders' placement.
    if (b.link.single) {
        b.link.single->poseVersion = b.poseVersion;
        return;
    }
    for (ColliderEntry* e : b.solids) {
        e->poseVersion = b.solidsOnChildren ? e->gameObject.GetTransform().GetPoseVersion() : b.poseVersion;
    }
}

void BulletWorld::Interpolate(const Clock& clock) {
    if (clock.FixedDeltaTime <= 0.0f) return;
    float ahead = static_cast<float>(clock.Time - clock.FixedTime);
    float alpha = std::clamp(ahead / clock.FixedDeltaTime, 0.0f, 1.0f);
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        if (!b.body || !b.inWorld || b.IsKinematic() || !b.wasActive) continue;
        RigidbodyInterpolation mode = b.rigidbody.Interpolation;
        if (mode == RigidbodyInterpolation::None) continue;
        Vec3 p;
        Quat q;
        if (mode == RigidbodyInterpolation::Interpolate) {
            p = Vec3::Lerp(b.previousPosition, b.latestPosition, alpha);
            q = Quat::Slerp(b.previousRotation, b.latestRotation, alpha);
        } else {
            p = b.latestPosition + ToVec3(b.body->getLinearVelocity()) * ahead;
            Vec3 w = ToVec3(b.body->getAngularVelocity());
            float speed = w.Magnitude();
            q = speed > 1e-6f ? Quat::AngleAxis(speed * ahead * Mathf::Rad2Deg, w) * b.latestRotation : b.latestRotation;
        }
        b.transform.SetPositionAndRotation(p, q);
        TookPose(b);
    }
}

void BulletWorld::SyncTransforms() {
    RefreshSettings();
    Flush();
    SyncPoses();
}

void BulletWorld::Step(float dt) {
    fixedStep_ = dt;
    RefreshSettings();
    Flush();
    SyncPoses();
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        JointEntry& j = *joints_[i];
        j.Update(dt);
        if (!j.constraint && !j.broken) jointsDirty_ = true;
    }
    Flush();
    dynamics_->stepSimulation(dt, 0, dt);
    WriteBack();
    RemoveBrokenJoints();
    CollectContacts();
    ++delivering_;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        PrefetchForDelivery(events_, i);
        Deliver(events_[i]);
    }
    EndDelivery();
}

void BulletWorld::RemoveBrokenJoints() {
    for (auto& j : joints_) {
        if (!j->IsBroken()) continue;
        j->Destroy();
        j->broken = true;
        j->joint.GetScene().Destroy(&j->joint);
    }
}

void BulletWorld::CollectContacts() {
    tracker_.BeginStep();
    events_.clear();
    static_cast<EngineDynamicsWorld*>(dynamics_.get())->ListPredictive(predictive_);
    btPersistentManifold** manifolds = dispatcher_->getInternalManifoldPointer();
    for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
        // The manifolds lie all over memory and the step has pushed them out of the cache: fetch the
        // ones a few places ahead while this one is read. (The public fields sit next to the point
        // count and the bodies.)
        if (i + kPrefetchAhead < n) __builtin_prefetch(&manifolds[i + kPrefetchAhead]->m_companionIdA);
        btPersistentManifold* m = manifolds[i];
        int points = m->getNumContacts();
        if (points == 0) continue;
        if (!predictive_.empty() && std::binary_search(predictive_.begin(), predictive_.end(), m)) continue;
        const ObjectLink* l0 = LinkOf(m->getBody0());
        const ObjectLink* l1 = LinkOf(m->getBody1());
        if (!l0 || !l1 || !l0->alive || !l1->alive) continue;
        bool trigger = l0->trigger || l1->trigger;
        if (l0->single && l1->single) {
            if (trigger) {
                bool overlapping = false;
                for (int k = 0; k < points && !overlapping; ++k) overlapping = m->getContactPoint(k).getDistance() <= 0.0f;
                if (!overlapping) continue;
            }
            tracker_.AddContact({l0->single, -1}, {l1->single, -1}, trigger, m, true, i);
            continue;
        }
        // A compound body: its child manifolds hold the points of one child pair each.
        ColliderEntry* lastA = nullptr;
        ColliderEntry* lastB = nullptr;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (trigger && pt.getDistance() > 0.0f) continue;
            ColliderEntry* a = Resolve(*l0, pt.m_index0);
            ColliderEntry* b = Resolve(*l1, pt.m_index1);
            if (!a || !b || (a == lastA && b == lastB)) continue;
            lastA = a;
            lastB = b;
            tracker_.AddContact({a, l0->single ? -1 : pt.m_index0}, {b, l1->single ? -1 : pt.m_index1}, trigger, m, true, -1);
        }
    }
    tracker_.FinishStep(events_);
}

// ---- notifications -----------------------------------------------------------------------------

namespace {

template <class F> void SendTo(GameObject& go, F&& call) {
    if (go.IsBeingDestroyed()) return;
    const auto& list = go.GetComponentList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->IsActiveAndEnabled()) call(*c);
    }
}

// The collider's own object, then its body's object when that is another one.
template <class F> void SendToSide(const ColliderEntry& side, F&& call) {
    GameObject& own = side.gameObject;
    SendTo(own, call);
    if (side.body && side.link.alive) {
        GameObject& bodyObject = side.body->gameObject;
        if (&bodyObject != &own) SendTo(bodyObject, call);
    }
}

} // namespace

void BulletWorld::Deliver(const ContactTracker::Event& event) {
    ColliderEntry& a = *event.a;
    ColliderEntry& b = *event.b;
    if (!a.link.alive || !b.link.alive) return;
    using Type = ContactTracker::EventType;
    if (event.type == Type::Stay && !Awake(a) && !Awake(b)) return;
    if (event.type == Type::Enter) tracker_.MarkEntered(a, b);

    if (event.trigger) {
        auto send = [&](const ColliderEntry& side, Collider& other) {
            SendToSide(side, [&](Component& c) {
                if (!other.entry_ && event.type != Type::Exit) return;
                switch (event.type) {
                case Type::Enter: c.OnTriggerEnter(other); break;
                case Type::Stay: c.OnTriggerStay(other); break;
                case Type::Exit: c.OnTriggerExit(other); break;
                }
            });
        };
        send(a, b.collider);
        if (event.type != Type::Exit && (!a.link.alive || !b.link.alive)) return;
        send(b, a.collider);
        return;
    }

    auto velocity = [](const ColliderEntry& e) { return e.body ? e.body->preStepVelocity : Vec3::Zero(); };
    auto make = [&](const ColliderEntry& self, const ColliderEntry& other, bool lower) {
        Collision c;
        c.this_ = &self.collider;
        c.other_ = &other.collider;
        c.otherBody_ = other.body ? &other.body->rigidbody : nullptr;
        c.relativeVelocity_ = velocity(self) - velocity(other);
        if (event.firstRecord >= 0) {
            c.contacts_ = &tracker_;
            c.firstRecord_ = event.firstRecord;
            c.thisIsLower_ = lower;
        }
        return c;
    };
    auto send = [&](const ColliderEntry& side, const Collision& collision) {
        SendToSide(side, [&](Component& c) {
            switch (event.type) {
            case Type::Enter: c.OnCollisionEnter(collision); break;
            case Type::Stay: c.OnCollisionStay(collision); break;
            case Type::Exit: c.OnCollisionExit(collision); break;
            }
        });
    };
    Collision forA = make(a, b, true);
    Collision forB = make(b, a, false);
    send(a, forA);
    if (event.type != Type::Exit && (!a.link.alive || !b.link.alive)) return;
    send(b, forB);
}

} // namespace eng::bullet
