/*
 * Carries out a blast in two stages: Detonate deals damage at once, then starts push for the
 * physics force and, when other explosives were hit, chain for their delayed damage. Both routines
 * report to partDone, and the shared partsRunning count lets the last one to finish destroy the
 * object.
 */
#include "props/Blast.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "props/Damageable.h"
#include "props/Explosive.h"

#include <algorithm>

namespace Orvo {
namespace {

template <class T> bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

void Blast::Detonate() {
    const eng::Vec3 centre = GetTransform().GetPosition();
    std::vector<Damageable*> hit;
    std::vector<eng::Ref<Damageable>> explosives;
    if (Damage > 0.0f) {
        for (eng::Collider* collider : eng::PhysicsWorld::Of(GetScene()).OverlapSphere(centre, Radius)) {
            Damageable* target = collider->GetComponent<Damageable>();
            // An object with several colliders in the radius is still hit once.
            if (!target || Contains(hit, target)) continue;
            hit.push_back(target);
            // Explosives are set aside for chain, so they go off one after another rather than all
            // within this call.
            if (target->GetComponent<Explosive>()) {
                explosives.emplace_back(target);
            } else {
                target->DealDamage(Damage);
            }
        }
    }
    // Counted before either routine starts, so neither can bring the count to zero while the other
    // still has work.
    partsRunning = explosives.empty() ? 1 : 2;
    StartRoutine(push());
    if (!explosives.empty()) StartRoutine(chain(std::move(explosives)));
}

eng::Routine Blast::push() {
    co_await eng::NextFixedStep();
    const eng::Vec3 centre = GetTransform().GetPosition();
    std::vector<eng::Rigidbody*> pushed;
    // The overlap is asked afresh after the step, so bodies that appeared or moved since Detonate
    // are judged by where they are now.
    for (eng::Collider* collider : eng::PhysicsWorld::Of(GetScene()).OverlapSphere(centre, Radius)) {
        eng::Rigidbody* body = collider->GetAttachedRigidbody();
        // A body with several colliders in the radius is pushed once.
        if (!body || Contains(pushed, body)) continue;
        pushed.push_back(body);
        body->AddExplosionForce(Force, centre, Radius, UpwardsModifier);
    }
    co_await eng::NextFrame();
    partDone();
}

// Takes the list by value because it must live on in the coroutine across the wait; a target
// destroyed meanwhile gives null from its Ref and is passed over.
eng::Routine Blast::chain(std::vector<eng::Ref<Damageable>> explosives) {
    co_await eng::WaitForSeconds(ChainDelay);
    for (const auto& explosive : explosives) {
        if (Damageable* target = explosive.Get()) target->DealDamage(Damage);
    }
    partDone();
}

void Blast::partDone() {
    if (--partsRunning == 0) GetScene().Destroy(&GetGameObject());
}

void Blast::Reflect(eng::TypeBuilder<Blast>& t) {
    using C = Blast;
    t.Field("Radius", &C::Radius)
        .Field("Damage", &C::Damage)
        .Field("Force", &C::Force)
        .Field("UpwardsModifier", &C::UpwardsModifier)
        .State("partsRunning", &C::partsRunning);
}

} // namespace Orvo
