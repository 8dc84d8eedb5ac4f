#pragma once
// The scene's physics: a scene system that owns the simulation, steps it in every fixed step, keeps
// bodies and transforms in step, delivers contact and trigger notifications, and answers queries.
//
// Add it with scene.AddSystem<PhysicsWorld>() to choose its settings before anything uses it; a
// physics component that is enabled in a scene without one adds it on demand (PhysicsWorld::Of).
//
// Each fixed step: kinematic bodies and static colliders take their transforms' poses (only those that
// moved), settings changed since the last step are applied, the simulation advances by the fixed step,
// dynamic bodies write their poses back, broken joints are removed, and then the notifications run.
// Between steps, bodies with interpolation are blended in the per-frame poll.
//
// Queries see the world as of the last step (or SyncTransforms): transforms moved since then are not
// seen until the next step. Colliders enabled or disabled since are seen at once.

#include "platform/core/LayerMask.h"
#include "platform/core/Vec3.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/SceneSystem.h"

#include <limits>
#include <memory>
#include <vector>

namespace eng {

class CharacterController;
class Collider;
class Joint;
class Rigidbody;
class Scene;
namespace bullet {
class BulletWorld;
} // namespace bullet

// Whether a query hits trigger colliders: as the world's QueriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class PhysicsWorld : public SceneSystem {
public:
    // Every layer but layer 2, which is kept out of ray and sphere casts unless a mask names it.
    static constexpr LayerMask DefaultRaycastLayers{~(1u << 2)};
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of `scene`, which is added when the scene has none yet.
    static PhysicsWorld& Of(Scene& scene);

    Vec3 GetGravity() const;
    void SetGravity(Vec3 gravity);
    bool GetQueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // The layer collision matrix: colliders on layers a and b pass through each other (both ways).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Per pair: the two colliders pass through each other until the ignore is lifted. The setting
    // lasts while both colliders exist, across disabling and enabling them.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // The nearest hit along the ray within maxDistance on the mask's layers. `direction` need not be
    // unit length. Colliders that contain the origin are not hit.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                 LayerMask mask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray passes through, nearest first, one hit per collider.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = Infinity,
                                       LayerMask mask = DefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest collider that a sphere of `radius` meets when swept from `origin` along `direction`.
    // Colliders the sphere overlaps at its start are not hit.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                    LayerMask mask = DefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The colliders that touch or overlap the sphere, in the order they were created.
    std::vector<Collider*> OverlapSphere(Vec3 position, float radius, LayerMask mask = LayerMask::Everything(),
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(Vec3 position, float radius, LayerMask mask = DefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Applies moved transforms and changed settings now rather than at the next step.
    void SyncTransforms();

    void FixedStep(Scene& scene, float fixedDeltaTime) override;
    void Poll(Scene& scene) override;

private:
    friend class CharacterController;
    friend class Collider;
    friend class Joint;
    friend class Rigidbody;

    bool HitsTriggers(QueryTriggerInteraction triggers) const;
    bullet::BulletWorld& Backend() { return *backend_; }

    std::unique_ptr<bullet::BulletWorld> backend_;
    bool queriesHitTriggers_ = true;
};

} // namespace eng
