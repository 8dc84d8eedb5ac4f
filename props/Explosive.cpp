/*
 * Hands an explosion over to a new scene object and starts it there. Each DoExplosion call creates
 * its own Blast, so nothing in this component records that it has gone off.
 */
#include "props/Explosive.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "props/Blast.h"

namespace Orvo {

void Explosive::DoExplosion() {
    eng::GameObject& go = GetScene().CreateObject("Blast");
    go.GetTransform().SetPosition(GetTransform().GetPosition());
    Blast& blast = go.AddComponent<Blast>();
    // The settings are copied before Detonate, so the blast starts with its own values and need
    // not read them from this component.
    blast.Radius = ExplosionRadius;
    blast.Damage = ExplosionDamage;
    blast.Force = ExplosionForce;
    blast.UpwardsModifier = ExplosiveUpwardsModifier;
    blast.Detonate();
}

void Explosive::Reflect(eng::TypeBuilder<Explosive>& t) {
    using C = Explosive;
    t.Field("ExplosionRadius", &C::ExplosionRadius)
        .Field("ExplosionDamage", &C::ExplosionDamage)
        .Field("ExplosionForce", &C::ExplosionForce)
        .Field("ExplosiveUpwardsModifier", &C::ExplosiveUpwardsModifier)
        .Field("ShowExplosionRadius", &C::ShowExplosionRadius)
        .Method("DoExplosion", &C::DoExplosion);
}

} // namespace Orvo
