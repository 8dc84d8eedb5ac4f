/*
 * Forwards the scene-level physics calls to a Bullet-backed world that it owns. Settings and the
 * layer and pair rules go to that backend, while each query builds a temporary bullet::Queries
 * over it and passes a filter made of the layer mask and the resolved trigger choice. The scene
 * drives the rest: FixedStep advances the simulation, and Poll blends poses by the scene's clock
 * between steps.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/bullet/BulletWorld.h"
#include "platform/physics/bullet/Queries.h"
#include "platform/scene/Scene.h"

#include <stdexcept>

namespace eng {
namespace {
// Throws for a layer outside 0..31, so -1 or 32 is refused before the backend sees it.
void CheckLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must lie in 0..31");
}
} // namespace

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<bullet::BulletWorld>()) {}

// Defaulted here, where BulletWorld is fully defined; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (PhysicsWorld* world = scene.GetSystem<PhysicsWorld>()) return *world;
    return scene.AddSystem<PhysicsWorld>();
}

Vec3 PhysicsWorld::GetGravity() const { return backend_->GetGravity(); }
void PhysicsWorld::SetGravity(Vec3 gravity) { backend_->SetGravity(gravity); }

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    CheckLayer(layerA);
    CheckLayer(layerB);
    // The backend takes whether the layers collide and callers say whether they are ignored, so
    // the flag is inverted here and inverted back in the getter.
    backend_->SetLayerCollision(layerA, layerB, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    CheckLayer(layerA);
    CheckLayer(layerB);
    return !backend_->Rules().LayersCollide(layerA, layerB);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // A collider paired with itself is left out, so such a call changes nothing.
    if (&a != &b) backend_->SetIgnored(a, b, ignore);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const { return backend_->Rules().IsIgnored(a, b); }

// UseGlobal is resolved at each query, so a changed world setting counts from the next query on.
// Ignore matches neither case and gives false.
bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
    return bullet::Queries(*backend_).Raycast(origin, direction, maxDistance, {mask, HitsTriggers(triggers)}, hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggerInteraction triggers) {
    return bullet::Queries(*backend_).RaycastAll(origin, direction, maxDistance, {mask, HitsTriggers(triggers)});
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, QueryTriggerInteraction triggers) {
    return bullet::Queries(*backend_).SphereCast(origin, radius, direction, maxDistance, {mask, HitsTriggers(triggers)},
                                                 hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 position, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    bullet::Queries(*backend_).OverlapSphere(position, radius, {mask, HitsTriggers(triggers)}, false, out);
    return out;
}

bool PhysicsWorld::CheckSphere(Vec3 position, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    bullet::Queries(*backend_).OverlapSphere(position, radius, {mask, HitsTriggers(triggers)}, true, out);
    // Only whether something was found matters here; the list itself is dropped.
    return !out.empty();
}

void PhysicsWorld::SyncTransforms() { backend_->SyncTransforms(); }

void PhysicsWorld::FixedStep(Scene&, float fixedDeltaTime) { backend_->Step(fixedDeltaTime); }

void PhysicsWorld::Poll(Scene& scene) { backend_->Interpolate(scene.GetClock()); }

} // namespace eng
