#pragma once
// Health on a scene object, and the one way every weapon hurts it: DealDamage. When the health
// reaches zero the object dies: it switches the objects and colliders it lists on or off, leaves
// what it spawns on death, turns its body kinematic, takes the impact decals stuck to it away and is
// then destroyed (after DestroyDelay) or, when it stays, respawns with its starting health after
// RespawnTime seconds of game time. A dead object ignores further damage, so the death sequence runs
// once per life.
//
// A respawn is a routine of this component: an object that lists itself among those it switches off
// at death would stop it, so targets switch off their model's children instead.

#include "grab/GrabEventLists.h"
#include "platform/reflect/EventList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <vector>

namespace eng {
class Collider;
class GameObject;
class Rigidbody;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Damageable : public eng::Component {
public:
    float Health = 100.0f;
    eng::Ref<eng::GameObject> SpawnOnDeath;  // a template, placed at this object's pose on death
    std::vector<eng::Ref<eng::GameObject>> ActivateObjectsOnDeath;    // on at death, off at respawn
    std::vector<eng::Ref<eng::GameObject>> DeactivateObjectsOnDeath;  // off at death, on at respawn
    std::vector<eng::Ref<eng::Collider>> DeactivateCollidersOnDeath;  // disabled at death, enabled at respawn
    bool DestroyOnDeath = true;
    float DestroyDelay = 0.0f;   // seconds
    bool Respawn = false;        // only when not destroyed
    float RespawnTime = 10.0f;   // seconds of game time
    bool RemoveBulletHolesOnDeath = true;
    FloatEvent onDamaged;            // after each accepted hit, with its amount
    eng::EventList<> onDestroyed;    // at death
    eng::EventList<> onRespawn;
    bool destroyed = false;  // dead: damage is ignored

    void Start() override;

    // Ignored while dead; takes the amount off the health and dies at zero or below.
    virtual void DealDamage(float damageAmount);
    // The death sequence; may be called directly.
    virtual void DestroyThis();

    float GetStartingHealth() const { return _startingHealth; }

    static void Reflect(eng::TypeBuilder<Damageable>& t);

private:
    eng::Routine respawnRoutine(float seconds);
    // The impact effects on this object and every decal stuck to it or below it.
    void removeBulletHoles();

    float _startingHealth = 100.0f;
    eng::Ref<eng::Rigidbody> rigid;
    bool initialWasKinematic = false;
};

} // namespace Orvo
