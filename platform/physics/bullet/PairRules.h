#pragma once
// Which pairs of objects and colliders meet: the layer matrix, ignored pairs and the rules on kinds of
// objects. The rules act when the broadphase makes a pair: each object's broadphase proxy carries its
// layer as its filter group and the layers that layer meets as its mask, and this filter adds the rules
// that need more than that (compound bodies are filtered per child pair). Stepping itself runs no
// filter. When a rule changes (a layer, the layer matrix, an ignore, a kinematic flag) its colliders are
// marked, and Apply sorts their pairs out again before the next step.

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace eng {
class Collider;
} // namespace eng

namespace eng::bullet {

struct BodyEntry;
struct ColliderEntry;
struct ObjectLink;

class PairRules : public btOverlapFilterCallback {
public:
    PairRules();

    bool LayersCollide(int a, int b) const { return (layerMasks_[static_cast<std::size_t>(a)] >> b) & 1u; }
    // False when the matrix already said so.
    bool SetLayerCollision(int a, int b, bool collide);
    // False when the pair already was (or was not) ignored. Keeps the colliders' counts of ignored pairs.
    bool SetIgnored(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    // Drops every ignore of a collider that goes away.
    void ForgetIgnores(Collider& collider);

    // Objects: static with static never meet; triggers meet anything non-static; solids meet when one
    // side is dynamic; parts of one body never meet; ignored pairs never meet (the layer matrix is left
    // to the broadphase proxies). Colliders: the layer matrix and ignored pairs.
    bool ObjectsMeet(const ObjectLink& a, const ObjectLink& b) const;
    bool CollidersMeet(const ColliderEntry& a, const ColliderEntry& b) const;
    // The broadphase filter group and mask of an object: its collider's layer and the layers it meets,
    // or everything for a compound body (whose children are filtered one by one).
    std::pair<int, int> FilterOf(const ObjectLink& link) const;

    // The broadphase's pair filter: the layers first, from the proxies alone, then ObjectsMeet.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    // A pair rule of the collider changed: its pairs are filtered again by the next Apply.
    void MarkChanged(ColliderEntry& entry);
    // Refilters after rule changes: refreshes the proxies' groups and masks, drops the pairs that no
    // longer meet and looks for those that now do around the marked colliders.
    void Apply(const std::vector<std::unique_ptr<ColliderEntry>>& colliders,
               const std::vector<std::unique_ptr<BodyEntry>>& bodies, btDbvtBroadphase& broadphase,
               btDispatcher& dispatcher);

private:
    class PairSweep;

    // Bullet asks this for each pair of compound children: they meet by CollidersMeet.
    static bool ChildPairCallback(const btCollisionShape* a, const btCollisionShape* b);
    bool Ignored(const ColliderEntry& a, const ColliderEntry& b) const;
    // Clears the contacts that compound children made before their pair was filtered out.
    void ClearFilteredChildren(btBroadphasePair& pair);

    std::array<std::uint32_t, 32> layerMasks_;
    // Ignored pairs by their colliders' instance ids (lower first).
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<Collider*, Collider*>> ignoredPairs_;
    bool changed_ = false;  // some collider is marked to be filtered again
    btManifoldArray manifoldScratch_;
};

} // namespace eng::bullet
