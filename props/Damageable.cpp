/*
 * Counts health down, runs the death steps when it is used up and can undo them after a wait.
 * Damage enters through DealDamage, which calls DestroyThis at zero; respawnRoutine later walks
 * the same object and collider lists with the opposite flags. The destroyed flag ties them
 * together: set at death, cleared at respawn. Start has to run first, because it records the
 * health and the kinematic setting that a respawn restores.
 */
#include "props/Damageable.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "props/BulletHole.h"

namespace Orvo {
namespace {

// Entries that are unset or whose object is gone resolve to null and are skipped, so the lists may
// have gaps.
void SetAllActive(const std::vector<eng::Ref<eng::GameObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (eng::GameObject* go = object.Get()) go->SetActive(active);
    }
}

void SetAllEnabled(const std::vector<eng::Ref<eng::Collider>>& colliders, bool enabled) {
    for (const auto& collider : colliders) {
        if (eng::Collider* c = collider.Get()) c->SetEnabled(enabled);
    }
}

// Every object named like a stuck decal at or below `root`, found before any is destroyed.
void CollectDecals(eng::Transform& root, std::vector<eng::GameObject*>& out) {
    for (int i = 0; i < root.GetChildCount(); ++i) {
        eng::Transform& child = *root.GetChild(i);
        if (child.GetGameObject().GetName() == BulletHole::DecalName) out.push_back(&child.GetGameObject());
        CollectDecals(child, out);
    }
}

} // namespace

void Damageable::Start() {
    _startingHealth = Health;
    rigid = GetComponent<eng::Rigidbody>();
    if (eng::Rigidbody* body = rigid.Get()) initialWasKinematic = body->IsKinematic;
}

void Damageable::DealDamage(float damageAmount) {
    if (destroyed) return;
    // With Health 30, a hit of 25 leaves 5; a second one gives -20, so DestroyThis runs and resets
    // it to 0. Listeners of onDamaged get the full amount and run before the death steps, when
    // Health can still be negative.
    Health -= damageAmount;
    onDamaged.Invoke(damageAmount);
    if (Health <= 0.0f) DestroyThis();
}

void Damageable::DestroyThis() {
    // Set before anything else, so damage dealt by a listener during these steps is ignored.
    destroyed = true;
    Health = 0.0f;
    SetAllActive(ActivateObjectsOnDeath, true);
    SetAllActive(DeactivateObjectsOnDeath, false);
    SetAllEnabled(DeactivateCollidersOnDeath, false);
    if (eng::GameObject* spawn = SpawnOnDeath.Get()) {
        eng::Instantiate(*spawn, GetScene(), GetTransform().GetPosition(), GetTransform().GetRotation());
    }
    if (eng::Rigidbody* body = rigid.Get()) body->IsKinematic = true;
    onDestroyed.Invoke();
    // Destruction wins over Respawn when both are set; with neither, the object stays in its dead
    // state.
    if (DestroyOnDeath) {
        GetScene().Destroy(&GetGameObject(), DestroyDelay);
    } else if (Respawn) {
        StartRoutine(respawnRoutine(RespawnTime));
    }
    if (RemoveBulletHolesOnDeath) removeBulletHoles();
}

void Damageable::removeBulletHoles() {
    // Two searches fill one list: effects are known by their BulletHole component, decals by their
    // object name.
    std::vector<eng::GameObject*> doomed;
    for (BulletHole* hole : GetGameObject().GetComponentsInChildren<BulletHole>(true)) {
        doomed.push_back(&hole->GetGameObject());
    }
    CollectDecals(GetTransform(), doomed);
    for (eng::GameObject* go : doomed) GetScene().Destroy(go);
}

eng::Routine Damageable::respawnRoutine(float seconds) {
    co_await eng::WaitForSeconds(seconds);
    // Clearing the flag and refilling Health before onRespawn means a listener already sees a
    // living object.
    destroyed = false;
    Health = _startingHealth;
    SetAllActive(ActivateObjectsOnDeath, false);
    SetAllActive(DeactivateObjectsOnDeath, true);
    SetAllEnabled(DeactivateCollidersOnDeath, true);
    if (eng::Rigidbody* body = rigid.Get()) body->IsKinematic = initialWasKinematic;
    onRespawn.Invoke();
}

void Damageable::Reflect(eng::TypeBuilder<Damageable>& t) {
    using C = Damageable;
    t.Field("Health", &C::Health)
        .Field("SpawnOnDeath", &C::SpawnOnDeath)
        .Field("ActivateObjectsOnDeath", &C::ActivateObjectsOnDeath)
        .Field("DeactivateObjectsOnDeath", &C::DeactivateObjectsOnDeath)
        .Field("DeactivateCollidersOnDeath", &C::DeactivateCollidersOnDeath)
        .Field("DestroyOnDeath", &C::DestroyOnDeath)
        .Field("DestroyDelay", &C::DestroyDelay)
        .Field("Respawn", &C::Respawn)
        .Field("RespawnTime", &C::RespawnTime)
        .Field("RemoveBulletHolesOnDeath", &C::RemoveBulletHolesOnDeath)
        .Field("onDamaged", &C::onDamaged)
        .Field("onDestroyed", &C::onDestroyed)
        .Field("onRespawn", &C::onRespawn)
        .Field("destroyed", &C::destroyed)
        .State("_startingHealth", &C::_startingHealth)
        .State("initialWasKinematic", &C::initialWasKinematic)
        .Method("DealDamage", &C::DealDamage)
        .Method("DestroyThis", &C::DestroyThis);
}

} // namespace Orvo
