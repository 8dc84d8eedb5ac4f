/*
 * Decides which pairs may collide, at three levels: filter bits on the broadphase proxies,
 * ObjectsMeet for whole objects, and CollidersMeet for the children of compound bodies. The
 * setters change the layer matrix or the ignored pairs at once, but pairs the broadphase already
 * holds stay until Apply runs, and Apply does nothing unless MarkChanged was called since its last
 * run. SetIgnored marks its colliders itself, while SetLayerCollision only reports the change
 * through its result. Apply refreshes the filter bits first, because both the sweep and the search
 * for new pairs read them.
 */
#include "platform/physics/bullet/PairRules.h"

#include "platform/physics/Collider.h"
#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/physics/bullet/ColliderEntry.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <tuple>

namespace eng::bullet {
namespace {

Motion MotionOf(const ObjectLink& link) { return link.body ? link.body->motion : link.ownMotion; }

// Orders the ids so that both argument orders give one key: ids 7 and 3 give {3, 7} either way.
std::pair<std::uint64_t, std::uint64_t> PairKey(const Collider& a, const Collider& b) {
    return {std::min(a.GetInstanceId(), b.GetInstanceId()), std::max(a.GetInstanceId(), b.GetInstanceId())};
}

// Offers the pair cache every proxy whose bounds meet one proxy's; the pair filter decides.
class PairFinder : public btBroadphaseAabbCallback {
public:
    PairFinder(btOverlappingPairCache& pairs, btBroadphaseProxy& proxy) : pairs_(pairs), proxy_(proxy) {}
    bool process(const btBroadphaseProxy* other) override {
        // The search box is the proxy's own bounds, so the proxy finds itself too and has to be
        // skipped.
        if (other != &proxy_) pairs_.addOverlappingPair(&proxy_, const_cast<btBroadphaseProxy*>(other));
        return true;
    }

private:
    btOverlappingPairCache& pairs_;
    btBroadphaseProxy& proxy_;
};

} // namespace

// Goes over the broadphase's pairs after a rule changed: drops those that no longer meet and clears
// the contacts that compound children made before their pair was filtered out.
class PairRules::PairSweep : public btOverlapCallback {
public:
    explicit PairSweep(PairRules& owner) : rules(owner) {}
    // Bullet removes a pair when this returns true. A kept pair returns false, but with a compound
    // on either side it may still hold contacts of children that no longer meet, which the
    // object-level filter does not see.
    bool processOverlap(btBroadphasePair& pair) override {
        if (!rules.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1)) return true;
        auto compound = [](const btBroadphaseProxy* p) {
            return static_cast<const btCollisionObject*>(p->m_clientObject)->getCollisionShape()->isCompound();
        };
        if (compound(pair.m_pProxy0) || compound(pair.m_pProxy1)) rules.ClearFilteredChildren(pair);
        return false;
    }
    PairRules& rules;
};

PairRules::PairRules() {
    // Bullet keeps these callbacks as global function pointers, shared by all worlds, so the
    // callback is static and reaches the right rules through the collider entries.
    gCompoundChildShapePairCallback = &ChildPairCallback;
    gCompoundCompoundChildShapePairCallback = &ChildPairCallback;
    layerMasks_.fill(0xFFFFFFFFu);
}

// Sets the bit in both rows so that LayersCollide answers the same in either order: for layers 2
// and 5, bit 5 of row 2 and bit 2 of row 5. Both layers must lie in 0 to 31, as they serve as
// array index and shift count.
bool PairRules::SetLayerCollision(int a, int b, bool collide) {
    auto set = [&](int x, int y) {
        std::uint32_t& mask = layerMasks_[static_cast<std::size_t>(x)];
        std::uint32_t bit = 1u << y;
        mask = collide ? mask | bit : mask & ~bit;
    };
    const auto before = layerMasks_;
    set(a, b);
    set(b, a);
    return layerMasks_ != before;
}

bool PairRules::SetIgnored(Collider& a, Collider& b, bool ignore) {
    const auto key = PairKey(a, b);
    auto it = ignoredPairs_.find(key);
    if (ignore && it == ignoredPairs_.end()) {
        bool aFirst = a.GetInstanceId() < b.GetInstanceId();
        // The pointers are stored in the same order as the ids in the key.
        ignoredPairs_.emplace(key, aFirst ? std::make_pair(&a, &b) : std::make_pair(&b, &a));
        // Each stored pair adds one to both colliders' counts and each removal takes one off, so a
        // count of zero proves there is nothing to look up for that collider.
        ++a.ignoredPairs_;
        ++b.ignoredPairs_;
    } else if (!ignore && it != ignoredPairs_.end()) {
        ignoredPairs_.erase(it);
        --a.ignoredPairs_;
        --b.ignoredPairs_;
    } else {
        return false;
    }
    for (Collider* c : {&a, &b}) {
        if (!c->entry_) continue;
        // The entry mirrors the count as a flag, so that Ignored can reject most pairs without
        // reaching the colliders.
        c->entry_->ignoresPairs = c->ignoredPairs_ > 0;
        MarkChanged(*c->entry_);
        // A body asleep on the other collider would stay at rest after the two stop colliding;
        // waking it lets the next step move it.
        if (c->entry_->body && c->entry_->body->body) c->entry_->body->body->activate(true);
    }
    return true;
}

bool PairRules::IsIgnored(const Collider& a, const Collider& b) const {
    if (a.ignoredPairs_ == 0 || b.ignoredPairs_ == 0) return false;
    return ignoredPairs_.count(PairKey(a, b)) > 0;
}

void PairRules::ForgetIgnores(Collider& collider) {
    // The collider may be either half of a key, so the map is walked from the start; the walk ends
    // as soon as the collider's count reaches zero. The partners' counts and flags are lowered
    // too, or they would go on claiming a pair that is gone.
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

// With a trigger on either side, one non-static object is enough, so a static trigger meets a
// kinematic body while a static solid does not. Ignored pairs are tested here only when both
// objects have a single collider; children of compounds are left to CollidersMeet.
bool PairRules::ObjectsMeet(const ObjectLink& a, const ObjectLink& b) const {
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

bool PairRules::CollidersMeet(const ColliderEntry& a, const ColliderEntry& b) const {
    return LayersCollide(a.layer, b.layer) && !Ignored(a, b);
}

bool PairRules::Ignored(const ColliderEntry& a, const ColliderEntry& b) const {
    // Cheap tests come first, as the map search is needed only when both entries are flagged.
    return !ignoredPairs_.empty() && a.ignoresPairs && b.ignoresPairs && IsIgnored(a.collider, b.collider);
}

// Layer 3 gives group 8 and row 3 of the matrix as its mask. A compound body has all bits set, so
// on the bits alone it fails only against a layer that meets nothing.
std::pair<int, int> PairRules::FilterOf(const ObjectLink& link) const {
    constexpr int kAll = -1;
    if (!link.single) return {kAll, kAll};
    const auto layer = static_cast<std::size_t>(link.single->layer);
    return {static_cast<int>(1u << layer), static_cast<int>(layerMasks_[layer])};
}

bool PairRules::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
        return false;
    }
    const ObjectLink* a = ObjectLink::Of(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ObjectLink* b = ObjectLink::Of(static_cast<btCollisionObject*>(p1->m_clientObject));
    // An object without a link is judged by its filter bits alone.
    return !a || !b || ObjectsMeet(*a, *b);
}

bool PairRules::ChildPairCallback(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
    const auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
    if (!ea || !eb) return true;
    return ea->world.Rules().CollidersMeet(*ea, *eb);
}

void PairRules::ClearFilteredChildren(btBroadphasePair& pair) {
    // Without an algorithm the pair has never been through the narrow phase and holds no contacts.
    if (!pair.m_algorithm) return;
    manifoldScratch_.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifoldScratch_);
    for (int i = 0; i < manifoldScratch_.size(); ++i) {
        btPersistentManifold* m = manifoldScratch_[i];
        if (m->getNumContacts() == 0) continue;
        // The child indices of the first point stand for the whole manifold; an empty one names no
        // children and was skipped above. Clearing removes the points, while the manifold itself
        // stays with its algorithm.
        const btManifoldPoint& p = m->getContactPoint(0);
        const ColliderEntry* c0 = ObjectLink::Of(m->getBody0())->Resolve(p.m_index0);
        const ColliderEntry* c1 = ObjectLink::Of(m->getBody1())->Resolve(p.m_index1);
        if (c0 && c1 && !CollidersMeet(*c0, *c1)) m->clearManifold();
    }
}

void PairRules::MarkChanged(ColliderEntry& entry) {
    entry.pairRulesChanged = true;
    changed_ = true;
}

void PairRules::Apply(const std::vector<std::unique_ptr<ColliderEntry>>& colliders,
                      const std::vector<std::unique_ptr<BodyEntry>>& bodies, btDbvtBroadphase& broadphase,
                      btDispatcher& dispatcher) {
    if (!changed_) return;
    changed_ = false;
    auto refreshFilter = [&](btCollisionObject* object) {
        // A collider without an object of its own, or an object that is not in the broadphase, has
        // no proxy to refresh.
        btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
        if (!proxy) return;
        std::tie(proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask) = FilterOf(*ObjectLink::Of(object));
    };
    for (auto& e : colliders) refreshFilter(e->object.get());
    for (auto& b : bodies) refreshFilter(b->body.get());
    btOverlappingPairCache& pairs = *broadphase.getOverlappingPairCache();
    PairSweep sweep(*this);
    pairs.processAllOverlappingPairs(&sweep, &dispatcher);
    // Pairs that the old rules kept out: the broadphase looks for new pairs only around objects that
    // move, so look around each collider concerned.
    for (auto& up : colliders) {
        ColliderEntry& e = *up;
        if (!e.pairRulesChanged) continue;
        e.pairRulesChanged = false;
        // A collider that is part of a body has no proxy, so the search goes around its body's
        // object.
        btCollisionObject* object = e.OwnsObject() ? e.object.get() : e.body->body.get();
        // The cast relies on the broadphase being a btDbvtBroadphase, whose proxies carry the tree
        // leaf with the bounds used for the search.
        auto* proxy = object ? static_cast<btDbvtProxy*>(object->getBroadphaseHandle()) : nullptr;
        if (!proxy) continue;
        PairFinder finder(pairs, *proxy);
        broadphase.aabbTest(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), finder);
    }
}

} // namespace eng::bullet
